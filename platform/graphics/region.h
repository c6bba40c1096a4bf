#pragma once
// Pixel regions as the platform's clipping uses them: sets of pixels kept as
// horizontal bands of rows, each band a sorted list of disjoint column spans
// (a rectangle list in bands). Pure integer code, exact on every pixel.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"

// Columns Left..Right-1.
struct TSpan {
  int32_t Left = 0, Right = 0;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};

class TRegion {
public:
  TRegion() = default;  // empty
  explicit TRegion(const TRect& Rect);

  // The polygon's inside by the even-odd rule, limited to Limit. A pixel is
  // inside when its top-left corner is, counting an edge's left and top side
  // in and its right and bottom side out, so the polygon of a rectangle's
  // corners covers exactly that rectangle's pixels. Fewer than 3 points give
  // an empty region.
  static TRegion FromPolygon(std::span<const TPoint> Points, const TRect& Limit);

  bool IsEmpty() const { return bands_.empty(); }
  TRect Bounds() const;
  bool Contains(int32_t X, int32_t Y) const;
  // The spans of row Y, left to right; empty outside the region.
  std::span<const TSpan> RowSpans(int32_t Y) const;

  TRegion Intersect(const TRegion& Other) const;
  TRegion Subtract(const TRegion& Other) const;

  friend bool operator==(const TRegion&, const TRegion&) = default;

private:
  struct Band {
    int32_t Top = 0, Bottom = 0;
    std::vector<TSpan> Spans;
    friend bool operator==(const Band&, const Band&) = default;
  };
  template <class Keep>
  TRegion Combine(const TRegion& Other, Keep keep) const;
  // Appends rows Top..Bottom-1, joining them to the last band when it has the same spans.
  void AppendBand(int32_t Top, int32_t Bottom, std::vector<TSpan>&& Spans);

  std::vector<Band> bands_;
};
