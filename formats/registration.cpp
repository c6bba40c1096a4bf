#include "formats/registration.h"

#include "formats/bmp.h"
#include "formats/giflzw.h"
#include "formats/jpegimage.h"
#include "imaging/base/ioparams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

void RegisterImageFormats() {
  TBitmap::SetStreamHooks(LoadBitmapFromBmpStream, SaveBitmapToBmpStream);
  auto bitmap = [] { return std::make_unique<TBitmap>(); };
  auto jpeg = [] { return std::make_unique<TJPEGImage>(); };
  TPicture::RegisterFileFormat("bmp", "Bitmaps", bitmap);
  TPicture::RegisterFileFormat("jpg", "JPEG Image File", jpeg);
  TPicture::RegisterFileFormat("jpeg", "JPEG Image File", jpeg);
  GifLzwDecodeHook = GifLzwDecode;
  GifLzwEncodeHook = GifLzwEncode;
}
