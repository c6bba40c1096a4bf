#include "formats/neuquantlookup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

enum { kB = 0, kG = 1, kR = 2, kIndex = 3 };

constexpr int32_t kBlockShift = 4;

// Far enough that an empty lane never wins, near enough that its key, three
// channel distances shifted past the lane number, still fits 15 bits.
constexpr int16_t kFar = 1300;

// Red, green, blue from the top bits of the index, each channel shifted right.
size_t CubeIndex(int32_t b, int32_t g, int32_t r, int32_t shift) {
  const int32_t bits = 8 - shift;
  return (static_cast<size_t>(r >> shift) << (2 * bits)) | (static_cast<size_t>(g >> shift) << bits) |
         static_cast<size_t>(b >> shift);
}

// The order in which a walk outward from sorted position start meets
// position i: start, start - 1, start + 1, start - 2...
int32_t WalkStep(int32_t i, int32_t start) { return i >= start ? 2 * (i - start) : 2 * (start - 1 - i) + 1; }
int32_t PositionAtStep(int32_t step, int32_t start) {
  return (step & 1) ? start - 1 - (step >> 1) : start + (step >> 1);
}

}  // namespace

size_t TNeuQuantLookup::TFewKeyHash::operator()(const TFewKey& key) const {
  uint64_t half[2];
  std::memcpy(half, key.data(), sizeof half);
  return static_cast<size_t>((half[0] * 0x9E3779B97F4A7C15u) ^ (half[1] * 0xC2B2AE3D27D4EB4Fu) ^ (half[0] >> 29));
}

TNeuQuantLookup::TNeuQuantLookup(std::vector<std::array<int32_t, 4>> Sorted, const std::array<int32_t, 256>& Start)
    : net_(std::move(Sorted)), start_(Start), fewFit_(net_.size() <= size_t{1} << 15),
      cells_(size_t{1} << (3 * (8 - kCellShift)), kUnbuilt), blocks_(size_t{1} << (3 * (8 - kBlockShift)), kUnbuilt) {
  lists_.push_back(static_cast<int32_t>(net_.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(net_.size()); ++i) lists_.push_back(i);
}

int32_t TNeuQuantLookup::Build(uint32_t packed) const {
  const int32_t b = static_cast<int32_t>(packed & 0xFF), g = static_cast<int32_t>((packed >> 8) & 0xFF),
                r = static_cast<int32_t>((packed >> 16) & 0xFF);
  uint32_t& entry = cells_[CellOf(packed)];
  if (entry != kUnbuilt) return Search(entry - kList, b, g, r);
  uint32_t& block = blocks_[CubeIndex(b, g, r, kBlockShift)];
  if (block == kUnbuilt) {
    const int32_t lo[3] = {b >> kBlockShift << kBlockShift, g >> kBlockShift << kBlockShift,
                           r >> kBlockShift << kBlockShift};
    Prune(&lists_[1], lists_[0], lo, 1 << kBlockShift);
    block = static_cast<uint32_t>(lists_.size());
    lists_.push_back(static_cast<int32_t>(kept_.size()));
    lists_.insert(lists_.end(), kept_.begin(), kept_.end());
  }
  const int32_t lo[3] = {b >> kCellShift << kCellShift, g >> kCellShift << kCellShift, r >> kCellShift << kCellShift};
  Prune(&lists_[block + 1], lists_[block], lo, 1 << kCellShift);
  entry = EntryForKept(lo);
  return Index(packed);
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
    for (int ch = kB; ch <= kR; ++ch) {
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

// Whether, for every colour of the cell at lo, the first nearest neuron in
// kept_ is the nearest the walk meets first.
bool TNeuQuantLookup::KeptOrderHolds(const int32_t lo[3]) const {
  constexpr int32_t side = 1 << kCellShift;
  for (int32_t r = lo[2]; r < lo[2] + side; ++r)
    for (int32_t g = lo[1]; g < lo[1] + side; ++g)
      for (int32_t b = lo[0]; b < lo[0] + side; ++b) {
        const int32_t start = start_[static_cast<size_t>(g)];
        int32_t bestDist = INT32_MAX, first = 0, walkFirst = 0;
        for (int32_t i : kept_) {
          const auto& p = net_[static_cast<size_t>(i)];
          const int32_t dist = std::abs(p[kB] - b) + std::abs(p[kG] - g) + std::abs(p[kR] - r);
          if (dist < bestDist) {
            bestDist = dist;
            first = walkFirst = i;
          } else if (dist == bestDist && WalkStep(i, start) < WalkStep(walkFirst, start)) {
            walkFirst = i;
          }
        }
        if (first != walkFirst) return false;
      }
  return true;
}

// The cell entry for the neurons in kept_, for the cell at lo. A group holds
// them in an order where, for every colour of the cell, the first of the
// nearest is the one the walk meets first: the walk's order from the start
// of one of the cell's greens, when one of them will do.
uint32_t TNeuQuantLookup::EntryForKept(const int32_t lo[3]) const {
  auto walkOrder = [this](int32_t g) {
    return [start = start_[static_cast<size_t>(g)]](int32_t i, int32_t j) {
      return WalkStep(i, start) < WalkStep(j, start);
    };
  };
  const int32_t greens = 1 << kCellShift;
  bool fits = false;
  for (int32_t g = lo[1]; fewFit_ && kept_.size() <= kLanes && !fits && g < lo[1] + greens; ++g) {
    std::sort(kept_.begin(), kept_.end(), walkOrder(g));
    fits = true;
    for (int32_t other = lo[1]; fits && other < lo[1] + greens; ++other)
      fits = std::is_sorted(kept_.begin(), kept_.end(), walkOrder(other));
    fits = fits || KeptOrderHolds(lo);
  }
  if (fits) {
    TFewKey key;
    key.fill(UINT16_MAX);
    std::transform(kept_.begin(), kept_.end(), key.begin(), [](int32_t i) { return static_cast<uint16_t>(i); });
    const auto [it, added] = fewByKey_.try_emplace(key, static_cast<uint32_t>(few_.size()));
    if (added) {
      TFew few{};
      for (size_t k = 0; k < kLanes; ++k) {
        const bool used = k < kept_.size();
        const auto& p = net_[static_cast<size_t>(used ? kept_[k] : 0)];
        few.b[k] = used ? static_cast<int16_t>(p[kB]) : kFar;
        few.g[k] = used ? static_cast<int16_t>(p[kG]) : kFar;
        few.r[k] = used ? static_cast<int16_t>(p[kR]) : kFar;
        few.index[k] = static_cast<int16_t>(p[kIndex]);
      }
      few_.push_back(few);
    }
    return it->second;
  }
  const auto list = static_cast<uint32_t>(lists_.size());
  lists_.push_back(static_cast<int32_t>(kept_.size()));
  lists_.insert(lists_.end(), kept_.begin(), kept_.end());
  return kList | list;
}

// The nearest of a list that does not fit a group; of equally near ones the
// first the walk meets.
int32_t TNeuQuantLookup::Search(uint32_t list, int32_t b, int32_t g, int32_t r) const {
  const int32_t* candidates = lists_.data() + list + 1;
  const int32_t count = lists_[list];
  const int32_t start = start_[static_cast<size_t>(g)];
  int64_t best = INT64_MAX;
  for (int32_t c = 0; c < count; ++c) {
    const auto& p = net_[static_cast<size_t>(candidates[c])];
    const int64_t dist = std::abs(p[kB] - b) + std::abs(p[kG] - g) + std::abs(p[kR] - r);
    best = std::min(best, dist << 32 | WalkStep(candidates[c], start));
  }
  return net_[static_cast<size_t>(PositionAtStep(static_cast<int32_t>(best & 0xFFFFFFFF), start))][kIndex];
}
