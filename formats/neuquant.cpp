#include "formats/neuquant.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/base/pixelmath.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int32_t kCycles = 100;
constexpr int32_t kNetBiasShift = 4;  // colour values carry 4 fraction bits while learning
constexpr int32_t kIntBiasShift = 16;
constexpr int32_t kIntBias = 1 << kIntBiasShift;
constexpr int32_t kGammaShift = 10;
constexpr int32_t kBetaShift = 10;
constexpr int32_t kBeta = kIntBias >> kBetaShift;                         // 64
constexpr int32_t kBetaGamma = kIntBias << (kGammaShift - kBetaShift);    // 65536
constexpr int32_t kRadiusBiasShift = 6;
constexpr int32_t kRadiusBias = 1 << kRadiusBiasShift;
constexpr int32_t kRadiusDecrement = 30;
constexpr int32_t kAlphaBiasShift = 10;
constexpr int32_t kInitAlpha = 1 << kAlphaBiasShift;
constexpr int32_t kRadBiasShift = 8;
constexpr int64_t kRadBias = 1 << kRadBiasShift;                          // 256
constexpr int64_t kAlphaRadBias = int64_t{1} << (kAlphaBiasShift + kRadBiasShift);  // 2^18
constexpr int32_t kPrimes[] = {499, 491, 487};
constexpr int32_t kLastPrime = 503;

enum { kB = 0, kG = 1, kR = 2, kIndex = 3 };
using TNeuron = std::array<int32_t, 4>;

}  // namespace

// The colour cube in cells of 4 x 4 x 4 colours, grouped in blocks of
// 16 x 16 x 16; red, green, blue from the top bits of an index.
constexpr int32_t kCellShift = 2;
constexpr int32_t kBlockShift = 4;
constexpr size_t kCells = size_t{1} << (3 * (8 - kCellShift));
constexpr size_t kBlocks = size_t{1} << (3 * (8 - kBlockShift));

struct TNeuQuantState {
  std::vector<TNeuron> Network;  // sorted by green once trained
  std::array<int32_t, 256> NetIndex{};
  int32_t SamplingFactor = 1;
  // Made on the first look-up that falls into them: per block, the neurons
  // that can be nearest to one of its colours, picked from the whole
  // network; per cell, those of its block's that can be, so the network is
  // walked at most once per block and a new colour measures a few neurons.
  // Mostly that is one neuron, whose index the entry then holds itself
  // (kOnly set); otherwise the entry holds where its list starts in Lists:
  // the count, then the sorted positions (Lists starts with the whole network).
  mutable std::vector<uint32_t> Cells = std::vector<uint32_t>(kCells, kUnbuilt);
  mutable std::vector<uint32_t> Blocks = std::vector<uint32_t>(kBlocks, kUnbuilt);
  mutable std::vector<int32_t> Lists;
  static constexpr uint32_t kUnbuilt = UINT32_MAX;
  static constexpr uint32_t kOnly = uint32_t{1} << 31;
};

namespace {

int32_t SamplingFactorFor(int64_t pixels, int32_t quality) {
  if (quality < 0) {
    if (pixels < 2000) return 1;
    double f = std::nearbyint((13.0 * static_cast<double>(pixels) - 26000.0) / 148000.0 + 2.0);
    return static_cast<int32_t>(std::clamp(f, 1.0, 30.0));
  }
  return (100 - IntMin(quality, 100)) * 29 / 100 + 1;
}

class TNeuQuantLearner {
public:
  explicit TNeuQuantLearner(std::vector<TNeuron>& network)
      : net_(network), n_(static_cast<int32_t>(network.size())), freq_(network.size()), bias_(network.size()),
        radPower_(static_cast<size_t>(n_ >> 3)) {
    for (int32_t i = 0; i < n_; ++i) {
      int32_t v = static_cast<int32_t>((int64_t{i} << (kNetBiasShift + 8)) / n_);
      net_[i] = {v, v, v, 0};
      freq_[i] = kIntBias / n_;
    }
  }

  void Learn(const TBitmap& bitmap, int32_t factor) {
    const int64_t width = bitmap.Width();
    const int64_t pixels = width * bitmap.Height();
    const int64_t samples = pixels / factor;  // (P x 3) div (3 x factor)
    if (samples == 0) return;
    const int32_t alphaDecrement = 30 + (factor - 1) / 3;
    int64_t step = kLastPrime;
    for (int32_t p : kPrimes)
      if ((pixels * 3) % p != 0) {
        step = p;
        break;
      }
    const int64_t delta = std::max<int64_t>(samples / kCycles, 1);
    int32_t alpha = kInitAlpha;
    int32_t radius = (n_ >> 3) * kRadiusBias;
    int32_t rad = RadiusOf(radius);
    BuildRadPower(alpha, rad);

    int64_t position = 0;
    for (int64_t i = 1; i <= samples; ++i) {
      const uint8_t* p = bitmap.ScanLine(static_cast<int>(position / width)) + 3 * (position % width);
      int32_t b = p[0] << kNetBiasShift, g = p[1] << kNetBiasShift, r = p[2] << kNetBiasShift;
      int32_t winner = Contest(b, g, r);
      AlterSingle(alpha, winner, b, g, r);
      if (rad > 0) AlterNeighbours(rad, winner, b, g, r);
      position = (position + step) % pixels;
      if (i % delta == 0) {
        alpha -= alpha / alphaDecrement;
        radius -= radius / kRadiusDecrement;
        rad = RadiusOf(radius);
        BuildRadPower(alpha, rad);
      }
    }
  }

private:
  static int32_t RadiusOf(int32_t radius) {
    int32_t rad = radius >> kRadiusBiasShift;
    return rad <= 1 ? 0 : rad;
  }

  void BuildRadPower(int32_t alpha, int32_t rad) {
    const int64_t rr = int64_t{rad} * rad;
    for (int32_t k = 0; k < rad; ++k)
      radPower_[static_cast<size_t>(k)] = static_cast<int32_t>(alpha * (((rr - int64_t{k} * k) * kRadBias) / rr));
  }

  // The neuron nearest with bias wins; frequencies and biases follow the
  // neuron nearest without it.
  int32_t Contest(int32_t b, int32_t g, int32_t r) {
    int32_t bestDist = INT32_MAX, bestBiasDist = INT32_MAX, bestPos = 0, bestBiasPos = 0;
    for (int32_t i = 0; i < n_; ++i) {
      const TNeuron& n = net_[i];
      int32_t dist = std::abs(n[kB] - b) + std::abs(n[kG] - g) + std::abs(n[kR] - r);
      if (dist < bestDist) {
        bestDist = dist;
        bestPos = i;
      }
      int32_t biasDist = dist - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
      if (biasDist < bestBiasDist) {
        bestBiasDist = biasDist;
        bestBiasPos = i;
      }
      int32_t betaFreq = freq_[i] >> kBetaShift;
      freq_[i] -= betaFreq;
      bias_[i] += betaFreq << kGammaShift;
    }
    freq_[bestPos] += kBeta;
    bias_[bestPos] -= kBetaGamma;
    return bestBiasPos;
  }

  static void MoveToward(TNeuron& n, int64_t amount, int64_t scale, int32_t b, int32_t g, int32_t r) {
    n[kB] -= static_cast<int32_t>(amount * (n[kB] - b) / scale);
    n[kG] -= static_cast<int32_t>(amount * (n[kG] - g) / scale);
    n[kR] -= static_cast<int32_t>(amount * (n[kR] - r) / scale);
  }

  void AlterSingle(int32_t alpha, int32_t i, int32_t b, int32_t g, int32_t r) {
    MoveToward(net_[i], alpha, kInitAlpha, b, g, r);
  }

  void AlterNeighbours(int32_t rad, int32_t i, int32_t b, int32_t g, int32_t r) {
    const int32_t lo = IntMax(i - rad, -1), hi = IntMin(i + rad, n_);
    int32_t up = i + 1, down = i - 1;
    size_t k = 0;
    while (up < hi || down > lo) {
      const int64_t a = radPower_[++k];
      if (up < hi) MoveToward(net_[up++], a, kAlphaRadBias, b, g, r);
      if (down > lo) MoveToward(net_[down--], a, kAlphaRadBias, b, g, r);
    }
  }

  std::vector<TNeuron>& net_;
  int32_t n_;
  std::vector<int32_t> freq_, bias_, radPower_;
};

// Selection sort by green (the first smallest wins), then the start position
// of every green value.
void BuildGreenIndex(TNeuQuantState& state) {
  auto& net = state.Network;
  const int32_t n = static_cast<int32_t>(net.size());
  const int32_t last = n - 1;
  int32_t previous = 0, startPos = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t smallest = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (net[j][kG] < net[smallest][kG]) smallest = j;
    std::swap(net[i], net[smallest]);
    const int32_t green = net[i][kG];
    if (green != previous) {
      state.NetIndex[static_cast<size_t>(previous)] = (startPos + i) >> 1;
      for (int32_t j = previous + 1; j < green; ++j) state.NetIndex[static_cast<size_t>(j)] = i;
      previous = green;
      startPos = i;
    }
  }
  state.NetIndex[static_cast<size_t>(previous)] = (startPos + last) >> 1;
  for (int32_t j = previous + 1; j < 256; ++j) state.NetIndex[static_cast<size_t>(j)] = last;
}

}  // namespace

TNeuQuantHandle NeuQuantCreate(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap, int32_t Quality) {
  if (Bitmap.PixelFormat() != pf24bit) throw EInvalidGraphicOperation("The quantizer needs a 24-bit bitmap");
  if (ColorMap.empty()) throw EInvalidGraphicOperation("The quantizer needs at least one colour");
  TNeuQuantHandle state(new TNeuQuantState);
  state->Network.resize(ColorMap.size());
  const int64_t pixels = static_cast<int64_t>(Bitmap.Width()) * Bitmap.Height();
  state->SamplingFactor = SamplingFactorFor(pixels, Quality);

  TNeuQuantLearner(state->Network).Learn(Bitmap, state->SamplingFactor);

  for (size_t i = 0; i < state->Network.size(); ++i) {
    TNeuron& n = state->Network[i];
    for (int c = kB; c <= kR; ++c) n[c] >>= kNetBiasShift;
    n[kIndex] = static_cast<int32_t>(i);
    ColorMap[i] = TRsRGB{ClampByte(n[kB]), ClampByte(n[kG]), ClampByte(n[kR])};
  }
  BuildGreenIndex(*state);
  state->Lists.push_back(static_cast<int32_t>(state->Network.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(state->Network.size()); ++i) state->Lists.push_back(i);
  return state;
}

namespace {

// Distance of a neuron's channel to the nearest and the farthest value of lo..lo + side - 1.
int32_t NearestGap(int32_t v, int32_t lo, int32_t side) { return std::max({0, lo - v, v - (lo + side - 1)}); }
int32_t FarthestGap(int32_t v, int32_t lo, int32_t side) {
  return std::max(std::abs(v - lo), std::abs(v - (lo + side - 1)));
}

// The order in which a walk outward from sorted position start meets
// position i: start, start - 1, start + 1, start - 2...
int32_t WalkStep(int32_t i, int32_t start) { return i >= start ? 2 * (i - start) : 2 * (start - 1 - i) + 1; }

// The nearest neuron by the sum of channel distances; of equally near ones
// the first a walk outward from the green start meets (upward first), which
// is the one the search over the green-sorted network finds: its index
// before sorting, or -1 when none is nearer than 1000.
int32_t Nearest(const TNeuQuantState& state, const int32_t* candidates, int32_t count, int32_t b, int32_t g,
                int32_t r) {
  const int32_t start = state.NetIndex[static_cast<size_t>(g)];
  int32_t bestDist = 1000, best = -1, bestStep = 0;
  for (int32_t c = 0; c < count; ++c) {
    const int32_t i = candidates[c];
    const TNeuron& p = state.Network[static_cast<size_t>(i)];
    const int32_t dist = std::abs(p[kB] - b) + std::abs(p[kG] - g) + std::abs(p[kR] - r);
    if (dist > bestDist) continue;
    const int32_t step = WalkStep(i, start);
    if (dist < bestDist || (best >= 0 && step < bestStep)) {
      bestDist = dist;
      best = i;
      bestStep = step;
    }
  }
  return best < 0 ? -1 : state.Network[static_cast<size_t>(best)][kIndex];
}

// Of the list at offset from, only the neurons whose nearest distance to the
// box of the given side at lo (blue, green, red) is within the smallest
// farthest distance of any of them can win or tie for one of its colours;
// returns the entry for those. The list is read by offset because pushing
// the new one may move Lists.
uint32_t Prune(const TNeuQuantState& state, uint32_t from, const int32_t lo[3], int32_t side) {
  auto& lists = state.Lists;
  const int32_t count = lists[from];
  auto neuron = [&](int32_t c) -> const TNeuron& { return state.Network[static_cast<size_t>(lists[from + 1 + c])]; };
  int32_t reach = INT32_MAX;
  for (int32_t c = 0; c < count; ++c) {
    const TNeuron& p = neuron(c);
    reach = std::min(reach, FarthestGap(p[kB], lo[0], side) + FarthestGap(p[kG], lo[1], side) +
                                FarthestGap(p[kR], lo[2], side));
  }
  const size_t start = lists.size();
  lists.push_back(0);
  for (int32_t c = 0; c < count; ++c) {
    const TNeuron& p = neuron(c);
    if (NearestGap(p[kB], lo[0], side) + NearestGap(p[kG], lo[1], side) + NearestGap(p[kR], lo[2], side) <= reach)
      lists.push_back(lists[from + 1 + c]);
  }
  const auto kept = static_cast<int32_t>(lists.size() - start - 1);
  if (kept == 1) {
    const int32_t only = state.Network[static_cast<size_t>(lists[start + 1])][kIndex];
    lists.resize(start);
    return TNeuQuantState::kOnly | static_cast<uint32_t>(only);
  }
  lists[start] = kept;
  return static_cast<uint32_t>(start);
}

uint32_t BuildCell(const TNeuQuantState& state, size_t cell, int32_t b, int32_t g, int32_t r) {
  const size_t block = (static_cast<size_t>(r >> kBlockShift) << (2 * (8 - kBlockShift))) |
                       (static_cast<size_t>(g >> kBlockShift) << (8 - kBlockShift)) |
                       static_cast<size_t>(b >> kBlockShift);
  uint32_t entry = state.Blocks[block];
  if (entry == TNeuQuantState::kUnbuilt) {
    const int32_t lo[3] = {b >> kBlockShift << kBlockShift, g >> kBlockShift << kBlockShift,
                           r >> kBlockShift << kBlockShift};
    entry = state.Blocks[block] = Prune(state, 0, lo, 1 << kBlockShift);
  }
  if (!(entry & TNeuQuantState::kOnly)) {
    const int32_t lo[3] = {b >> kCellShift << kCellShift, g >> kCellShift << kCellShift,
                           r >> kCellShift << kCellShift};
    entry = Prune(state, entry, lo, 1 << kCellShift);
  }
  state.Cells[cell] = entry;
  return entry;
}

}  // namespace

int32_t NeuQuantColorIndex(const TNeuQuantState& State, uint32_t Packed) {
  const int32_t b = static_cast<int32_t>(Packed & 0xFF), g = static_cast<int32_t>((Packed >> 8) & 0xFF),
                r = static_cast<int32_t>((Packed >> 16) & 0xFF);
  const size_t cell = (static_cast<size_t>(r >> kCellShift) << (2 * (8 - kCellShift))) |
                      (static_cast<size_t>(g >> kCellShift) << (8 - kCellShift)) | static_cast<size_t>(b >> kCellShift);
  uint32_t entry = State.Cells[cell];
  if (entry == TNeuQuantState::kUnbuilt) entry = BuildCell(State, cell, b, g, r);
  if (entry & TNeuQuantState::kOnly) return static_cast<int32_t>(entry & ~TNeuQuantState::kOnly);
  const int32_t* list = State.Lists.data() + entry;
  return Nearest(State, list + 1, list[0], b, g, r);
}

void NeuQuantFree(TNeuQuantState* State) { delete State; }

int32_t NeuQuantSamplingFactor(const TNeuQuantState& State) { return State.SamplingFactor; }
