#pragma once
// The colour look-up of a trained NeuQuant network: the neuron nearest to a
// colour by the sum of channel distances, ties going to the one the walk
// outward over the green-sorted network meets first, so the answers are
// those of NeuQuant's own search. What it works out on the way is kept
// (about two megabytes for a photo); it is not safe to use from two threads
// at once.

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TNeuQuantLookup {
public:
  // Neurons as blue, green, red, palette index, sorted by green; Start the
  // sorted position each green value's walk starts from.
  TNeuQuantLookup(std::vector<std::array<int32_t, 4>> Sorted, const std::array<int32_t, 256>& Start);

  // The palette index for a colour packed blue + green << 8 + red << 16.
  int32_t Index(uint32_t Packed) const {
    const uint32_t entry = cells_[CellOf(Packed)];
    if (entry < kList) [[likely]]
      return Nearest(few_[entry], Packed);
    return Build(Packed);
  }

private:
  static constexpr int32_t kCellShift = 2;
  static constexpr uint32_t kList = uint32_t{1} << 31;
  static constexpr uint32_t kUnbuilt = UINT32_MAX;
  static constexpr size_t kLanes = 8;
  static constexpr int32_t kLaneBits = 3;
  using TLanes = int16_t __attribute__((vector_size(2 * kLanes)));
  // Up to eight neurons, measured side by side, in the order the walk meets
  // them; lanes past the last hold a far colour.
  struct alignas(64) TFew {
    TLanes b, g, r, index;
  };
  using TFewKey = std::array<uint16_t, kLanes>;  // the positions in walk order
  struct TFewKeyHash {
    size_t operator()(const TFewKey& key) const;
  };

  // The cell of 4 x 4 x 4 colours: red, green, blue from the top bits.
  static size_t CellOf(uint32_t packed) {
    return ((packed >> 2) & 0x3F) | ((packed >> 4) & 0xFC0) | ((packed >> 6) & 0x3F000);
  }

  // Distance above, lane below: the smallest key is the nearest lane, and of
  // equally near ones the first the walk meets.
  static int32_t Nearest(const TFew& few, uint32_t packed) {
    auto gap = [](TLanes v, uint32_t c) {
      const TLanes d = v - static_cast<int16_t>(c & 0xFF);
      return d < 0 ? -d : d;
    };
    auto min = [](TLanes x, TLanes y) { return x < y ? x : y; };
    TLanes key = (gap(few.b, packed) + gap(few.g, packed >> 8) + gap(few.r, packed >> 16)) << kLaneBits |
                 TLanes{0, 1, 2, 3, 4, 5, 6, 7};
    key = min(key, __builtin_shufflevector(key, key, 4, 5, 6, 7, 0, 1, 2, 3));
    key = min(key, __builtin_shufflevector(key, key, 2, 3, 0, 1, 6, 7, 4, 5));
    key = min(key, __builtin_shufflevector(key, key, 1, 0, 3, 2, 5, 4, 7, 6));
    return few.index[key[0] & (kLanes - 1)];
  }

  int32_t Build(uint32_t packed) const;
  void Prune(const int32_t* list, int32_t count, const int32_t lo[3], int32_t side) const;
  bool KeptOrderHolds(const int32_t lo[3]) const;
  uint32_t EntryForKept(const int32_t lo[3]) const;
  int32_t Search(uint32_t list, int32_t b, int32_t g, int32_t r) const;

  std::vector<std::array<int32_t, 4>> net_;  // blue, green, red, palette index
  std::array<int32_t, 256> start_;
  bool fewFit_;  // palette indices fit a lane
  // Made on the first look-up that falls into them. The cube is cut into
  // blocks of 16 x 16 x 16 colours and cells of 4 x 4 x 4; a block keeps the
  // neurons that can be nearest to one of its colours, a cell those of its
  // block's that can be. A cell's entry is a group (cells with the same
  // neurons in the same order share one) or, when they do not fit one, a
  // list in lists_ (kList set). A block's entry is a list. Lists hold a
  // count, then sorted positions; the first is the whole network.
  mutable std::vector<uint32_t> cells_, blocks_;
  mutable std::vector<int32_t> lists_;
  mutable std::vector<TFew> few_;
  mutable std::unordered_map<TFewKey, uint32_t, TFewKeyHash> fewByKey_;
  mutable std::vector<int32_t> kept_, nearest_;
};
