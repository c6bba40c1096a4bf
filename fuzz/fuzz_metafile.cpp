// Metafiles from anywhere: a load takes the data or raises EInvalidGraphic,
// and a picture it takes plays onto small bitmaps, whole and cut by the
// bitmap's edges, without a fault. Text needs the GUI application, made once
// on the offscreen platform.

#include <QGuiApplication>
#include <cstdint>

#include "fuzz/fuzzapplication.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/metafile/metafile.h"

// Qt's font database keeps fontconfig patterns for every family a file
// names and never frees them; those leaks are not the player's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication<QGuiApplication>();
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  TMetafile picture;
  try {
    picture.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (picture.Width() < 0 || picture.Height() < 0) std::abort();
  TBitmap bitmap;
  bitmap.SetSize(48, 32);
  picture.Draw(bitmap.Canvas(), TRect{0, 0, 48, 32});
  picture.Draw(bitmap.Canvas(), TRect{-20, 5, 70, 21});
  return 0;
}
