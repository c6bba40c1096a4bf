#pragma once
// Geometry for metafile playback: curves flattened to points, several rings
// as one even-odd polygon, and the rows of a nonzero-winding fill.

#include <functional>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/gui/metafile/metafileheader.h"

// The cubic Bezier curve from P0 through the controls P1, P2 to P3, as
// points after P0, in steps of a few units of the space it is given in.
std::vector<TMfPoint> FlattenBezier(TMfPoint P0, TMfPoint P1, TMfPoint P2, TMfPoint P3);

// The ellipse inscribed in the box (A, B) as Count points, clockwise on the
// screen from the right end.
std::vector<TMfPoint> EllipsePoints(TMfPoint A, TMfPoint B, int Count);
// A rectangle with its corners rounded by ellipses of the given size.
std::vector<TMfPoint> RoundRectPoints(TMfPoint A, TMfPoint B, TMfPoint Corner, int CornerCount);

// The rings joined into one point list whose even-odd inside is theirs: after
// each ring the outline goes back to the first ring's start along the path it
// came, so the joining edges cancel.
std::vector<TPoint> JoinRings(std::span<const std::vector<TPoint>> Rings);

// Calls Fill(Y, Left, Right) for the runs of the rings' nonzero-winding
// inside within Limit, with the pixel rule of the even-odd converter: a pixel
// is inside when its top-left corner is.
void NonzeroSpans(std::span<const std::vector<TPoint>> Rings, const TRect& Limit,
                  const std::function<void(int32_t, int32_t, int32_t)>& Fill);
