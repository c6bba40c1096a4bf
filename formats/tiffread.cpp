// Reading one image of a TIFF chain, and counting the images.

#include <algorithm>
#include <limits>
#include <new>

#include "formats/decodelimits.h"
#include "formats/tiff.h"
#include "formats/tiffdirectory.h"
#include "formats/tiffrowconvert.h"
#include "formats/tiffstrips.h"
#include "formats/tiffvars.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"

namespace {

const char* const kInvalid = "Invalid TIFF stream";

int32_t ClampedInt(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); }

// Trunc of a measure read from a file, held to the 32-bit range.
int32_t TruncMeasure(double v) {
  // Written as a negation so that NaN gives 0 too, like zero and negative values.
  if (!(v > 0)) return 0;
  // The bound is applied before Trunc, because a larger double would not fit the 32-bit result.
  return Trunc(std::min(v, static_cast<double>(INT32_MAX)));
}

// The compression tag as the parameters' list code; unknown tags leave the field.
void SetCompression(const TTiffVars& v, TIOParamsVals& P) {
  switch (v.Compression) {
    case kTiffNoCompression: P.TiffCompression = 0; break;
    case kTiffModifiedHuffman: P.TiffCompression = 1; break;
    case kTiffGroup3: P.TiffCompression = v.T4Options & kTiffT4TwoDimensional ? 3 : 2; break;
    case kTiffGroup4: P.TiffCompression = 4; break;
    case kTiffLzw: P.TiffCompression = 5; break;
    case kTiffOldJpeg: P.TiffCompression = 6; break;
    case kTiffJpeg: P.TiffCompression = 7; break;
    case kTiffPackBits: P.TiffCompression = 8; break;
    default: break;
  }
}

void SetParams(const TTiffVars& v, TIOParamsVals& P) {
  P.BitsPerSample = v.BitsPerSample;
  P.SamplesPerPixel = ClampedInt(v.SamplesPerPixel);
  P.Width = static_cast<int32_t>(v.Width);
  P.Height = static_cast<int32_t>(v.Length);
  SetCompression(v, P);
  // Values 0 to 6 are passed on as they are and CIE L*a*b* becomes 7; any other value leaves the
  // field as the caller set it.
  if (v.Photometric <= 6)
    P.TiffPhotometric = static_cast<uint8_t>(v.Photometric);
  else if (v.Photometric == kTiffCieLab)
    P.TiffPhotometric = 7;
  P.TiffPlanar = v.Planar;
  P.TiffDocumentName = v.DocumentName;
  P.TiffDescription = v.Description;
  P.TiffPageName = v.PageName;
  P.TiffPageNumber = ClampedInt(v.PageNumber);
  P.TiffPageCount = ClampedInt(v.PageCount);
  P.ColorMap = v.ColorMap;

  // Units 1 (none) and 2 are both taken as inches.
  const double factor = v.ResolutionUnit == 3 ? 2.54 : 1.0;
  // Unit 3 counts dots per centimetre, so 100 becomes 254 dots per inch.
  P.DpiX = TruncMeasure(v.XResolution * factor);
  P.DpiY = TruncMeasure(v.YResolution * factor);
  // Truncation comes first, so a resolution below 1 also falls back to the screen's.
  if (P.DpiX == 0) P.DpiX = ScreenDpiX();
  if (P.DpiY == 0) P.DpiY = ScreenDpiY();
  P.TiffXPosition = TruncMeasure(v.XPosition * factor);
  P.TiffYPosition = TruncMeasure(v.YPosition * factor);
}

// A decoder given in the parameters goes before the global hook. The result can be null, which
// ReadPage checks for LZW images.
TTiffLzwDecodeProc LzwDecoder(const TIOParamsVals& P) {
  return P.TiffLzwDecoder ? P.TiffLzwDecoder : TiffLzwDecodeHook;
}

// A layout the converter cannot decode is refused: never a blank picture.
void ReadPixels(TStream& S, const TTiffVars& v, const TTiffRowConverter& converter, TTiffLzwDecodeProc lzw, TBitmap& B,
                TFilterProgress& G) {
  if (!converter.Refusal().empty()) throw EInvalidGraphic("TIFF image not supported: " + converter.Refusal());
  const int64_t width = v.Width, length = v.Length;
  // A 1-bit row is rounded up to whole bytes: 10 pixels take 2 bytes, against 30 at 24 bits.
  const int64_t bitmapBytes = (converter.Format() == pf1bit ? (width + 7) / 8 : 3 * width) * length;
  // RowBytes covers a single plane, so the product counts the planes that are not converted as
  // well.
  const int64_t dataBytes = converter.RowBytes(width) * converter.Planes() * length;
  // Both conditions must hold for a refusal. A bitmap over the unchecked size needs a stream that
  // could yield its data, taken as at most twice the stream's size uncompressed and 1024 times
  // otherwise. A smaller one goes on, so a truncated file can still show the rows it has.
  if (bitmapBytes > DecodeLimits().UncheckedBitmapBytes && dataBytes > TiffExpressibleBytes(v, S.Size()))
    throw EInvalidGraphic(kInvalid);
  CheckDecodedSize(width, length, converter.Format() == pf1bit ? 1 : 24);
  // The format changes while the bitmap is 1 x 1, so whatever size it had before plays no part in
  // the change.
  B.SetSize(1, 1);
  B.SetPixelFormat(converter.Format());
  B.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(length));
  // A page without columns or rows is an empty picture: there is nothing to decode into.
  if (width > 0 && length > 0) DecodeTiffBlocks(S, v, converter, lzw, B, G);
}

}  // namespace

// The header is expected at the stream's current position, not at its start. The chain is walked
// once here, and ReadPage then picks directories from it by index.
TTiffPageReader::TTiffPageReader(TStream& S) : stream_(S) {
  const int64_t headerPos = S.Position();
  if (!ReadTiffHeader(S, header_)) throw EInvalidGraphic("unrecognized TIFF");
  // BigTIFF (version 43) has offsets of 64 bits: read as a TIFF it would give garbage.
  uint8_t version[2] = {};
  // Bytes 2 and 3 hold the version in the file's byte order: 43 is 2B 00 after II and 00 2B after
  // MM.
  S.Seek(headerPos + 2, TSeekOrigin::soBeginning);
  if (S.Read(version, 2) == 2 && (header_.BigEndian ? version[1] : version[0]) == 43 &&
      (header_.BigEndian ? version[0] : version[1]) == 0)
    throw EInvalidGraphic("TIFF image not supported: BigTIFF file");
  chain_ = WalkTiffChain(S, headerPos, header_);
}

int32_t TTiffPageReader::Count() const { return static_cast<int32_t>(std::min<size_t>(chain_.Ifds.size(), INT32_MAX)); }

// Params is filled before the pixels are considered, so a page refused in ReadPixels has still
// reported its tags. With H set the work ends before that refusal is looked at, though a missing
// LZW decoder or a short colour map raises even then. An Index outside the chain makes at() throw
// std::out_of_range, which is not translated here.
void TTiffPageReader::ReadPage(int32_t Index, TBitmap& B, TIOParamsVals& Params, TFilterProgress& G, bool H) {
  try {
    const TTiffDirectory dir(stream_, header_.BigEndian, chain_.Ifds.at(static_cast<size_t>(Index)));
    TTiffVars v = ReadTiffVars(dir);
    v.BigEndian = header_.BigEndian;
    // Has to come before SetParams, which casts both sizes to 32 bits without clamping.
    if (v.Width > INT32_MAX || v.Length > INT32_MAX) throw EInvalidGraphic(kInvalid);
    SetParams(v, Params);
    const TTiffLzwDecodeProc lzw = LzwDecoder(Params);
    if (v.Compression == kTiffLzw && !lzw) throw EInvalidGraphic("LZW Decompressor not found");
    const TTiffRowConverter converter(v);
    if (H) return;
    ReadPixels(stream_, v, converter, lzw, B, G);
  } catch (const EInvalidGraphic&) {
    throw;
  } catch (const EOutOfResources&) {
    // Running out of memory or resources is reported as a bad stream, so callers meet one kind of
    // exception for it.
    throw EInvalidGraphic(kInvalid);
  } catch (const std::bad_alloc&) {
    throw EInvalidGraphic(kInvalid);
  }
}

void TiffReadStream(TBitmap& B, TStream& S, int32_t& Count, TIOParamsVals& Params, TFilterProgress& G, bool H) {
  TTiffPageReader reader(S);
  Count = reader.Count();
  // Count is already set here, so an index out of range still reports the number of images and
  // leaves the bitmap and Params alone.
  if (Params.TiffImageIndex >= 0 && Params.TiffImageIndex < Count) reader.ReadPage(Params.TiffImageIndex, B, Params, G, H);
}

int32_t TiffImageCount(TStream& S) {
  const int64_t headerPos = S.Position();
  TTiffHeader header;
  // No header means no images here, where TTiffPageReader would raise.
  if (!ReadTiffHeader(S, header)) return 0;
  return static_cast<int32_t>(std::min<size_t>(WalkTiffChain(S, headerPos, header).Ifds.size(), INT32_MAX));
}
