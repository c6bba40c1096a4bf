// GIF and TIFF streams from anywhere through the multi-frame loader into a
// multi-image view: a load fills the view or raises EInvalidGraphic, the
// loader keeps one parameter record per item numbered by its place, and a
// whole load gives as many items as the file's reader finds frames. The view
// is a window: the widget application is made once on the offscreen
// platform, and the codecs are registered as the programs register them.

#include <QApplication>
#include <cstdint>

#include "formats/gifcodec.h"
#include "formats/registration.h"
#include "formats/tiff.h"
#include "fuzz/fuzzapplication.h"
#include "fuzz/fuzzsupport.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"

namespace {

template <class Reader, class Load>
void CheckLoad(const uint8_t* data, size_t size, Load&& load) {
  TRasterMView view(nullptr);
  TRasterMIO io(nullptr);
  io.SetAttachedMView(&view);
  fuzz::InputStream stream(data, size);
  const bool loaded = fuzz::Reads([&] { load(io, stream); });
  if (io.ItemParamsCount() != view.ImageCount()) __builtin_trap();
  for (int32_t i = 0; i < io.ItemParamsCount(); ++i)
    if (io.ItemParams(i)->GifPictureIndex != i || io.ItemParams(i)->TiffImageIndex != i) __builtin_trap();
  if (!loaded) return;
  stream.SetPosition(0);
  if (view.ImageCount() != Reader(stream).Count()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::EnsureApplication<QApplication>()) RegisterImageFormats();
  CheckLoad<TGifFrameReader>(data, size, [](TRasterMIO& io, TStream& s) { io.LoadGIFStream(s); });
  CheckLoad<TTiffPageReader>(data, size, [](TRasterMIO& io, TStream& s) { io.LoadTIFFStream(s); });
  return 0;
}
