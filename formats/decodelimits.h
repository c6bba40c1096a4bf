#pragma once
// What one decode may cost. The codecs and the GIF picture library ask
// DecodeLimits() before they size a picture or gather data, and refuse what
// lies beyond. A caller that reads many files of unknown origin (thumbnails
// of a large folder, the gallery) tightens the limits for as long as a
// TDecodeLimitsScope lives; a scope never loosens them.

#include <cstdint>

struct TDecodeLimits {
  // Pixel memory of one decoded picture (also the platform's bitmap ceiling).
  int64_t MaxImageBytes = int64_t{1} << 30;
  // Pixels of one GIF frame after what its data and screen allow.
  int64_t MaxFramePixels = int64_t{1} << 26;
  // A GIF logical screen this large is drawn in full whatever its data;
  // beyond, only as far as its frames reach.
  int64_t ScreenPixelsWithoutData = int64_t{1} << 24;
  // PCX and TIFF pictures of more bytes must have data that could fill them.
  int64_t UncheckedBitmapBytes = int64_t{16} << 20;
  // JPEG pictures of more pixels must have data that could code them.
  int64_t AreaWithoutCheck = int64_t{1} << 22;
  // PNG rows against the file's bytes: deflate codes no more than this.
  int64_t MaxDeflateRatio = 1032;
};

// The limits in force on the calling thread.
const TDecodeLimits& DecodeLimits();

class TDecodeLimitsScope {
public:
  // Each limit becomes the lower of the one in force and Tighter's.
  explicit TDecodeLimitsScope(const TDecodeLimits& Tighter);
  ~TDecodeLimitsScope();
  TDecodeLimitsScope(const TDecodeLimitsScope&) = delete;
  TDecodeLimitsScope& operator=(const TDecodeLimitsScope&) = delete;

private:
  TDecodeLimits saved_;
};

// Raises EInvalidGraphic naming the picture's size unless a Width x Height
// picture of BitsPerPixel bits (rows padded to 4 bytes) fits MaxImageBytes.
void CheckDecodedSize(int64_t Width, int64_t Height, int BitsPerPixel);
