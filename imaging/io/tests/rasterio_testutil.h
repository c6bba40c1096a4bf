#pragma once
// Helpers of the TRasterIO tests: a view that records what the component asks
// of it, images made by the reference tools, and pixel comparison.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/registration.h"
#include "formats/tests/bmp_testutil.h"
#include "imaging/views/rsview.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace rasteriotest {

using bmptest::BitmapImage;
using bmptest::DifferingPixels;
using testsupport::Quote;

// A view with a bitmap of its own that counts layouts, image changes and
// resolutions handed to it.
class TRecordingView : public TRsView {
public:
  explicit TRecordingView(TComponent* AOwner = nullptr) : TRsView(AOwner) {}
  TBitmap* GetBitmap() override { return bitmap_.get(); }
  void Update() override { ++updates; }
  void ImageChange() override { ++imageChanges; }
  void SetDpi(int32_t X, int32_t Y) override {
    ++dpiCalls;
    TRsView::SetDpi(X, Y);
  }
  // Replaces the bitmap object, as a multi-image view does on selection.
  void ReplaceBitmap() {
    bitmap_ = std::make_unique<TBitmap>();
    NotifyChange();
  }

  int updates = 0, imageChanges = 0, dpiCalls = 0;

private:
  std::unique_ptr<TBitmap> bitmap_ = std::make_unique<TBitmap>();
};

inline double Psnr(const testsupport::Image& a, const testsupport::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 0;
  double squares = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
    squares += d * d;
  }
  const double mse = squares / static_cast<double>(a.rgb.size());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A 97x61 picture (odd, so rows need padding) with many colours, made by ImageMagick.
inline std::string MakeSource(const testsupport::TempDir& dir) {
  const std::string file = dir.File("src.png");
  testsupport::MustRun("/usr/bin/convert -seed 7 -size 97x61 plasma:fractal -depth 8 " + Quote(file));
  return file;
}

// An icon (Type 1) or cursor (Type 2) file of one 16x16 image whose header
// gives Bits bits a pixel and no colour count; the image data is zeros.
inline std::string IconFile(uint8_t Type, uint8_t Bits) {
  std::string file("\0\0\0\0\1\0", 6);
  file[2] = static_cast<char>(Type);
  const char entry[16] = {16, 0, 0, 0, 1, 0, 0, 0, 0x68, 0, 0, 0, 22, 0, 0, 0};
  file.append(entry, 16);
  std::string header(40, '\0');
  header[0] = 40, header[4] = 16, header[8] = 32, header[12] = 1, header[14] = static_cast<char>(Bits);
  return file + header + std::string(64, '\0');
}

// The codecs' registrations (the GIF coder in the hooks), as each main makes them.
inline void RegisterFormatsOnce() {
  static const bool done = (RegisterImageFormats(), true);
  (void)done;
}

// The whole message chain of a failure: its text, then the failure it was
// raised for, and so on, each on a line.
inline std::string MessageChain(const std::exception& e) {
  std::string text = e.what();
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    text += "\n" + MessageChain(cause);
  }
  return text;
}

}  // namespace rasteriotest
