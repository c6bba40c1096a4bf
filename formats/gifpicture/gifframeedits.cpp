/*
 * Shrinks the pixel area and the distinct content of animation frames without changing what the
 * screen shows. One edit crops a frame to its opaque box. The other compares a frame with its
 * predecessor in screen coordinates and turns repeated pixels transparent, asking
 * CanAddTransparentColor before it starts and PickTransparentIndex at the first repeat. Both write
 * straight into the frame's index rows, so they end by dropping the frame's bitmap and mask.
 */
#include "formats/gifpicture/gifframeedits.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"

bool ContainsByte(const uint8_t* Buffer, uint8_t Value, size_t Length) {
  return Buffer && std::memchr(Buffer, Value, Length) != nullptr;
}

int FrameDisposal(const TGIFSubImage& Frame) { return Frame.GraphicControl ? Frame.GraphicControl->Disposal() : 0; }

// Bounds are half open: left and top are kept, right and bottom are not. With columns 0 to 2 and 9
// of a ten-column frame clear, left is 3 and right 9, so six columns stay and the frame's Left
// grows by 3.
void TrimTransparentEdges(TGIFSubImage& Frame) {
  if (Frame.IsEmpty() || !Frame.Transparent()) return;
  const uint8_t t = static_cast<uint8_t>(Frame.TransparentIndex());
  const int w = Frame.Width(), h = Frame.Height();
  auto columnClear = [&](int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      if (Frame.RowAddress(y)[x] != t) return false;
    return true;
  };
  auto rowClear = [&](int y, int left, int right) {
    const uint8_t* row = Frame.RowAddress(y);
    return std::all_of(row + left, row + right, [t](uint8_t p) { return p == t; });
  };
  int left = 0, right = w;
  while (left < w && columnClear(left, 0, h)) ++left;
  // Past this point at least one opaque pixel exists, which is what stops the three remaining
  // loops; they have no bounds test of their own.
  if (left == w) return Frame.ResetFrame();
  while (columnClear(right - 1, 0, h)) --right;
  int top = 0, bottom = h;
  while (rowClear(top, left, right)) ++top;
  while (rowClear(bottom - 1, left, right)) --bottom;
  if (left == 0 && top == 0 && right == w && bottom == h) return;
  const int nw = right - left, nh = bottom - top;
  // The kept pixels go through a buffer because ResizeFrame changes the row layout they are read
  // from; copy, resize and copy back must stay in this order.
  std::vector<uint8_t> box(static_cast<size_t>(nw) * static_cast<size_t>(nh));
  for (int y = 0; y < nh; ++y) std::memcpy(&box[static_cast<size_t>(y) * nw], Frame.RowAddress(top + y) + left, static_cast<size_t>(nw));
  Frame.ResizeFrame(Frame.Left() + left, Frame.Top() + top, nw, nh);
  for (int y = 0; y < nh; ++y) std::memcpy(Frame.RowAddress(y), &box[static_cast<size_t>(y) * nw], static_cast<size_t>(nw));
  Frame.FreeFrameBitmap();
  Frame.FreeMask();
}

// Pixels are one-byte indices, so a table with 256 entries has no index left. Without local
// colours the global table decides, and an empty one counts as no room.
bool CanAddTransparentColor(TGIFSubImage& Frame) {
  if (Frame.LocalColors.Count() > 0) return Frame.LocalColors.Count() < 256;
  const TGIFPicture* image = Frame.Image();
  const int global = image ? image->Header.ColorMap.Count() : 0;
  return global >= 1 && global <= 255;
}

int PickTransparentIndex(TGIFSubImage& Frame) {
  const bool usesLocal = Frame.LocalColors.Count() > 0;
  if (!usesLocal && Frame.Image()) {
    // Another frame's transparent entry of the shared table, unless this frame shows that entry.
    for (const auto& other : Frame.Image()->Frames) {
      // Frames with their own table are passed over, since their index means nothing in the shared
      // one. The first usable frame settles the matter: if its index is shown here, a new entry is
      // appended instead.
      if (other.get() == &Frame || !other->Transparent() || other->LocalColors.Count() > 0) continue;
      const int index = other->TransparentIndex();
      if (!ContainsByte(Frame.Data(), static_cast<uint8_t>(index), static_cast<size_t>(Frame.DataSize()))) return index;
      break;
    }
  }
  TGIFColorMap& table = usesLocal || !Frame.Image() ? static_cast<TGIFColorMap&>(Frame.LocalColors)
                                                     : Frame.Image()->Header.ColorMap;
  if (table.Count() >= 256) return -1;
  return table.AppendColor(RGB(255, 0, 0));
}

namespace {

struct PixelView {
  TGIFSubImage& frame;
  TGIFColorMap& colours;
  int transparent;
};

// Indices are comparable only within one table; across tables the colour values decide, so local
// index 3 can match global index 7. An index beyond its table matches nothing, except the same
// index in the same table.
bool SameColour(const PixelView& a, uint8_t pa, const PixelView& b, uint8_t pb) {
  if (&a.colours == &b.colours && pa == pb) return true;
  if (pa >= a.colours.Count() || pb >= b.colours.Count()) return false;
  return a.colours.Colors(pa) == b.colours.Colors(pb);
}

}  // namespace

void HideRepeatedPixels(TGIFSubImage& Frame, TGIFSubImage* Previous) {
  if (!Previous || Frame.IsEmpty() || Previous->IsEmpty()) return;
  if (FrameDisposal(*Previous) == 2 || FrameDisposal(*Previous) == 3) return;
  // The overlap is in screen coordinates. A frame spanning 10 to 30 over one spanning 0 to 25 is
  // compared for x from 10 to 24, where x = 10 is column 0 here and column 10 in Previous.
  const TRect a = Frame.BoundsRect(), b = Previous->BoundsRect();
  const int left = std::max(a.Left, b.Left), right = std::min(a.Right, b.Right);
  const int top = std::max(a.Top, b.Top), bottom = std::min(a.Bottom, b.Bottom);
  if (left >= right || top >= bottom) return;
  const bool wasTransparent = Frame.Transparent();
  if (!wasTransparent && !CanAddTransparentColor(Frame)) return;
  // Stays -1 until a repeated pixel is found, so an opaque frame that repeats nothing gains no
  // table entry.
  int target = wasTransparent ? Frame.TransparentIndex() : -1;
  const PixelView mine{Frame, Frame.ActiveColors(), target};
  const PixelView before{*Previous, Previous->ActiveColors(), Previous->TransparentIndex()};
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = Frame.RowAddress(y - a.Top);
    const uint8_t* prevRow = Previous->RowAddress(y - b.Top);
    for (int x = left; x < right; ++x) {
      uint8_t& p = row[x - a.Left];
      const uint8_t q = prevRow[x - b.Left];
      if (target >= 0 && p == target) continue;
      // Previous shows an older picture through this pixel, so its index says nothing about the
      // colour on the screen.
      if (before.transparent >= 0 && q == before.transparent) continue;
      if (!SameColour(mine, p, before, q)) continue;
      if (target < 0) {
        target = PickTransparentIndex(Frame);
        // Nothing has been altered yet: the index is picked before the first pixel is written.
        if (target < 0) return;
      }
      p = static_cast<uint8_t>(target);
    }
  }
  if (!wasTransparent && target >= 0) {
    TGIFGraphicControlExtension* control = Frame.GraphicControl;
    if (!control) {
      auto gce = std::make_unique<TGIFGraphicControlExtension>(&Frame);
      // The raw pointer is taken before the move, because the list owns the extension afterwards.
      control = gce.get();
      Frame.ExtensionBlocks.Insert(0, std::move(gce));
    }
    control->SetTransparentColorIndex(static_cast<uint8_t>(target));
    control->SetTransparent(true);
  }
  Frame.FreeFrameBitmap();
  Frame.FreeMask();
}
