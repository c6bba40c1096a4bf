/*
 * Reduces a 24-bit bitmap to at most 256 colours by splitting boxes in a 5-bit-per-channel colour
 * cube. One pass over the pixels fills the histogram, then the box with the largest weight is
 * split until enough boxes exist or none can be split. The final boxes are written into an inverse
 * table from cell to box number, and a second pass over the pixels averages the real colours of
 * each box into the palette. After that a look-up only reads the table.
 */
#include "formats/stdquant.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int kCells = 32;  // 5 bits per channel
constexpr int kHistogramSize = kCells * kCells * kCells;
constexpr int kMaxBoxes = 256;
enum { kRed = 0, kGreen = 1, kBlue = 2 };

// Channels are 0 to 31, so the result runs from 0 to 31 * 1024 + 31 * 32 + 31 = 32767, the last
// histogram cell.
int CellOf(int red, int green, int blue) { return red * 1024 + green * 32 + blue; }
// Keeps the top five bits of each byte, with red in bits 16 to 23. 0xFF8000 gives 31, 16, 0 and so
// cell 32256.
int CellOfPacked(uint32_t packed) {
  return CellOf(static_cast<int>((packed >> 19) & 31), static_cast<int>((packed >> 11) & 31),
                static_cast<int>((packed >> 3) & 31));
}

// A half-open range of cells per channel with the pixel counts inside it. Each channel's Freq must
// add up to Count, since splitting and the statistics rely on both.
struct TBox {
  double Weight = 0;
  double Mean[3] = {};  // in 5-bit units, red first
  int64_t Count = 0;
  int32_t Freq[3][kCells] = {};  // marginal histograms, red, green, blue
  int32_t Low[3] = {};
  int32_t High[3] = {};  // exclusive
};

// Visits every histogram cell inside the box's bounds.
template <typename Visit>
void ForEachCell(const TBox& box, Visit visit) {
  for (int r = box.Low[kRed]; r < box.High[kRed]; ++r)
    for (int g = box.Low[kGreen]; g < box.High[kGreen]; ++g)
      for (int b = box.Low[kBlue]; b < box.High[kBlue]; ++b) visit(r, g, b, CellOf(r, g, b));
}

// Mean per channel and the summed squared deviation over the whole image's pixel count.
void ComputeStatistics(TBox& box, int64_t pixelCount) {
  double weight = 0;
  for (int c = 0; c < 3; ++c) {
    double sum = 0, squares = 0;
    for (int j = box.Low[c]; j < box.High[c]; ++j) {
      sum += static_cast<double>(j) * box.Freq[c][j];
      squares += static_cast<double>(j) * j * box.Freq[c][j];
    }
    double count = static_cast<double>(box.Count);
    box.Mean[c] = box.Count > 0 ? sum / count : 0;
    // Sum of squares less mean squared times count is the summed squared deviation. One pixel at
    // 10 and one at 20 give 500 - 225 * 2 = 50.
    weight += squares - box.Mean[c] * box.Mean[c] * count;
  }
  box.Weight = pixelCount > 0 ? weight / static_cast<double>(pixelCount) : 0;
}

// Trims empty slices off both ends of each channel, going by Freq alone. The bounds checks stop an
// empty box at Low equal to High.
void ShrinkToContents(TBox& box) {
  for (int c = 0; c < 3; ++c) {
    while (box.Low[c] < box.High[c] && box.Freq[c][box.Low[c]] == 0) ++box.Low[c];
    while (box.High[c] > box.Low[c] && box.Freq[c][box.High[c] - 1] == 0) --box.High[c];
  }
}

class TBoxSplitter {
public:
  TBoxSplitter(const std::vector<int32_t>& histogram, int64_t pixelCount)
      : histogram_(histogram), pixelCount_(pixelCount) {}

  // On success the box keeps the left half and Right receives the other one;
  // on failure the box's weight becomes 0.
  bool Split(TBox& box, TBox& right) const {
    bool found = false;
    double bestScore = 0;
    TBox bestLeft, bestRight;
    for (int c = kRed; c <= kBlue; ++c) {
      TBox left, rest;
      if (!TryChannel(box, c, left, rest)) continue;
      double score = left.Weight + rest.Weight;
      // The split that leaves the least total weight wins. On a tie the earlier channel stays, red
      // before green before blue.
      if (!found || score < bestScore) {
        found = true;
        bestScore = score;
        bestLeft = left;
        bestRight = rest;
      }
    }
    if (!found) {
      box.Weight = 0;
      return false;
    }
    // Written only now, because every channel's attempt reads the unsplit box.
    box = bestLeft;
    right = bestRight;
    return true;
  }

private:
  bool TryChannel(const TBox& box, int c, TBox& left, TBox& right) const {
    const int32_t lo = box.Low[c], hi = box.High[c];
    // A channel one cell wide has nothing to divide.
    if (hi <= lo + 1) return false;
    const double mean = box.Mean[c];
    // Cuts are tried only from halfway between the low bound and the mean to halfway between the
    // mean and the high bound. With bounds 0 and 32 and a mean of 10 that is cells 5 to 21.
    const int32_t start = static_cast<int32_t>(std::nearbyint((lo + mean) / 2));
    // The count reaches the whole before the exclusive bound; never look past it.
    const int32_t stop = std::min(static_cast<int32_t>(std::nearbyint((mean + hi) / 2)), hi - 1);
    const int32_t* h = box.Freq[c];
    const double count = static_cast<double>(box.Count);

    int64_t below = 0;
    for (int32_t j = lo; j < start; ++j) below += h[j];
    double tail = 0, best = -1;
    int32_t cut = -1;
    int64_t leftCount = box.Count;
    for (int32_t e = start; e <= stop; ++e) {
      below += h[e];
      // With every pixel on the left, the division below would be by zero.
      if (below == box.Count) break;
      tail += static_cast<double>(h[e]) * e / count;
      double score = static_cast<double>(below) / static_cast<double>(box.Count - below) * (mean - tail) * (mean - tail);
      if (score > best) {
        best = score;
        cut = e;
        leftCount = below;
      }
    }
    if (cut < 0 || leftCount == 0 || leftCount == box.Count) return false;

    left = box;
    // The cut cell goes to the left half: a cut at 8 in the range 0 to 32 gives 0 to 9 and 9 to
    // 32, upper bounds exclusive.
    left.High[c] = cut + 1;
    left.Count = leftCount;
    right = box;
    right.Low[c] = cut + 1;
    right.Count = box.Count - leftCount;
    // Right still holds the parent's counts. Visiting the left cells once adds them to left and
    // takes them from right, so right's own cells need no visit. The left bounds must be set
    // before this.
    std::memset(left.Freq, 0, sizeof left.Freq);
    ForEachCell(left, [&](int r, int g, int b, int cell) {
      int32_t v = histogram_[cell];
      left.Freq[kRed][r] += v;
      left.Freq[kGreen][g] += v;
      left.Freq[kBlue][b] += v;
      right.Freq[kRed][r] -= v;
      right.Freq[kGreen][g] -= v;
      right.Freq[kBlue][b] -= v;
    });
    ShrinkToContents(left);
    ShrinkToContents(right);
    ComputeStatistics(left, pixelCount_);
    ComputeStatistics(right, pixelCount_);
    return true;
  }

  const std::vector<int32_t>& histogram_;
  int64_t pixelCount_;
};

// The box with the largest weight above 0 (the first of equals), or -1.
int HeaviestBox(const std::vector<TBox>& boxes, int count) {
  int heaviest = -1;
  // Starting from 0 passes over boxes of no spread and those Split has given up on, so the
  // splitting loop cannot pick a failed box again.
  double best = 0;
  for (int k = 0; k < count; ++k)
    if (boxes[k].Weight > best) {
      best = boxes[k].Weight;
      heaviest = k;
    }
  return heaviest;
}

}  // namespace

struct TStdQuantState {
  std::vector<int32_t> Histogram = std::vector<int32_t>(kHistogramSize);
  // One byte per cell is enough because there are at most 256 boxes.
  std::vector<uint8_t> Inverse = std::vector<uint8_t>(kHistogramSize);
  int32_t BoxCount = 0;
};

namespace {

// Fills the histogram and the first box's Freq in one pass. Its bounds and Count are left to the
// caller, which must set them before computing statistics.
void CountPixels(const TBitmap& bitmap, std::vector<int32_t>& histogram, TBox& first) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
      int b = p[0] >> 3, g = p[1] >> 3, r = p[2] >> 3;
      ++histogram[CellOf(r, g, b)];
      ++first.Freq[kRed][r];
      ++first.Freq[kGreen][g];
      ++first.Freq[kBlue][b];
    }
  }
}

// Each entry is the mean of the real pixels its box holds, so a colour alone
// in its box comes back exactly (white stays 255).
void FillPalette(const TBitmap& bitmap, const TStdQuantState& state, std::vector<TRsRGB>& colorMap) {
  struct Sum { int64_t b = 0, g = 0, r = 0, n = 0; };
  std::vector<Sum> sums(static_cast<size_t>(state.BoxCount));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
      // Needs the finished inverse table, as it decides which box each pixel counts towards.
      Sum& s = sums[state.Inverse[CellOf(p[2] >> 3, p[1] >> 3, p[0] >> 3)]];
      s.b += p[0];
      s.g += p[1];
      s.r += p[2];
      ++s.n;
    }
  }
  auto mean = [](int64_t sum, int64_t n) {
    return static_cast<uint8_t>(std::nearbyint(static_cast<double>(sum) / static_cast<double>(n)));
  };
  for (int k = 0; k < state.BoxCount; ++k) {
    const Sum& s = sums[static_cast<size_t>(k)];
    // A box without pixels, as an empty bitmap gives, becomes black instead of dividing by zero.
    colorMap[static_cast<size_t>(k)] = s.n > 0 ? TRsRGB{mean(s.b, s.n), mean(s.g, s.n), mean(s.r, s.n)} : TRsRGB{};
  }
}

}  // namespace

TStdQuantHandle StdQuantCreate(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap) {
  if (Bitmap.PixelFormat() != pf24bit) throw EInvalidGraphicOperation("The quantizer needs a 24-bit bitmap");
  TStdQuantHandle state(new TStdQuantState);
  const int wanted = static_cast<int>(std::min<size_t>(ColorMap.size(), kMaxBoxes));
  if (wanted == 0) return state;
  const int64_t pixelCount = static_cast<int64_t>(Bitmap.Width()) * Bitmap.Height();

  // Allocated at full size up front, so the references to boxes held below stay valid while new
  // ones are made.
  std::vector<TBox> boxes(static_cast<size_t>(wanted));
  TBox& first = boxes[0];
  CountPixels(Bitmap, state->Histogram, first);
  for (int c = 0; c < 3; ++c) first.High[c] = kCells;
  first.Count = pixelCount;
  ComputeStatistics(first, pixelCount);

  TBoxSplitter splitter(state->Histogram, pixelCount);
  int made = 1;
  // Each round either adds a box or sets one box's weight to 0, so the loop ends even when the
  // image has fewer colours than wanted.
  while (made < wanted) {
    int heaviest = HeaviestBox(boxes, made);
    if (heaviest < 0) break;
    if (splitter.Split(boxes[static_cast<size_t>(heaviest)], boxes[static_cast<size_t>(made)])) ++made;
  }
  // FillPalette sizes its sums by this count, so it is set first.
  state->BoxCount = made;

  // Boxes do not overlap, so no cell is written twice. Cells trimmed out of every box keep the
  // table's initial 0.
  for (int k = 0; k < made; ++k)
    ForEachCell(boxes[static_cast<size_t>(k)], [&](int, int, int, int cell) {
      state->Inverse[static_cast<size_t>(cell)] = static_cast<uint8_t>(k);
    });
  FillPalette(Bitmap, *state, ColorMap);
  return state;
}

int32_t StdQuantColorIndex(const TStdQuantState& State, uint32_t Packed) { return State.Inverse[CellOfPacked(Packed)]; }

void StdQuantFree(TStdQuantState* State) { delete State; }

int32_t StdQuantBoxCount(const TStdQuantState& State) { return State.BoxCount; }
