#pragma once
// Building a GIF frame from a platform bitmap or another graphic: indexed
// bitmaps keep their colours, others are reduced with the image's reduction
// settings, and a mask or an undrawn area becomes a transparent colour index.

class TBitmap;
class TGraphic;
class TPersistent;
class TGIFSubImage;

// From a TBitmap, a TPicture's graphic, an icon (its mask becoming the
// transparent colour), a graphic that draws itself such as a metafile (what
// it leaves undrawn becoming the transparent colour) or another graphic that
// shows as a bitmap. Icons and metafiles are drawn on 24 bits first.
// Another frame is the frame's own Assign; anything else raises.
void AssignGraphicToFrame(TGIFSubImage& Frame, const TPersistent& Source);
void AssignBitmapToFrame(TGIFSubImage& Frame, const TBitmap& Source);

// Pixels whose mask pixel is not 0 take a new black entry as the frame's
// transparent colour. A table that is empty or full after dropping unused
// colours gets no transparency.
void TransparencyFromMask(TGIFSubImage& Frame, const TBitmap& Mask);
