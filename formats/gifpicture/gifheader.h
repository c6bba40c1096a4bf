#pragma once
// The GIF header (signature, logical screen descriptor, global colour table),
// the trailer, and the lists of frames and of a frame's extensions.

#include <cstdint>

#include "formats/gifpicture/gifcolormap.h"
#include "formats/gifpicture/gifextensions.h"
#include "formats/gifpicture/gifitem.h"

class TGIFSubImage;

class TGIFHeader : public TGIFItem {
public:
  explicit TGIFHeader(TGIFPicture* Image);
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
  void Assign(const TPersistent& Source) override;
  // Global table emptied, the seven descriptor bytes zeroed.
  void ResetHeader();
  // The packed byte from the tables as they are now.
  void ComposeScreenFlags();
  // The colour of the background index in the global table.
  TColor BackgroundColor() { return ColorMap.ColorAt(BackgroundIndex); }

  uint16_t LogicalWidth = 0, LogicalHeight = 0;
  uint8_t ScreenFlags = 0, BackgroundIndex = 0, PixelAspect = 0;
  TGIFGlobalColorMap ColorMap{this};
};

class TGIFTrailer : public TGIFItem {
public:
  using TGIFItem::TGIFItem;
  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
};

class TGIFExtensionList : public TGIFList<TGIFExtension> {
public:
  explicit TGIFExtensionList(TGIFSubImage* Frame);
  // Reads extensions up to the next image descriptor or trailer.
  void LoadFromStream(TStream& Stream, TGIFSubImage* Parent);

private:
  TGIFSubImage* frame_;
};

class TGIFPictureList : public TGIFList<TGIFSubImage> {
public:
  using TGIFList::TGIFList;
  // Reads frames up to the trailer, which is left to be read.
  void LoadFromStream(TStream& Stream, TGIFPicture* Parent);
  // Writes every frame, with progress after each.
  void SaveToStream(TStream& Stream);
};
