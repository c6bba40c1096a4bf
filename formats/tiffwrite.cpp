// Writing a bitmap as one single-strip TIFF image.

#include <algorithm>
#include <memory>
#include <vector>

#include "formats/ccitt.h"
#include "formats/packbits.h"
#include "formats/tiff.h"
#include "formats/truecolour.h"
#include "formats/tiffdirectory.h"
#include "formats/tiffifdwriter.h"
#include "formats/tifftags.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// The picture in the form it is written from: 1 bit (0 black) or 24 bits,
// converted copies owned here.
class TTiffPicture {
public:
  // May point at B itself instead of a copy, so B must outlive this object and stay unchanged
  // while it is in use.
  TTiffPicture(const TBitmap& B, bool bilevel) {
    TFilterProgress none = NullProgress;
    if (bilevel && B.PixelFormat() == pf1bit) {
      picture_ = &B;
    } else if (bilevel) {
      const TBitmap& colour = TrueColourView(B, trueColour_);
      TRsRGB darker, lighter;
      // A null result means no bilevel bitmap came of it; a copy is then reduced by ConvertTo1Bit,
      // because colour may be the caller's own bitmap and must not be changed.
      if (!(converted_ = MakeBilevelBitmap(colour, darker, lighter))) {
        converted_ = std::make_unique<TBitmap>();
        CopyBitmap(colour, *converted_);
        ConvertTo1Bit(*converted_, none);
      }
      picture_ = converted_.get();
    } else if (B.PixelFormat() == pf1bit) {
      converted_ = std::make_unique<TBitmap>();
      Convert1To24Bit(B, *converted_, none);
      picture_ = converted_.get();
    } else {
      picture_ = &TrueColourView(B, trueColour_);
    }
  }
  const TBitmap& Picture() const { return *picture_; }

private:
  const TBitmap* picture_ = nullptr;
  std::unique_ptr<TBitmap> trueColour_, converted_;
};

// The layout decisions, made once in ChooseMode, so that the tags and the strip data can't
// disagree.
struct TTiffWriteMode {
  bool Bilevel;
  uint16_t Photometric;
  uint16_t Samples;
  uint16_t Compression;
  uint8_t T4Options = 0;
  bool Predictor = false;
  TTiffLzwEncodeProc Lzw = nullptr;
};

TTiffWriteMode ChooseMode(const TIOParamsVals& P) {
  TTiffWriteMode m{};
  // Both values must be 1 for a bilevel file; any other pair is written with 8 bits per sample, in
  // three samples or four.
  m.Bilevel = P.BitsPerSample == 1 && P.SamplesPerPixel == 1;
  m.Photometric = m.Bilevel ? kTiffBlackIsZero : P.TiffPhotometric == kTiffSeparated ? kTiffSeparated : kTiffRgb;
  m.Samples = m.Bilevel ? 1 : m.Photometric == kTiffSeparated ? 4 : 3;
  // The encoder given with the parameters goes before the global hook. With neither, a request for
  // LZW falls back to no compression.
  const TTiffLzwEncodeProc lzw = P.TiffLzwEncoder ? P.TiffLzwEncoder : TiffLzwEncodeHook;
  // The cases are the parameters' own numbering, not TIFF values: 2 and 3 are both Group 3 and
  // differ only in T4Options, and 8 becomes 32773.
  switch (P.TiffCompression) {
    case 1: m.Compression = kTiffModifiedHuffman; break;
    case 2: m.Compression = kTiffGroup3; break;
    case 3:
      m.Compression = kTiffGroup3;
      m.T4Options = kTiffT4TwoDimensional;
      break;
    case 4: m.Compression = kTiffGroup4; break;
    case 5: m.Compression = lzw ? kTiffLzw : kTiffNoCompression; break;
    case 8: m.Compression = kTiffPackBits; break;
    default: m.Compression = kTiffNoCompression; break;
  }
  // The fax coders take rows of single bits, so a colour picture asked for with one of them is
  // stored uncompressed.
  if (!m.Bilevel && IsTiffFaxCompression(m.Compression)) {
    m.Compression = kTiffNoCompression;
    m.T4Options = 0;
  }
  if (m.Compression == kTiffLzw) m.Lzw = lzw;
  // Differencing is applied to RGB rows only, so only they carry the predictor.
  m.Predictor = m.Compression == kTiffLzw && m.Photometric == kTiffRgb && P.BitsPerSample == 8 &&
                (P.SamplesPerPixel == 1 || P.SamplesPerPixel == 3);
  return m;
}

// The bitmap's blue-green-red row as red, green, blue or as C, M, Y, K.
void FileRow(const uint8_t* bgr, int32_t width, const TTiffWriteMode& m, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
    if (m.Photometric == kTiffSeparated) {
      uint8_t* p = out + 4 * x;
      // The largest component sets K and scales the others. Red 200, green 100, blue 50 give max
      // 200, so C = 0, M = 255 - 127 = 128, Y = 255 - 63 = 192 and K = 55.
      const int max = std::max({r, g, b});
      // Black has no largest component to divide by, so it gets full ink in all four.
      if (max == 0) {
        p[0] = p[1] = p[2] = p[3] = 255;
      } else {
        p[0] = static_cast<uint8_t>(255 - r * 255 / max);
        p[1] = static_cast<uint8_t>(255 - g * 255 / max);
        p[2] = static_cast<uint8_t>(255 - b * 255 / max);
        p[3] = static_cast<uint8_t>(255 - max);
      }
    } else {
      out[3 * x] = r;
      out[3 * x + 1] = g;
      out[3 * x + 2] = b;
    }
  }
  // Runs from the right so that out[i - 3] is still the original value when it is subtracted. Reds
  // of 10 and 12 become 10 and 2; a negative difference wraps, so 5 after 250 is stored as 11. The
  // first pixel stays whole.
  if (m.Predictor)
    for (int64_t i = int64_t{width} * 3 - 1; i >= 3; --i) out[i] = static_cast<uint8_t>(out[i] - out[i - 3]);
}

// The strip, one row at a time, through the chosen coder.
class TStripWriter {
public:
  // Holds references to the stream and the mode, so both must outlive it. Call Row for the rows
  // from the top down, then Finish once.
  TStripWriter(TStream& s, const TTiffWriteMode& m, int32_t width) : s_(s), m_(m), width_(width) {}

  // The fax coders read bitRow and the others read bytes. bitRow is the picture's own memory,
  // which stays put between calls, while bytes is refilled for each row and could not serve as a
  // reference row.
  void Row(const uint8_t* bitRow, std::vector<uint8_t>& bytes) {
    switch (m_.Compression) {
      case kTiffModifiedHuffman: CcittEncodeMHRow(bitRow, width_, s_); break;
      case kTiffGroup3:
        if (m_.T4Options & kTiffT4TwoDimensional)
          CcittEncodeG3Row(bitRow, width_, s_, ref_, pendingBits_, pendingByte_);
        else
          CcittEncode1DRow(bitRow, width_, s_, pendingBits_, pendingByte_);
        break;
      case kTiffGroup4: CcittEncodeG4Row(bitRow, width_, s_, ref_, pendingBits_, pendingByte_); break;
      case kTiffLzw: m_.Lzw(bytes, s_, lzwState_); break;
      case kTiffPackBits:
        // Each row is packed on its own, so no run crosses into the next one; the buffer is a
        // member to reuse its memory.
        coded_.clear();
        PackBitsEncodeRow(bytes, coded_);
        s_.WriteBuffer(coded_.data(), static_cast<int64_t>(coded_.size()));
        break;
      default: s_.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); break;
    }
  }

  // Closing codes, padding and the coder's flush.
  void Finish() {
    // A null row of width 0 tells the Group 3 and Group 4 coders to end, and an empty row tells
    // the LZW encoder. The other codings carry nothing from row to row here and need no closing.
    switch (m_.Compression) {
      case kTiffGroup3:
        if (m_.T4Options & kTiffT4TwoDimensional)
          CcittEncodeG3Row(nullptr, 0, s_, ref_, pendingBits_, pendingByte_);
        else
          CcittEncode1DRow(nullptr, 0, s_, pendingBits_, pendingByte_);
        break;
      case kTiffGroup4: CcittEncodeG4Row(nullptr, 0, s_, ref_, pendingBits_, pendingByte_); break;
      case kTiffLzw: m_.Lzw({}, s_, lzwState_); break;
      default: break;
    }
  }

private:
  TStream& s_;
  const TTiffWriteMode& m_;
  int32_t width_;
  // The reference row of two-dimensional coding; null before the first row, which has none above
  // it.
  const uint8_t* ref_ = nullptr;
  // The state of a started byte, carried between Group 3 or Group 4 rows, which need not end on a
  // byte boundary.
  int pendingBits_ = 0;
  uint8_t pendingByte_ = 0;
  // Belongs to the LZW encoder: null before the first row, then handed to each call, the closing
  // one included.
  void* lzwState_ = nullptr;
  std::vector<uint8_t> coded_;
};

// Writes the rows top down; false when the abort flag stopped them.
bool WriteStrip(TStream& S, const TBitmap& picture, const TTiffWriteMode& m, TFilterProgress& G) {
  const int32_t width = picture.Width(), height = picture.Height();
  // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2. The 64-bit sum can't overflow for
  // the largest widths.
  const size_t bitBytes = static_cast<size_t>((int64_t{width} + 7) / 8);
  std::vector<uint8_t> bytes(m.Bilevel ? bitBytes : static_cast<size_t>(width) * m.Samples);
  TStripWriter strip(S, m, width);
  G.PercentPerRow = 100.0 / height;
  for (int32_t y = 0; y < height; ++y) {
    G.RowCounter = y;
    // Asked before each row, so an abort leaves the strip without its closing codes and the caller
    // must not link it into the file.
    if (ProgressAborted(G)) return false;
    const uint8_t* row = picture.ScanLine(y);
    if (m.Bilevel) {
      std::copy_n(row, bitBytes, bytes.begin());
      // Clears the unused bits past the right edge: a width of 10 uses two bits of the last byte,
      // so the mask is 0xC0. Only the copy changes, not the picture.
      if (width % 8) bytes.back() &= static_cast<uint8_t>(0xFF << (8 - width % 8));
    } else {
      FileRow(row, width, m, bytes.data());
    }
    strip.Row(row, bytes);
  }
  strip.Finish();
  return true;
}

// Negative values become 0 and those too large become the maximum, where a bare cast would wrap
// around.
uint32_t Unsigned(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
uint16_t Unsigned16(int32_t v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, UINT16_MAX)); }

// Where the new directory goes into an existing chain.
struct TInsertPoint {
  // Position of the 4-byte offset that will lead to the new directory, either the one leading to
  // an existing image or the one ending the chain.
  int64_t PointerPos;
  // What that offset held before; it becomes the new directory's link to the next one.
  uint32_t OldPointer;
  int32_t Images;
};

TInsertPoint FindInsertPoint(TStream& S, int64_t start, int32_t index) {
  TTiffHeader header;
  // New directories and offsets are stored little-endian, and one file can't mix the two byte
  // orders.
  if (!ReadTiffHeader(S, header) || header.BigEndian) throw EInvalidGraphic("Multi image TIFF limited to Intel format");
  const TTiffChain chain = WalkTiffChain(S, start, header);
  TInsertPoint at;
  // The new image takes the place of the given index and pushes that one back: with three images,
  // index 1 puts it between the first and second. A negative index, or one past the end, appends.
  at.PointerPos = index >= 0 && static_cast<size_t>(index) < chain.Ifds.size()
                      ? chain.Ifds[static_cast<size_t>(index)].PointerPos
                      : chain.EndPointerPos;
  uint8_t old[4] = {};
  S.Seek(at.PointerPos, TSeekOrigin::soBeginning);
  S.Read(old, 4);
  at.OldPointer = LoadLE32(old);
  // Limited before 1 is added for the new image, so the sum stays within int32_t.
  at.Images = static_cast<int32_t>(std::min<size_t>(chain.Ifds.size(), INT32_MAX - 1)) + 1;
  // The new image's data goes after everything already in the file.
  S.Seek(0, TSeekOrigin::soEnd);
  return at;
}

// Leaves the stream just behind the pointer, so the caller has to seek back.
void WritePointer(TStream& S, int64_t pos, uint32_t value) {
  uint8_t bytes[4];
  StoreLE32(bytes, value);
  S.Seek(pos, TSeekOrigin::soBeginning);
  S.WriteBuffer(bytes, 4);
}

}  // namespace

int32_t TiffWriteStream(TStream& S, bool Insert, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  // Must come first: WriteStrip divides by the height and touches the last byte of a row.
  if (B.Empty()) throw EInvalidGraphic("A TIFF image needs at least one pixel");
  const TTiffWriteMode m = ChooseMode(P);
  const TTiffPicture source(B, m.Bilevel);
  const TBitmap& picture = source.Picture();

  const int64_t start = S.Position();
  TInsertPoint insert{};
  if (Insert) {
    insert = FindInsertPoint(S, start, P.TiffImageIndex);
  } else {
    // Keeps room for the header, whose directory offset is known only once the strip and directory
    // are written.
    const uint8_t placeholder[kTiffHeaderSize] = {};
    S.WriteBuffer(placeholder, kTiffHeaderSize);
    insert.Images = 1;
  }

  TTiffIfdWriter ifd(S);
  ifd.AddLong(tagImageWidth, static_cast<uint32_t>(picture.Width()));
  ifd.AddLong(tagImageLength, static_cast<uint32_t>(picture.Height()));
  const std::vector<uint16_t> bits(m.Samples, m.Bilevel ? 1 : 8);
  ifd.AddShorts(tagBitsPerSample, bits);
  ifd.AddShort(tagCompression, m.Compression);
  ifd.AddShort(tagPhotometric, m.Photometric);
  if (!P.TiffDocumentName.empty()) ifd.AddAscii(tagDocumentName, P.TiffDocumentName);
  if (!P.TiffDescription.empty()) ifd.AddAscii(tagImageDescription, P.TiffDescription);
  const int64_t stripStart = S.Position();
  ifd.AddLong(tagStripOffsets, TiffOffset(stripStart));
  // On an abort the count leaves out this image. When inserting, the old pointer is still
  // untouched, so the existing chain stays whole and the rows written lie unreferenced at the end.
  if (!WriteStrip(S, picture, m, G)) return insert.Images - 1;
  ifd.AddLong(tagStripByteCounts, TiffOffset(S.Position() - stripStart));

  ifd.AddShort(tagSamplesPerPixel, m.Samples);
  ifd.AddLong(tagRowsPerStrip, static_cast<uint32_t>(picture.Height()));
  if (m.Predictor) ifd.AddShort(tagPredictor, kTiffHorizontalPredictor);
  // A resolution of 0 means nothing to readers: the screen's stands in.
  ifd.AddRational(tagXResolution, P.DpiX > 0 ? Unsigned(P.DpiX) : Unsigned(ScreenDpiX()), 1);
  ifd.AddRational(tagYResolution, P.DpiY > 0 ? Unsigned(P.DpiY) : Unsigned(ScreenDpiY()), 1);
  if (!P.TiffPageName.empty()) ifd.AddAscii(tagPageName, P.TiffPageName);
  // Stored as a fraction over 10000, so 3 becomes 30000 / 10000. The product is 64-bit and is then
  // clamped, which turns a negative position into 0.
  ifd.AddRational(tagXPosition, Unsigned(int64_t{P.TiffXPosition} * 10000), 10000);
  ifd.AddRational(tagYPosition, Unsigned(int64_t{P.TiffYPosition} * 10000), 10000);
  if (m.Compression == kTiffGroup3) ifd.AddLong(tagT4Options, m.T4Options);
  ifd.AddShort(tagResolutionUnit, 2);
  // With both numbers 0 the field is left out altogether.
  if (P.TiffPageNumber != 0 || P.TiffPageCount != 0) {
    const uint16_t page[2] = {Unsigned16(P.TiffPageNumber), Unsigned16(P.TiffPageCount)};
    ifd.AddShorts(tagPageNumber, page);
  }

  // The new directory takes over the old link before any pointer leads to it, so the chain is
  // changed only by the final pointer write below. A next offset of 0 ends the chain.
  const uint32_t ifdOffset = ifd.Write(Insert ? insert.OldPointer : 0);
  const int64_t end = S.Position();
  if (Insert) {
    WritePointer(S, insert.PointerPos, ifdOffset);
  } else {
    uint8_t header[kTiffHeaderSize] = {'I', 'I'};
    // 42 is the number that marks a TIFF file, stored little-endian as the "II" before it
    // announces.
    StoreLE16(header + 2, 42);
    StoreLE32(header + 4, ifdOffset);
    S.Seek(start, TSeekOrigin::soBeginning);
    S.WriteBuffer(header, kTiffHeaderSize);
  }
  // The header or pointer write moved the stream back; leaving it behind the image lets more data
  // follow.
  S.Seek(end, TSeekOrigin::soBeginning);
  return insert.Images;
}
