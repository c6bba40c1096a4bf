/*
 * Builds a palette from the colours of a 24-bit bitmap with an octree. Pixels are sorted into
 * leaves by the leading bits of red, green and blue; whenever there are more leaves than colours
 * allowed, the deepest inner nodes are folded into leaves. The mean of each remaining leaf becomes
 * a palette entry.
 */
#include "formats/gifpicture/gifoctree.h"

#include <algorithm>

#include "formats/gifpicture/gifpalettes.h"
#include "platform/graphics/bitmap.h"

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits)
    : maxColors_(std::max(maxColors, 1)), colorBits_(std::clamp(colorBits, 1, 8)) {}

void TColorQuantizer::AddImage(const TBitmap& bitmap24) {
  for (int y = 0; y < bitmap24.Height(); ++y) {
    const uint8_t* row = bitmap24.ScanLine(y);
    for (int x = 0; x < bitmap24.Width(); ++x, row += 3) AddColor(row[2], row[1], row[0]);
  }
}

// One merge may not lower the leaf count, so merging repeats until the limit holds again or
// nothing is left to merge.
void TColorQuantizer::AddColor(uint8_t red, uint8_t green, uint8_t blue) {
  InsertColor(root_, 0, red, green, blue);
  while (leafCount_ > maxColors_ && MergeDeepest()) {
  }
}

void TColorQuantizer::InsertColor(std::unique_ptr<TOctreeNode>& node, int level, uint8_t red, uint8_t green,
                                  uint8_t blue) {
  if (!node) {
    node = std::make_unique<TOctreeNode>();
    if (level == colorBits_) {
      node->Leaf = true;
      ++leafCount_;
    } else {
      // Inner nodes are chained by level, newest first, which lets MergeDeepest find a candidate
      // without walking the tree.
      node->NextReducible = reducible_[level];
      reducible_[level] = node.get();
    }
  }
  if (node->Leaf) {
    ++node->PixelCount;
    node->SumRed += red;
    node->SumGreen += green;
    node->SumBlue += blue;
    return;
  }
  const int shift = 7 - level;
  const int mask = 0x80 >> level;
  // One bit of each channel forms the child number, red highest. For (255, 128, 0) level 0 gives 4
  // + 2 + 0 = 6, and level 1, looking at 0x40, gives 4.
  const int child = (((red & mask) >> shift) << 2) | (((green & mask) >> shift) << 1) | ((blue & mask) >> shift);
  InsertColor(node->Child[child], level + 1, red, green, blue);
}

// No inner node lies below the chosen level, so the children are all leaves: their sums are
// complete and no chain still points to them. Folding three children lowers the leaf count by two,
// folding one leaves it unchanged.
bool TColorQuantizer::MergeDeepest() {
  int level = colorBits_ - 1;
  while (level > 0 && !reducible_[level]) --level;
  TOctreeNode* node = reducible_[level];
  if (!node) return false;
  reducible_[level] = node->NextReducible;
  int children = 0;
  for (auto& child : node->Child) {
    if (!child) continue;
    node->PixelCount += child->PixelCount;
    node->SumRed += child->SumRed;
    node->SumGreen += child->SumGreen;
    node->SumBlue += child->SumBlue;
    child.reset();
    ++children;
  }
  node->Leaf = true;
  leafCount_ += 1 - children;
  return true;
}

namespace {

void Collect(const TOctreeNode* node, std::vector<TPaletteEntry>& out) {
  if (!node) return;
  if (node->Leaf) {
    // Sums hold full 8-bit values, so the mean is finer than the bits used for sorting; the
    // division rounds down.
    auto mean = [node](uint64_t sum) { return static_cast<uint8_t>(node->PixelCount ? sum / node->PixelCount : 0); };
    out.push_back({mean(node->SumRed), mean(node->SumGreen), mean(node->SumBlue), 0});
    return;
  }
  for (const auto& child : node->Child) Collect(child.get(), out);
}

}  // namespace

std::vector<TPaletteEntry> TColorQuantizer::CollectColors() const {
  std::vector<TPaletteEntry> colors;
  Collect(root_.get(), colors);
  return colors;
}

HPALETTE BuildOctreePalette(const TBitmap& bitmap24, int colors, int colorBits, bool withSystemColors) {
  // With system colours the requested count is ignored: 236 entries are left for the image, at
  // indices 10 to 245 between the two halves of the system palette.
  const int n = withSystemColors ? 236 : std::clamp(colors, 1, 256);
  TColorQuantizer quantizer(n, colorBits);
  quantizer.AddImage(bitmap24);
  std::vector<TPaletteEntry> found = quantizer.CollectColors();
  // Fewer colours than entries: the rest stay black.
  found.resize(static_cast<size_t>(n), TPaletteEntry{0, 0, 0, 0});
  TLogPalette pal;
  if (withSystemColors) {
    const HPALETTE system = SystemPalette20();
    pal.entries.assign(system->entries.begin(), system->entries.begin() + 10);
    pal.entries.insert(pal.entries.end(), found.begin(), found.end());
    pal.entries.insert(pal.entries.end(), system->entries.begin() + 10, system->entries.end());
  } else {
    pal.entries = std::move(found);
  }
  return CreatePalette(pal);
}

HPALETTE OctreePaletteOf(const TBitmap& bitmap, int colors, int colorBits, bool withSystemColors) {
  if (bitmap.PixelFormat() == pf24bit) return BuildOctreePalette(bitmap, colors, colorBits, withSystemColors);
  // Conversion works on a copy, since the caller's bitmap must keep its format.
  TBitmap copy;
  copy.Assign(bitmap);
  copy.SetPixelFormat(pf24bit);
  return BuildOctreePalette(copy, colors, colorBits, withSystemColors);
}
