#pragma once
// THistogramBox: the histogram of the image of an attached TRasterProc, as
// bars or lines per chosen channel, with optional axis labels and a colour
// scale bar below. Drawn into a 24-bit back bitmap that Paint copies to the
// window; Update redraws it.

#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/customcontrol.h"

class TRasterProc;

// Sets of these bits.
enum THistogramKindItem : uint8_t { hkRed = 1, hkGreen = 2, hkBlue = 4, hkGray = 8 };
using THistogramKind = uint8_t;
enum THistogramLabel : uint8_t { hlVertical = 1, hlHorizontal = 2 };
using THistogramLabels = uint8_t;
enum THistogramStyle { hsBars, hsLines };

class THistogramBox : public TCustomControl {
public:
  explicit THistogramBox(TComponent* AOwner);
  ~THistogramBox() override;

  // Dropped when that component is freed.
  TRasterProc* AttachedRasterProc() const { return rasterProc_; }
  void SetAttachedRasterProc(TRasterProc* Value);
  TColor Background() const { return background_; }
  void SetBackground(TColor Value);
  THistogramKind HistogramKind() const { return kind_; }
  void SetHistogramKind(THistogramKind Value);
  THistogramLabels Labels() const { return labels_; }
  void SetLabels(THistogramLabels Value);
  bool CompBar() const { return compBar_; }
  void SetCompBar(bool Value);
  THistogramStyle HistogramStyle() const { return style_; }
  void SetHistogramStyle(THistogramStyle Value);
  // The labels' font and the axes' colour.
  TFont& Font() { return font_; }

  // The plot's left edge in the parent's coordinates, as of the last Update.
  int HistogramLeft() const { return histogramLeft_; }

  // Redraws the back bitmap from the processor's current histogram.
  void Update() override;

  const TBitmap& BackBitmap() const { return back_; }

protected:
  void Paint() override;
  void ClientResized(int OldWidth, int OldHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TRasterProc* rasterProc_ = nullptr;
  TColor background_ = 0xFFFFFF;
  THistogramKind kind_ = hkGray;
  THistogramLabels labels_ = hlVertical | hlHorizontal;
  bool compBar_ = true;
  THistogramStyle style_ = hsBars;
  int histogramLeft_ = 0;
  TFont font_;
  TBitmap back_;
};
