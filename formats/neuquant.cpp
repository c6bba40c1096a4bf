/*
 * Learns a palette from a bitmap and builds the look-up that goes with it. NeuQuantCreate picks a
 * sampling factor and lets TNeuQuantLearner pull a grey ramp of neurons toward sampled pixels, in
 * place. It then drops the fraction bits, writes the palette and sorts the neurons by green, the
 * order the look-up's walk relies on. Palette entries stay in learning order, so each neuron
 * carries its index through the sort.
 */
#include "formats/neuquant.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "formats/neuquantlookup.h"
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

struct TNeuQuantState {
  int32_t SamplingFactor = 1;
  // Filled last by NeuQuantCreate, so every handle it returns has one and NeuQuantLookupOf may
  // dereference it.
  std::optional<TNeuQuantLookup> Lookup;
};

namespace {

// Pixels per sample, 1 to 30. A negative quality makes it grow with the picture: 150000 pixels
// give 13 + 2 = 15. Otherwise higher quality samples more: 100 and above give 1, 50 gives 14 + 1 =
// 15, 0 gives 30.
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
  // The network belongs to the caller, must outlive the learner and must not be empty, since n_
  // divides here. In a network of 256, neuron 16 starts at 16 * 4096 / 256 = 256, grey level 16
  // with its fraction bits.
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
    // Fewer pixels than the factor leave the grey ramp as the result; an empty bitmap stops here
    // too, before the modulo by pixels.
    if (samples == 0) return;
    const int32_t alphaDecrement = 30 + (factor - 1) / 3;
    // Samples are taken in strides to spread them over the picture. A prime that does not divide
    // the pixel count reaches every pixel before repeating one: with 10 pixels, 499 visits 0, 9, 8
    // and so on.
    int64_t step = kLastPrime;
    for (int32_t p : kPrimes)
      if ((pixels * 3) % p != 0) {
        step = p;
        break;
      }
    // 100000 samples give 1000, so alpha and radius shrink 100 times; below 200 samples they
    // shrink after each one.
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
  // A radius of 1 reaches no neighbour, as the bounds in AlterNeighbours are exclusive, so it
  // counts as 0.
  static int32_t RadiusOf(int32_t radius) {
    int32_t rad = radius >> kRadiusBiasShift;
    return rad <= 1 ? 0 : rad;
  }

  // Weights fall with the square of the distance k: for rad 32 and k 16, alpha is multiplied by
  // 768 * 256 / 1024 = 192 rather than 256. With rad 0 the loop does not run, so nothing divides
  // by rr.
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
      // Bias has 16 fraction bits and distance 4, hence the shift by 12. Being nearest once costs
      // 65536 of bias, which adds 16, one colour level, to the neuron's later biased distances, so
      // frequent winners give way to others.
      int32_t biasDist = dist - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
      if (biasDist < bestBiasDist) {
        bestBiasDist = biasDist;
        bestBiasPos = i;
      }
      // A frequency below 1024 shifts to 0 here, so it neither decays nor adds bias.
      int32_t betaFreq = freq_[i] >> kBetaShift;
      freq_[i] -= betaFreq;
      bias_[i] += betaFreq << kGammaShift;
    }
    freq_[bestPos] += kBeta;
    bias_[bestPos] -= kBetaGamma;
    return bestBiasPos;
  }

  // Closes amount / scale of the gap in each channel. As amount never exceeds scale, a channel
  // cannot overshoot and stays within 0..4095, so its byte value later fits 0..255. At the initial
  // alpha the winner lands exactly on the sample.
  static void MoveToward(TNeuron& n, int64_t amount, int64_t scale, int32_t b, int32_t g, int32_t r) {
    n[kB] -= static_cast<int32_t>(amount * (n[kB] - b) / scale);
    n[kG] -= static_cast<int32_t>(amount * (n[kG] - g) / scale);
    n[kR] -= static_cast<int32_t>(amount * (n[kR] - r) / scale);
  }

  void AlterSingle(int32_t alpha, int32_t i, int32_t b, int32_t g, int32_t r) {
    MoveToward(net_[i], alpha, kInitAlpha, b, g, r);
  }

  void AlterNeighbours(int32_t rad, int32_t i, int32_t b, int32_t g, int32_t r) {
    // Both bounds are exclusive. Weights are read from entry 1 on, since distance 0 is the winner,
    // already moved by AlterSingle; the last entry read is at most rad - 1.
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
std::array<int32_t, 256> SortByGreen(std::vector<TNeuron>& net) {
  std::array<int32_t, 256> start{};
  const int32_t n = static_cast<int32_t>(net.size());
  const int32_t last = n - 1;
  int32_t previous = 0, startPos = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t smallest = i;
    for (int32_t j = i + 1; j < n; ++j)
      if (net[j][kG] < net[smallest][kG]) smallest = j;
    // Swapping can reorder equal greens, and the look-up settles ties by position, so a different
    // sort could change which palette entry wins.
    std::swap(net[i], net[smallest]);
    const int32_t green = net[i][kG];
    // Greens 10, 10, 10, 20 give start[10] = (0 + 3) >> 1 = 1 and 3 for everything from 11 up,
    // while 0..9 get 0.
    if (green != previous) {
      start[static_cast<size_t>(previous)] = (startPos + i) >> 1;
      for (int32_t j = previous + 1; j < green; ++j) start[static_cast<size_t>(j)] = i;
      previous = green;
      startPos = i;
    }
  }
  start[static_cast<size_t>(previous)] = (startPos + last) >> 1;
  for (int32_t j = previous + 1; j < 256; ++j) start[static_cast<size_t>(j)] = last;
  return start;
}

}  // namespace

TNeuQuantHandle NeuQuantCreate(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap, int32_t Quality) {
  if (Bitmap.PixelFormat() != pf24bit) throw EInvalidGraphicOperation("The quantizer needs a 24-bit bitmap");
  if (ColorMap.empty()) throw EInvalidGraphicOperation("The quantizer needs at least one colour");
  TNeuQuantHandle state(new TNeuQuantState);
  std::vector<TNeuron> network(ColorMap.size());
  const int64_t pixels = static_cast<int64_t>(Bitmap.Width()) * Bitmap.Height();
  state->SamplingFactor = SamplingFactorFor(pixels, Quality);

  TNeuQuantLearner(network).Learn(Bitmap, state->SamplingFactor);

  for (size_t i = 0; i < network.size(); ++i) {
    TNeuron& n = network[i];
    for (int c = kB; c <= kR; ++c) n[c] >>= kNetBiasShift;
    // Must be set before SortByGreen, after which a neuron's position no longer matches its
    // ColorMap entry.
    n[kIndex] = static_cast<int32_t>(i);
    ColorMap[i] = TRsRGB{ClampByte(n[kB]), ClampByte(n[kG]), ClampByte(n[kR])};
  }
  const std::array<int32_t, 256> start = SortByGreen(network);
  state->Lookup.emplace(std::move(network), start);
  return state;
}

const TNeuQuantLookup& NeuQuantLookupOf(const TNeuQuantState& State) { return *State.Lookup; }

// The delete has to stand here, where the state's type is complete; the header only declares it.
void NeuQuantFree(TNeuQuantState* State) { delete State; }

int32_t NeuQuantSamplingFactor(const TNeuQuantState& State) { return State.SamplingFactor; }
