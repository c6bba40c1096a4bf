/*
 * Walks the image format table and hands its entries to the platform: MIME types by extension,
 * picture classes by extension and clipboard format. It also sets the stream hooks of bitmaps and
 * icons and the two GIF LZW hooks.
 */
#include "formats/registration.h"

#include "formats/bmp.h"
#include "formats/giflzw.h"
#include "formats/ico.h"
#include "formats/imageformats.h"
#include "formats/ioparams.h"
#include "platform/core/mimeapps.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/icon.h"

void RegisterImageMimeTypes() {
  for (const TImageFormat& format : ImageFormats())
    if (format.MimeType)
      for (const char* extension : format.Extensions) RegisterMimeType(extension, format.MimeType);
}

void RegisterImageFormats() {
  RegisterImageMimeTypes();
  TBitmap::SetStreamHooks(LoadBitmapFromBmpStream, SaveBitmapToBmpStream);
  TIcon::SetStreamHook(LoadIconFromIcoStream);
  for (const TImageFormat& format : ImageFormats()) {
    // A format without a Create function gets neither a file nor a clipboard registration, though
    // its MIME type is already in.
    if (!format.Picture.Create) continue;
    for (const char* extension : format.Extensions)
      TPicture::RegisterFileFormat(extension + 1, format.Picture.Description, format.Picture.Create);
    if (format.Picture.ClipboardFormat)
      TPicture::RegisterClipboardFormat(format.Picture.ClipboardFormat, format.Picture.Create);
  }
  GifLzwDecodeHook = GifLzwDecode;
  GifLzwEncodeHook = GifLzwEncode;
}
