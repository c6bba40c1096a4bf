/*
 * Maps pixels to palette indexes, optionally spreading the colour error of each pixel over its
 * neighbours. Quantize and EndRow share a column and a direction, so pixels must come in scan
 * order with EndRow after each row. The diffusing version keeps its pending errors in a ring of
 * rows, one per kernel row, and the named ditherers differ only in the kernel and divisor they
 * pass to it.
 */
#include "formats/gifpicture/gifdither.h"

#include <algorithm>
#include <array>
#include <cstdlib>

int TDitherEngine::Quantize(uint8_t red, uint8_t green, uint8_t blue) {
  int index = lookup_.Match(red, green, blue);
  Advance();
  return index;
}

void TDitherEngine::EndRow() {
  direction_ = -direction_;
  // The finished row left the column one step outside: with width 5 it is 5 after a forward row
  // and restarts at 4, then -1 after the backward row and restarts at 0.
  column_ = direction_ == 1 ? 0 : width_ - 1;
}

TErrorDiffusionDitherer::TErrorDiffusionDitherer(int width, TColorLookup& lookup, int divisor,
                                                 std::span<const TDitherTap> taps)
    : TDitherEngine(width, lookup), divisor_(divisor), taps_(taps.begin(), taps.end()) {
  for (const TDitherTap& t : taps_) {
    rows_ = std::max(rows_, t.row + 1);
    pad_ = std::max(pad_, std::abs(t.offset));
  }
  // Padding on both sides lets a tap at the row's edge write without a bounds check; what lands
  // there is never read and is cleared with the row. Floyd-Steinberg at width 10 has pad 1, so 12
  // cells a row.
  stride_ = static_cast<size_t>(std::max(width, 0)) + 2 * static_cast<size_t>(pad_);
  errors_.assign(static_cast<size_t>(rows_) * stride_ * 3, 0);
}

int TErrorDiffusionDitherer::Quantize(uint8_t red, uint8_t green, uint8_t blue) {
  const int x = column_;
  const int32_t* carried = Cell(0, x);
  const int half = divisor_ / 2;
  std::array<int, 3> input{red, green, blue};
  // The sums are still multiplied by the divisor, so they are divided here, once, which loses less
  // than rounding each share. With divisor 16 a sum of 70 adds (70 + 8) / 16 = 4.
  for (int c = 0; c < 3; ++c) input[c] = std::clamp(input[c] + (carried[c] + half) / divisor_, 0, 255);
  uint8_t r = static_cast<uint8_t>(input[0]), g = static_cast<uint8_t>(input[1]), b = static_cast<uint8_t>(input[2]);
  // Match also replaces r, g and b with the colour it chose, which the error below relies on.
  const int index = lookup_.Match(r, g, b);
  const std::array<int, 3> error{input[0] - r, input[1] - g, input[2] - b};
  if (error[0] != 0 || error[1] != 0 || error[2] != 0) {
    for (const TDitherTap& t : taps_) {
      // Offsets are mirrored on backward rows, so a positive one still points to pixels not yet
      // visited.
      int32_t* cell = Cell(t.row, x + t.offset * direction_);
      for (int c = 0; c < 3; ++c) cell[c] += error[c] * t.weight;
    }
  }
  Advance();
  return index;
}

void TErrorDiffusionDitherer::EndRow() {
  // The finished row's slot, cleared, becomes the last row of the kernel.
  std::fill_n(Cell(0, -pad_), stride_ * 3, 0);
  // Advancing the ring turns the sums gathered for the row below into the current row's without
  // moving them.
  first_ = (first_ + 1) % rows_;
  TDitherEngine::EndRow();
}

namespace {

// In each kernel here the weights add up to the divisor its ditherer passes (7 + 3 + 5 + 1 = 16),
// so the error is handed on whole except at the edges. Change one only together with the other.
constexpr TDitherTap kFloydSteinberg[] = {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}};

constexpr TDitherTap kStucki[] = {{0, 1, 8}, {0, 2, 4},                                          //
                                  {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},        //
                                  {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}};

constexpr TDitherTap kSierra[] = {{0, 1, 5}, {0, 2, 3},                                    //
                                  {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},  //
                                  {2, -1, 2}, {2, 0, 3}, {2, 1, 2}};

constexpr TDitherTap kJarvisJudiceNinke[] = {{0, 1, 7}, {0, 2, 5},                                    //
                                             {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},  //
                                             {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}};

// Reaches three rows down and three columns sideways, so it needs four ring rows and a pad of 3.
constexpr TDitherTap kStevensonArce[] = {{0, 2, 32},                                         //
                                         {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16},  //
                                         {2, -2, 12}, {2, 0, 26}, {2, 2, 12},               //
                                         {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}};

constexpr TDitherTap kBurkes[] = {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}};

}  // namespace

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup& lookup)
    : TErrorDiffusionDitherer(width, lookup, 16, kFloydSteinberg) {}
TStuckiDitherer::TStuckiDitherer(int width, TColorLookup& lookup) : TErrorDiffusionDitherer(width, lookup, 42, kStucki) {}
TSierraDitherer::TSierraDitherer(int width, TColorLookup& lookup) : TErrorDiffusionDitherer(width, lookup, 32, kSierra) {}
TJaJuNiDitherer::TJaJuNiDitherer(int width, TColorLookup& lookup)
    : TErrorDiffusionDitherer(width, lookup, 48, kJarvisJudiceNinke) {}
TSteveArcheDitherer::TSteveArcheDitherer(int width, TColorLookup& lookup)
    : TErrorDiffusionDitherer(width, lookup, 200, kStevensonArce) {}
TBurkesDitherer::TBurkesDitherer(int width, TColorLookup& lookup) : TErrorDiffusionDitherer(width, lookup, 32, kBurkes) {}

std::unique_ptr<TDitherEngine> CreateDitherer(TDitherKind kind, int width, TColorLookup& lookup) {
  // The result keeps a reference to lookup, which must outlive it.
  switch (kind) {
    case dkNearest: return std::make_unique<TDitherEngine>(width, lookup);
    case dkFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
    case dkStucki: return std::make_unique<TStuckiDitherer>(width, lookup);
    case dkSierra: return std::make_unique<TSierraDitherer>(width, lookup);
    case dkJarvisJudiceNinke: return std::make_unique<TJaJuNiDitherer>(width, lookup);
    case dkStevensonArce: return std::make_unique<TSteveArcheDitherer>(width, lookup);
    case dkBurkes: return std::make_unique<TBurkesDitherer>(width, lookup);
  }
  return nullptr;
}
