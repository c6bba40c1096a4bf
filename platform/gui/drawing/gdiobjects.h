#pragma once
// The pen, brush and font of a canvas: plain values with change events. None
// of them needs a GUI application.

#include "platform/core/object.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"

// The sixteen binary raster operations of pen (P) and surface (D):
// black, white, D, not D, P, not P, P or not D, P and not D, not P or D,
// not P and D, P or D, not (P or D), P and D, not (P and D), P xor D,
// not (P xor D).
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen,
  pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TGraphicsObject : public TPersistent {
public:
  TNotifyEvent OnChange;

protected:
  void Changed();
};

class TPen : public TGraphicsObject {
public:
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  // Widths below 1 draw as 1.
  int Width() const { return width_; }
  void SetWidth(int Value);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode Value);
  void Assign(const TPersistent& Source) override;

private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

class TBrush : public TGraphicsObject {
public:
  TColor Color() const { return color_; }
  // As on the platform, giving a clear brush a colour makes it solid.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle Value);
  void Assign(const TPersistent& Source) override;

private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TFont : public TGraphicsObject {
public:
  const std::string& Name() const { return data_.Name; }
  void SetName(const std::string& Value);
  int Height() const { return data_.Height; }
  void SetHeight(int Value);
  int Size() const { return data_.Size(); }
  void SetSize(int Value);
  TFontStyles Style() const { return data_.Style; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return data_.Color; }
  void SetColor(TColor Value);
  const TFontData& Data() const { return data_; }
  void SetData(const TFontData& Value);
  void Assign(const TPersistent& Source) override;

private:
  TFontData data_;
};
