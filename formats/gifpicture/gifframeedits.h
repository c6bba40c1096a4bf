#pragma once
// The two frame edits an animation is optimised with: trimming a frame's
// transparent edges, and making transparent the pixels that repeat what the
// frame before left on the screen.

#include <cstddef>
#include <cstdint>

class TGIFSubImage;

bool ContainsByte(const uint8_t* Buffer, uint8_t Value, size_t Length);

// The frame's graphic control disposal; 0 without one.
int FrameDisposal(const TGIFSubImage& Frame);

// Cuts a transparent frame to the box of its opaque pixels. A frame that is
// transparent everywhere is reset (empty, without extensions).
void TrimTransparentEdges(TGIFSubImage& Frame);

// Pixels of Frame that show the colour Previous shows at the same place
// become transparent. Nothing when Previous restores its area (disposal 2 or
// 3), or when an opaque frame has no room for a transparent colour.
void HideRepeatedPixels(TGIFSubImage& Frame, TGIFSubImage* Previous);

// Whether the frame's active table has room for one more colour.
bool CanAddTransparentColor(TGIFSubImage& Frame);
// An index for the frame's transparent pixels that none of its shown pixels
// uses; -1 when its table is full.
int PickTransparentIndex(TGIFSubImage& Frame);
