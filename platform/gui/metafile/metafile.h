#pragma once
// TMetafile: Windows metafiles, placeable and plain WMF and EMF, played by a
// player of our own onto a TCanvas. The picture keeps the bytes it was
// loaded from and writes them back unchanged.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphic.h"
#include "platform/gui/metafile/metafileheader.h"

class TMetafile : public TGraphic {
public:
  // The size it is drawn at by default, in pixels at the screen's resolution.
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value);
  void SetHeight(int Value);
  // The same size in 0.01 mm.
  int MMWidth() const { return mmWidth_; }
  int MMHeight() const { return mmHeight_; }
  bool Enhanced() const { return header_.Enhanced; }
  // Logical units per inch of a placeable WMF; 0 for other kinds.
  int Inch() const { return header_.Inch; }

  // Reads from the stream's position to its end. Raises EInvalidGraphic
  // "Metafile is not valid" for data that is no metafile or gives no size;
  // the picture is then left as it was.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  std::unique_ptr<TGraphic> Clone() const override;

  // Plays the records scaled so that the picture fills Rect. Records cut
  // short or past the end of a truncated file are left out.
  void Draw(TCanvas& Canvas, const TRect& Rect) const override;
  // Played onto the bitmap's canvas; what no record draws keeps its pixels.
  void DrawOnBitmap(TBitmap& Bitmap) const override;

private:
  std::vector<uint8_t> data_;
  TMetafileHeader header_;
  int32_t mmWidth_ = 0, mmHeight_ = 0;
};
