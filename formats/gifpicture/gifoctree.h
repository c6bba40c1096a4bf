#pragma once
// The GIF library's octree quantizer: colours go down a tree of depth
// ColorBits; whenever there are more leaves than wanted, the most recently
// made node of the deepest level with inner nodes is folded into one leaf.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/palette.h"

class TBitmap;

struct TOctreeNode {
  bool Leaf = false;
  uint32_t PixelCount = 0;
  // 64 bits: a channel's sum over more than 16 million pixels passes 32.
  uint64_t SumRed = 0, SumGreen = 0, SumBlue = 0;
  std::array<std::unique_ptr<TOctreeNode>, 8> Child;
  TOctreeNode* NextReducible = nullptr;
};

class TColorQuantizer {
public:
  TColorQuantizer(int maxColors, int colorBits);

  // Every pixel of a pf24bit bitmap, row by row.
  void AddImage(const TBitmap& bitmap24);
  void AddColor(uint8_t red, uint8_t green, uint8_t blue);
  int LeafCount() const { return leafCount_; }
  // The leaves' mean colours, depth first.
  std::vector<TPaletteEntry> CollectColors() const;

private:
  void InsertColor(std::unique_ptr<TOctreeNode>& node, int level, uint8_t red, uint8_t green, uint8_t blue);
  bool MergeDeepest();

  std::unique_ptr<TOctreeNode> root_;
  int leafCount_ = 0;
  std::array<TOctreeNode*, 8> reducible_{};
  int maxColors_;
  int colorBits_;
};

// A palette of `colors` entries (1..256) of the octree colours of a pf24bit
// bitmap, black where fewer colours were found. With system colours: 256
// entries, the first ten system colours, 236 octree colours, the last ten.
HPALETTE BuildOctreePalette(const TBitmap& bitmap24, int colors, int colorBits, bool withSystemColors);
// The same for a bitmap of any pixel format; the bitmap stays as it is.
HPALETTE OctreePaletteOf(const TBitmap& bitmap, int colors, int colorBits, bool withSystemColors);
