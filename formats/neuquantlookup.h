#pragma once
// The colour look-up of a trained NeuQuant network: the neuron nearest to a
// colour by the sum of channel distances, ties going to the one the walk
// outward over the green-sorted network meets first, so the answers are
// those of NeuQuant's own search. Answers are worked out a cell of 4 x 4 x 4
// colours at a time, on the first look-up that falls into the cell, and kept;
// it is not safe to use from two threads at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class TNeuQuantLookup {
public:
  // Neurons as blue, green, red, palette index, sorted by green; Start the
  // sorted position each green value's walk starts from.
  TNeuQuantLookup(std::vector<std::array<int32_t, 4>> Sorted, const std::array<int32_t, 256>& Start);

  // The palette index for a colour packed blue + green << 8 + red << 16.
  int32_t Index(uint32_t Packed) const {
    const TCell& cell = cells_[CellOf(Packed)];
    const uint32_t bit = CodeBit(Packed);
    if (cell.kind == kFew) [[likely]]
      return cell.few[(cell.codes[bit >> 6] >> (bit & 63)) & 3];
    if (cell.kind == kMany) return answers_[cell.many + (bit >> 1)];
    return Built(Packed);
  }

private:
  static constexpr int32_t kCellShift = 2;
  static constexpr int32_t kCellColours = 1 << (3 * kCellShift);
  static constexpr size_t kCellCount = size_t{1} << (3 * (8 - kCellShift));
  enum : uint32_t { kUnbuilt = 0, kFew = 1, kMany = 2 };
  // A cell's answers: most cells hold at most four different ones, coded in
  // two bits a colour, so a look-up reads one record; the others keep all
  // sixty-four in answers_. A record fills half a cache line.
  struct alignas(32) TCell {
    uint64_t codes[2];
    uint16_t few[4];
    uint32_t kind;  // kUnbuilt (the zeroed table), kFew or kMany
    uint32_t many;  // kMany: where its answers start in answers_
  };

  // The cell: red, green, blue from the top six bits.
  static size_t CellOf(uint32_t packed) {
    return ((packed >> 2) & 0x3F) | ((packed >> 4) & 0xFC0) | ((packed >> 6) & 0x3F000);
  }
  // Where the colour's code starts in its cell's codes: twice its place in
  // the cell, red, green, blue from the low two bits. One multiply gathers
  // them; the bits it also moves land below without carry.
  static uint32_t CodeBit(uint32_t packed) { return ((packed & 0x030303u) * 0x01041000u) >> 23; }

  int32_t Built(uint32_t packed) const;
  void Build(TCell& cell, uint32_t packed) const;
  void Prune(const int32_t* list, int32_t count, const int32_t lo[3], int32_t side) const;
  std::array<int32_t, kCellColours> CellAnswers(const int32_t lo[3]) const;
  template <typename TLane>
  std::array<int32_t, kCellColours> CellAnswersIn(const int32_t lo[3]) const;

  std::vector<std::array<int32_t, 4>> net_;  // blue, green, red, palette index
  std::array<int32_t, 256> start_;
  // The cube is cut into blocks of 16 x 16 x 16 colours and cells of
  // 4 x 4 x 4; a block keeps the neurons that can be nearest to one of its
  // colours, a cell's answers come from its block's that can be. A block's
  // entry is a list in lists_: a count, then sorted positions; the first list
  // is the whole network.
  struct TFree {
    void operator()(void* block) const { std::free(block); }
  };
  // kCellCount records, aligned so that none straddles two cache lines.
  // Zeroed by calloc, which maps a block this large fresh from the kernel:
  // only the pages of cells a picture uses are ever touched.
  std::unique_ptr<void, TFree> block_;
  TCell* cells_;
  mutable std::vector<uint32_t> blocks_;
  mutable std::vector<int32_t> lists_;
  mutable std::vector<int32_t> answers_;
  mutable std::vector<int32_t> kept_, nearest_, walk_;
};
