#include "formats/neuquantlookup.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/core/exceptions.h"

namespace {

enum { kNetB = 0, kNetG = 1, kNetR = 2, kNetIndex = 3 };

constexpr int32_t kBlockShift = 4;

// Red, green, blue from the top bits of the index, each channel shifted right.
size_t CubeIndex(int32_t b, int32_t g, int32_t r, int32_t shift) {
  const int32_t bits = 8 - shift;
  return (static_cast<size_t>(r >> shift) << (2 * bits)) | (static_cast<size_t>(g >> shift) << bits) |
         static_cast<size_t>(b >> shift);
}

// The order in which a walk outward from sorted position start meets
// position i: start, start - 1, start + 1, start - 2...
int32_t WalkStep(int32_t i, int32_t start) { return i >= start ? 2 * (i - start) : 2 * (start - 1 - i) + 1; }

// The first address from block on at a multiple of alignment (a power of
// two); null for null.
void* AlignedWithin(void* block, size_t alignment) {
  if (!block) return nullptr;
  const auto address = reinterpret_cast<uintptr_t>(block);
  return reinterpret_cast<void*>((address + alignment - 1) & ~uintptr_t{alignment - 1});
}

// Sixteen bytes of lanes: what SSE2 measures in one instruction.
template <typename TLane>
struct TLanesOf;
template <>
struct TLanesOf<int16_t> {
  using Type = int16_t __attribute__((vector_size(16)));
};
template <>
struct TLanesOf<int32_t> {
  using Type = int32_t __attribute__((vector_size(16)));
};

}  // namespace

TNeuQuantLookup::TNeuQuantLookup(std::vector<std::array<int32_t, 4>> Sorted, const std::array<int32_t, 256>& Start)
    : net_(std::move(Sorted)), start_(Start), block_(std::calloc(kCellCount + 1, sizeof(TCell))),
      cells_(static_cast<TCell*>(AlignedWithin(block_.get(), alignof(TCell)))),
      blocks_(size_t{1} << (3 * (8 - kBlockShift)), UINT32_MAX) {
  if (!block_) throw EOutOfMemory();
  lists_.push_back(static_cast<int32_t>(net_.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(net_.size()); ++i) lists_.push_back(i);
}

int32_t TNeuQuantLookup::Built(uint32_t packed) const {
  Build(cells_[CellOf(packed)], packed);
  return Index(packed);
}

// Works out the answers of the cell holding packed, from the neurons its
// block keeps.
void TNeuQuantLookup::Build(TCell& cell, uint32_t packed) const {
  const int32_t b = static_cast<int32_t>(packed & 0xFF), g = static_cast<int32_t>((packed >> 8) & 0xFF),
                r = static_cast<int32_t>((packed >> 16) & 0xFF);
  uint32_t& block = blocks_[CubeIndex(b, g, r, kBlockShift)];
  if (block == UINT32_MAX) {
    const int32_t lo[3] = {b >> kBlockShift << kBlockShift, g >> kBlockShift << kBlockShift,
                           r >> kBlockShift << kBlockShift};
    Prune(&lists_[1], lists_[0], lo, 1 << kBlockShift);
    block = static_cast<uint32_t>(lists_.size());
    lists_.push_back(static_cast<int32_t>(kept_.size()));
    lists_.insert(lists_.end(), kept_.begin(), kept_.end());
  }
  constexpr int32_t side = 1 << kCellShift;
  const int32_t lo[3] = {b >> kCellShift << kCellShift, g >> kCellShift << kCellShift, r >> kCellShift << kCellShift};
  Prune(&lists_[block + 1], lists_[block], lo, side);
  if (kept_.size() == 1 && net_[static_cast<size_t>(kept_[0])][kNetIndex] <= UINT16_MAX) {
    cell = TCell{{0, 0}, {static_cast<uint16_t>(net_[static_cast<size_t>(kept_[0])][kNetIndex])}, kFew, 0};
    return;
  }
  const std::array<int32_t, kCellColours> answers = CellAnswers(lo);
  // Two bits a colour when there are at most four answers, all below 2^16.
  int32_t few[4];
  size_t fewCount = 0;
  TCell made{};
  for (uint32_t half = 0; half < 2; ++half) {
    uint64_t codes = 0;  // built in a register, not through the record
    for (uint32_t at = 32 * half; at < 32 * half + 32; ++at) {
      const size_t code = static_cast<size_t>(std::find(few, few + fewCount, answers[at]) - few);
      if (code == fewCount) {
        if (fewCount == 4 || answers[at] > UINT16_MAX) {
          cell.many = static_cast<uint32_t>(answers_.size());
          answers_.insert(answers_.end(), answers.begin(), answers.end());
          cell.kind = kMany;
          return;
        }
        few[fewCount++] = answers[at];
        made.few[code] = static_cast<uint16_t>(answers[at]);
      }
      codes |= uint64_t{code} << (2 * (at & 31));
    }
    made.codes[half] = codes;
  }
  made.kind = kFew;
  cell = made;
}

// Of the count neurons at list, only those whose nearest distance to the box
// of the given side at lo (blue, green, red) is within the smallest farthest
// distance of any of them can win or tie for one of its colours; they go to
// kept_.
void TNeuQuantLookup::Prune(const int32_t* list, int32_t count, const int32_t lo[3], int32_t side) const {
  nearest_.resize(static_cast<size_t>(count));
  int32_t reach = INT32_MAX;
  for (int32_t c = 0; c < count; ++c) {
    const int32_t* p = net_[static_cast<size_t>(list[c])].data();
    int32_t nearest = 0, farthest = 0;
    for (int ch = kNetB; ch <= kNetR; ++ch) {
      const int32_t below = lo[ch] - p[ch], above = p[ch] - (lo[ch] + side - 1);
      nearest += below > 0 ? below : above > 0 ? above : 0;
      farthest -= below < above ? below : above;
    }
    nearest_[static_cast<size_t>(c)] = nearest;
    if (farthest < reach) reach = farthest;
  }
  kept_.clear();
  for (int32_t c = 0; c < count; ++c)
    if (nearest_[static_cast<size_t>(c)] <= reach) kept_.push_back(list[c]);
}

// The answers of every colour of the cell at lo, by place in the cell (CodeBit / 2), from the
// neurons in kept_: the nearest, of equally near ones the first the walk
// from the colour's green meets. The sixteen colours of a green share the
// walk, so its neurons go in walk order, the first strictly nearer one
// winning, measured against several colours at once in vector lanes wide
// enough for a neuron's place in that order.
auto TNeuQuantLookup::CellAnswers(const int32_t lo[3]) const -> std::array<int32_t, kCellColours> {
  return kept_.size() <= INT16_MAX ? CellAnswersIn<int16_t>(lo) : CellAnswersIn<int32_t>(lo);
}

template <typename TLane>
auto TNeuQuantLookup::CellAnswersIn(const int32_t lo[3]) const -> std::array<int32_t, kCellColours> {
  using TLanes = typename TLanesOf<TLane>::Type;
  constexpr int32_t lanes = 16 / sizeof(TLane), side = 1 << kCellShift, row = side * side;
  constexpr int32_t vectors = row / lanes;  // a green's colours, blue fastest, then red
  TLanes blue[vectors], red[vectors];
  for (int32_t v = 0; v < vectors; ++v)
    for (int32_t l = 0; l < lanes; ++l) {
      const int32_t colour = v * lanes + l;
      blue[v][l] = static_cast<TLane>(lo[0] + colour % side);
      red[v][l] = static_cast<TLane>(lo[2] + colour / side);
    }
  auto gap = [](TLanes d) { return d < 0 ? -d : d; };
  std::array<int32_t, kCellColours> answers;
  for (int32_t green = lo[1]; green < lo[1] + side; ++green) {
    const int32_t start = start_[static_cast<size_t>(green)];
    walk_ = kept_;
    std::sort(walk_.begin(), walk_.end(), [start](int32_t i, int32_t j) { return WalkStep(i, start) < WalkStep(j, start); });
    TLanes best[vectors], which[vectors];
    for (int32_t v = 0; v < vectors; ++v) {
      best[v] = TLanes{} + std::numeric_limits<TLane>::max();
      which[v] = TLanes{};
    }
    for (size_t k = 0; k < walk_.size(); ++k) {
      const auto& p = net_[static_cast<size_t>(walk_[k])];
      const auto greenGap = static_cast<TLane>(std::abs(p[kNetG] - green));
      for (int32_t v = 0; v < vectors; ++v) {
        const TLanes dist = gap(blue[v] - static_cast<TLane>(p[kNetB])) + gap(red[v] - static_cast<TLane>(p[kNetR])) + greenGap;
        const auto nearer = dist < best[v];
        best[v] = nearer ? dist : best[v];
        which[v] = nearer ? static_cast<TLane>(k) : which[v];
      }
    }
    for (int32_t colour = 0; colour < row; ++colour) {
      const auto at = static_cast<size_t>((colour % side) | (green - lo[1]) << kCellShift | (colour / side) << (2 * kCellShift));
      answers[at] = net_[static_cast<size_t>(walk_[static_cast<size_t>(which[colour / lanes][colour % lanes])])][kNetIndex];
    }
  }
  return answers;
}
