// GIF for imgprobe: the coder goes into the hooks first, as the programs do.

#include <cstdio>
#include <filesystem>

#include "formats/gifcodec.h"
#include "formats/giflzw.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

void InstallGifCoder() {
  GifLzwDecodeHook = GifLzwDecode;
  GifLzwEncodeHook = GifLzwEncode;
}

void PrintColor(const char* name, const TRsRGB& c) { std::printf("%s=%02X%02X%02X\n", name, c.r, c.g, c.b); }

void ReadGif(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  InstallGifCoder();
  int32_t count = 0;
  GifReadFile(file, bitmap, count, params, progress);
  std::printf("GifFrameCount=%d\nGifPictureIndex=%d\nGifXPosition=%d\nGifYPosition=%d\n", count,
              params.GifPictureIndex, params.GifXPosition, params.GifYPosition);
  std::printf("GifScreenWidth=%d\nGifScreenHeight=%d\nGifAspect=%d\n", params.GifScreenWidth, params.GifScreenHeight,
              params.GifAspect);
  PrintColor("GifTransparentColor", params.GifTransparentColor);
  PrintColor("GifBackgroundColor", params.GifBackgroundColor);
}

void WriteGif(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  InstallGifCoder();
  try {
    GifWriteFile(file, bitmap, params, progress);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw;
  }
}

const ProbeRegistrar registrar(ProbeCodec{{"gif"}, ReadGif, WriteGif});

}  // namespace
