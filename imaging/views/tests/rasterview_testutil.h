#pragma once
// Helpers for the view tests: a shown host window holding a TRasterView,
// bitmaps made in code, and reading back the view's surface.

#include "imaging/views/rasterview.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/controltestutil.h"

namespace viewtest {

using controltest::Solid;
using controltest::ToColor;

inline void Fill(TBitmap& Bitmap, int Width, int Height, TColor Color) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  Bitmap.Canvas().Brush().SetColor(Color);
  Bitmap.Canvas().FillRect(TRect{0, 0, Width, Height});
}

// A view in a shown window.
template <class View = TRasterView>
using Fixture = controltest::ShownControl<View>;

}  // namespace viewtest
