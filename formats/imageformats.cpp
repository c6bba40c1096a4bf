// The records of the format table, and the codecs' entry points brought to
// its one argument order.

#include "formats/imageformats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/avireader.h"
#include "formats/bmp.h"
#include "formats/gifcodec.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/ico.h"
#include "formats/jpegcodec.h"
#include "formats/jpegimage.h"
#include "formats/metafilepicture.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "formats/tiff.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/icon.h"

namespace {

// Compares raw bytes, so a zero byte counts like any other. Head must hold Count bytes, and Count
// may take in the literal's closing zero, as the PCX test does with 4.
bool StartsWith(const uint8_t* Head, const char* Bytes, size_t Count) { return std::memcmp(Head, Bytes, Count) == 0; }

// The detail of a code the file stored; "" for codes beyond the list.
template <size_t N>
const char* Pick(unsigned Code, const char* const (&Details)[N]) {
  // Code is unsigned, so a negative value converts to a huge one and also gives "".
  return Code < N ? Details[Code] : "";
}

// TIFF

int32_t ReadTiff(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H) {
  int32_t count = 0;
  TiffReadStream(B, S, count, P, G, H);
  return count;
}
void WriteTiff(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  TiffWriteStream(S, false, B, P, G);
}
// Opens the file by itself, so a failure to open or read it reaches the caller as an exception;
// HoldsFrames turns that into false.
int32_t CountTiffImages(const std::string& Name) {
  TFileStream stream(Name, fmOpenRead);
  return TiffImageCount(stream);
}
// Samples beyond those the photometric interpretation colours with (an
// alpha channel, mostly), which the reader drops.
bool TiffExtraSamples(const TIOParamsVals& P) {
  // One colour sample covers the interpretations not listed. RGB with 4 samples gives 4 > 3, so
  // there is an extra one; CMYK with 4 has none.
  int32_t colours = 1;
  switch (P.TiffPhotometric) {
    case 2: case 6: case 7: colours = 3; break;  // RGB, YCbCr, CIE L*a*b*
    case 5: colours = 4; break;                  // CMYK
    default: break;
  }
  return P.SamplesPerPixel > colours;
}
const char* TiffDetail(const TIOParamsVals& P) {
  // Indexed directly by TiffCompression, so the order of the strings is part of the meaning: 0
  // shows " Uncompressed" and 5 shows " LZW". A new coding has to go in at its own number.
  static constexpr const char* kCodings[] = {" Uncompressed", " Huffman",  " Group 3 Fax", " Group 3 Fax 2D", " Group 4 Fax",
                                             " LZW",          " Jpeg v.5", " Jpeg",        " PackBits RLE"};
  return Pick(P.TiffCompression, kCodings);
}
constexpr const char* kTiffExtensions[] = {".tif", ".tiff"};
// The first number ranks a test among those of all formats, not just within this array. JPEG's
// marker test is 1 and AVI's is 13, and PCX's tests at 4, 5 and 7 lie on both sides of BMP's 6. A
// new test needs a place in that common order.
constexpr TSignature kTiffSignatures[] = {
    {8, kBlockHeaderSize, 5, [](const uint8_t* h, TStream&) { return IsBlockHeader(h, kTiffBlock); }},
    {9, 8, 2, [](const uint8_t* h, TStream&) { return StartsWith(h, "II", 2) || StartsWith(h, "MM", 2); }},
};

// GIF

int32_t ReadGif(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H) {
  int32_t count = 0;
  GifReadStream(S, B, count, P, G, H);
  return count;
}
// File readers take no header-only flag, so this route always asks for the whole picture.
int32_t ReadGifFile(const std::string& Name, TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  int32_t count = 0;
  GifReadFile(Name, B, count, P, G);
  return count;
}
// The count is the frame remover's return value, with -1 passed where a frame index would go.
int32_t CountGifFrames(const std::string& Name) { return GifRemoveFrame(Name, -1, false); }
// A transparent frame shows the view's background where it is transparent.
TRsRGB GifBackground(const TIOParamsVals& P) {
  return P.GifHasTransparent ? P.GifTransparentColor : P.GifBackgroundColor;
}
const char* GifDetail(const TIOParamsVals& P) { return P.GifInterlaced ? " Interlaced" : ""; }
constexpr const char* kGifExtensions[] = {".gif"};
// 13 bytes are the GIF header and the logical screen descriptor together; a stream no longer than
// that is not tested.
constexpr TSignature kGifSignatures[] = {
    {3, 13, 3, [](const uint8_t* h, TStream&) { return StartsWith(h, "GIF", 3); }},
};

// JPEG

int32_t ReadJpeg(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H) {
  JpegReadStream(S, B, P, G, H);
  return 0;
}
std::unique_ptr<TGraphic> NewJpegImage() { return std::make_unique<TJPEGImage>(); }
const char* JpegDetail(const TIOParamsVals& P) {
  // Indexed by JpegColorSpace; entry 0 is empty, so code 0 shows no detail, just like a code past
  // the end.
  static constexpr const char* kSpaces[] = {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"};
  return Pick(P.JpegColorSpace, kSpaces);
}
constexpr const char* kJpegExtensions[] = {".jpg", ".jpeg"};
constexpr TSignature kJpegSignatures[] = {
    // Any marker after the start of image: Exif and Adobe files as well as
    // JFIF ones.
    {1, 12, 3, [](const uint8_t* h, TStream&) { return StartsWith(h, "\xFF\xD8\xFF", 3); }},
    {2, kBlockHeaderSize, 5, [](const uint8_t* h, TStream&) { return IsBlockHeader(h, kJpegBlock); }},
};

// PCX

int32_t ReadPcx(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H) {
  PcxReadStream(S, B, P, S.Size(), G, H);
  return 0;
}
int32_t ReadPcxFile(const std::string& Name, TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  PcxReadFile(Name, B, P, G);
  return 0;
}
const char* PcxDetail(const TIOParamsVals& P) { return P.PcxRle ? "" : " Uncompressed"; }
constexpr const char* kPcxExtensions[] = {".pcx"};
// The first two tests cannot both match: the block header has '2' as its fourth byte, where the
// second test wants a zero. The last looks at two bytes only, 0x0A and a version from 0 to 5, and
// so is the easiest to meet by chance; it runs after the stricter PCX tests.
constexpr TSignature kPcxSignatures[] = {
    {4, kBlockHeaderSize, 5, [](const uint8_t* h, TStream&) { return IsBlockHeader(h, kPcxBlock); }},
    {5, 4, 4, [](const uint8_t* h, TStream&) { return StartsWith(h, "PCX", 4); }},  // the zero byte too
    // The manufacturer byte and a version the reader knows.
    {7, 128, 2, [](const uint8_t* h, TStream&) { return h[0] == 0x0A && h[1] <= 5; }},
};

// BMP

int32_t ReadBmp(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H) {
  BmpReadStream(S, B, S.Size(), P, G, H);
  return 0;
}
std::unique_ptr<TGraphic> NewBitmap() { return std::make_unique<TBitmap>(); }
bool BmpExtraSamples(const TIOParamsVals& P) { return P.BmpAlpha; }
const char* BmpDetail(const TIOParamsVals& P) {
  // Indexed by BmpHeaderKind, which is not the version number itself: kind 1 shows " ver.3".
  static constexpr const char* kHeaders[] = {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"};
  return Pick(P.BmpHeaderKind, kHeaders);
}
constexpr const char* kBmpExtensions[] = {".bmp"};
// 14 bytes are the BMP file header, so a stream must hold something beyond it to be tested.
constexpr TSignature kBmpSignatures[] = {
    {6, 14, 2, [](const uint8_t* h, TStream&) { return StartsWith(h, "BM", 2); }},
};

// ICO and CUR: the readers take no progress; transparent pixels are laid
// over the view's background as PNG's are.

std::unique_ptr<TGraphic> NewIcon() { return std::make_unique<TIcon>(); }
// The progress argument is there only to fit TImageReader. The ICO and CUR records set
// LoadProgress to false to match.
int32_t ReadIco(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress&, bool H) {
  IcoReadStream(S, B, P, H);
  return 0;
}
int32_t ReadCur(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress&, bool H) {
  CurReadStream(S, B, P, H);
  return 0;
}
constexpr const char* kIcoExtensions[] = {".ico"};
constexpr const char* kCurExtensions[] = {".cur"};
// MoreThan of -1 and Needs of 0 let the test run on a stream of any length, even an empty one. The
// probe checks the size itself and ignores the head bytes, reading the stream and then restoring
// its position.
constexpr TSignature kIcoSignatures[] = {{11, -1, 0, [](const uint8_t*, TStream& s) { return IcoProbe(s); }}};
constexpr TSignature kCurSignatures[] = {{12, -1, 0, [](const uint8_t*, TStream& s) { return CurProbe(s); }}};

// PNG

int32_t ReadPng(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool H) {
  PngReadStream(S, B, P, G, H);
  return 0;
}
// Transparent pixels are blended onto the view's background.
void TakePngBackground(TIOParamsVals& P, const TRsRGB& Background) { P.PngBackgroundColor = Background; }
// Reads the field TakePngBackground sets. The icon and cursor reader blends onto the same field,
// which is why those records share that setter; it has to be called before the read to have an
// effect.
TRsRGB PngBackground(const TIOParamsVals& P) { return P.PngBackgroundColor; }
bool PngExtraSamples(const TIOParamsVals& P) { return P.PngAlpha; }
const char* PngDetail(const TIOParamsVals& P) { return P.PngInterlaced ? " Interlaced" : ""; }
constexpr const char* kPngExtensions[] = {".png"};
// Needs is 0 because the probe reads the stream itself and not the head bytes; streams of 8 bytes
// or fewer, the length of the PNG signature, are passed over.
constexpr TSignature kPngSignatures[] = {{10, 8, 0, [](const uint8_t*, TStream& s) { return PngProbe(s); }}};

// WMF and EMF: drawn by the metafile player, recognised by extension only.

constexpr const char* kWmfExtensions[] = {".wmf"};
constexpr const char* kEmfExtensions[] = {".emf"};
// Shared by WMF and EMF. AnyFailure is set, so a failure of any type is reported with this text,
// not just invalid-graphic ones.
constexpr TLoadFailure kMetafileFailure = {"unrecognized WMF or EMF", true};

// AVI: the frames of a video, read only by the multi-frame loader; no
// single picture and no file kind of its own.

constexpr const char* kAviExtensions[] = {".avi"};
// Ranked last of all tests. A match leads to a record whose Kind is None, so callers must not take
// a found format to mean a known kind.
constexpr TSignature kAviSignatures[] = {{13, 12, 12, [](const uint8_t* h, TStream&) { return IsAviHeader(h); }}};

// Fields left out keep the defaults of TImageFormat, and those written must follow its declaration
// order, as designated initializers require. The order of records shows in the file masks, and
// lookups return the first match, so kinds and extensions should stay unique. ParamsPages values
// are single bits, from JPEG's 4 to PNG's 128, the highest a uint8_t can hold. A format marked
// with Frames also needs CountImages, which HoldsFrames calls without a null check except for
// video.
constexpr TImageFormat kFormats[] = {
    {.Kind = FileKind::TIFF,
     .Name = "TIFF Bitmap (TIF)",
     .Detail = TiffDetail,
     .Extensions = kTiffExtensions,
     .Signatures = kTiffSignatures,
     .Read = ReadTiff,
     .Write = WriteTiff,
     .CountImages = CountTiffImages,
     .Failure = {"unrecognized TIFF", false, true},
     .BlockLetters = kTiffBlock,
     .ExtraSamples = TiffExtraSamples,
     .Frames = TFrameSource::Pages,
     .MimeType = "image/tiff",
     .ParamsPages = 8},
    {.Kind = FileKind::GIF,
     .Name = "CompuServe Bitmap (GIF)",
     .Detail = GifDetail,
     .Extensions = kGifExtensions,
     .Signatures = kGifSignatures,
     .Read = ReadGif,
     .ReadFile = ReadGifFile,
     .Write = GifWriteStream,
     .CountImages = CountGifFrames,
     .Failure = {"unrecognized GIF", true, true},
     .LoadedBackground = GifBackground,
     .Picture = {sGIFImage, NewGIFPicture, sGIFImage},
     .Frames = TFrameSource::Frames,
     .Animates = true,
     .MimeType = "image/gif",
     .ParamsPages = 16,
     .Associates = true,
     .Thumbnails = true},
    {.Kind = FileKind::JPEG,
     .Name = "JPEG Bitmap (JPG)",
     .Detail = JpegDetail,
     .Extensions = kJpegExtensions,
     .Signatures = kJpegSignatures,
     .Read = ReadJpeg,
     .Write = JpegWriteStream,
     .Failure = {"unrecognized JPEG"},
     .BlockLetters = kJpegBlock,
     .Picture = {"JPEG Image File", NewJpegImage},
     .MimeType = "image/jpeg",
     .ParamsPages = 4,
     .Associates = true,
     .Thumbnails = true},
    {.Kind = FileKind::PCX,
     .Name = "PaintBrush (PCX)",
     .Detail = PcxDetail,
     .Extensions = kPcxExtensions,
     .Signatures = kPcxSignatures,
     .Read = ReadPcx,
     .ReadFile = ReadPcxFile,
     .Write = PcxWriteStream,
     .Failure = {"unrecognized PCX", true},
     .BlockLetters = kPcxBlock,
     .AbortLeavesBlankHeader = true,
     .NamesFileFirst = true,
     .MimeType = "image/vnd.zbrush.pcx",
     .ParamsPages = 64,
     .Associates = true,
     .Thumbnails = true},
    {.Kind = FileKind::BMP,
     .Name = "Windows Bitmap (BMP)",
     .Detail = BmpDetail,
     .Extensions = kBmpExtensions,
     .Signatures = kBmpSignatures,
     .Read = ReadBmp,
     .Write = BmpWriteStream,
     .Failure = {"unrecognized BMP", true},
     .ExtraSamples = BmpExtraSamples,
     .Picture = {"Bitmaps", NewBitmap},
     .MimeType = "image/bmp",
     .ParamsPages = 32,
     .Associates = true,
     .Thumbnails = true},
    {.Kind = FileKind::ICO,
     .Name = "Windows Icon (ICO)",
     .Extensions = kIcoExtensions,
     .Signatures = kIcoSignatures,
     .Read = ReadIco,
     .Failure = {"unrecognized ICO", true},
     .LoadProgress = false,
     .TakeBackground = TakePngBackground,
     .Picture = {"Icons", NewIcon},
     .Thumbnails = true},
    {.Kind = FileKind::CUR,
     .Name = "Windows Cursor (CUR)",
     .Extensions = kCurExtensions,
     .Signatures = kCurSignatures,
     .Read = ReadCur,
     .Failure = {"unrecognized CUR", true},
     .LoadProgress = false,
     .TakeBackground = TakePngBackground,
     .Thumbnails = true},
    {.Kind = FileKind::PNG,
     .Name = "Portable Network Graphics (PNG)",
     .Detail = PngDetail,
     .Extensions = kPngExtensions,
     .Signatures = kPngSignatures,
     .Read = ReadPng,
     .Write = PngWriteStream,
     .Failure = {"unrecognized PNG"},
     .TakeBackground = TakePngBackground,
     .LoadedBackground = PngBackground,
     .ExtraSamples = PngExtraSamples,
     .MimeType = "image/png",
     .ParamsPages = 128,
     .Associates = true,
     .Thumbnails = true},
    {.Kind = FileKind::WMF,
     .Name = "Windows Metafile (WMF)",
     .Extensions = kWmfExtensions,
     .Failure = kMetafileFailure,
     .Picture = {"Metafiles", NewMetafile}},
    {.Kind = FileKind::EMF,
     .Name = "Enhanced Windows Metafile (EMF)",
     .Extensions = kEmfExtensions,
     .Failure = kMetafileFailure,
     .Picture = {"Enhanced Metafiles", NewMetafile}},
    {.Kind = FileKind::None,
     .Extensions = kAviExtensions,
     .Signatures = kAviSignatures,
     .CountImages = AviFileFrameCount,
     .Frames = TFrameSource::Video},
};

}  // namespace

// Checks five bytes: the four letters and the first byte of the Int32 0 behind them. The rest of
// the header, with the data length, is not looked at.
bool IsBlockHeader(const uint8_t* Bytes, const char* Letters) {
  return std::memcmp(Bytes, Letters, 4) == 0 && Bytes[4] == 0;
}

// The table is a constant with static lifetime, so the span, and the record pointers the lookups
// return, stay valid for the whole run.
std::span<const TImageFormat> ImageFormats() { return kFormats; }

std::vector<std::string> ImageExtensions() {
  std::vector<std::string> all;
  // Takes every record, so ".avi" is included here although PictureFileMask leaves it out.
  for (const TImageFormat& format : kFormats)
    for (const char* ext : format.Extensions) all.push_back(ext);
  return all;
}

namespace {

// Only the first extension goes without a separator: ".tif" and ".tiff" give "*.tif;*.tiff". When
// nothing is chosen the mask is empty. Chosen is a plain function pointer, so the lambdas passed
// in cannot capture.
std::string FileMaskOf(bool (*Chosen)(const TImageFormat&)) {
  std::string mask;
  for (const TImageFormat& format : kFormats)
    if (Chosen(format))
      for (const char* ext : format.Extensions) mask += (mask.empty() ? "*" : ";*") + std::string(ext);
  return mask;
}

}  // namespace

std::string PictureFileMask() {
  // Drops only the AVI record, the one without a kind; the metafiles stay in.
  return FileMaskOf([](const TImageFormat& format) { return format.Kind != FileKind::None; });
}

std::string ThumbnailFileMask() {
  // TIFF, the metafiles and AVI do not set Thumbnails, so the mask starts at "*.gif;*.jpg;*.jpeg".
  return FileMaskOf([](const TImageFormat& format) { return format.Thumbnails; });
}

std::vector<std::string> AssociatedExtensions() {
  // Records are sorted, not extensions, so that each format's extensions stay together in their
  // own order. The result is .bmp, .gif, .jpg, .jpeg, .pcx, .png.
  std::vector<const TImageFormat*> formats;
  for (const TImageFormat& format : kFormats)
    if (format.Associates) formats.push_back(&format);
  std::ranges::sort(formats, [](const TImageFormat* a, const TImageFormat* b) {
    // Every record that associates must have at least one extension, since the first one is read
    // unchecked.
    return std::strcmp(a->Extensions[0], b->Extensions[0]) < 0;
  });
  std::vector<std::string> extensions;
  for (const TImageFormat* format : formats)
    for (const char* ext : format->Extensions) extensions.push_back(ext);
  return extensions;
}

const TImageFormat* ImageFormatOfKind(FileKind Kind) {
  // Without this test the loop would return the AVI record, whose Kind is None.
  if (Kind == FileKind::None) return nullptr;
  for (const TImageFormat& format : kFormats)
    if (format.Kind == Kind) return &format;
  return nullptr;
}

const TImageFormat* ImageFormatOfFile(const std::string& PathOrExt) {
  // The table's extensions are lower case, so the name's is lowered before the exact comparison:
  // "A.JPEG" finds the JPEG record. The record found may lack a reader or writer, as those for
  // ".wmf" and ".avi" do, so callers must check the pointer they want to use.
  const std::string ext = LowerCaseFileExt(PathOrExt);
  for (const TImageFormat& format : kFormats)
    if (std::ranges::any_of(format.Extensions, [&](const char* e) { return ext == e; })) return &format;
  return nullptr;
}

namespace {

// The file being saved, remembering why the system refused a write.
class TSaveStream : public THandleStream {
public:
  using THandleStream::THandleStream;
  int64_t Write(const void* Buffer, int64_t Count) override {
    // Cleared first, so that an error left by an earlier call is not taken for the reason of this
    // one.
    errno = 0;
    const int64_t done = THandleStream::Write(Buffer, Count);
    // A count below the one asked for is a refusal. Only the first is kept, since later failures
    // may merely follow from it; EIO stands in when the system set no errno.
    if (done < Count && refusal_ == 0) refusal_ = errno ? errno : EIO;
    return done;
  }
  int Refusal() const { return refusal_; }

private:
  // 0 means that no write has been refused, which works because error codes are not 0.
  int refusal_ = 0;
};

}  // namespace

void WriteImageFile(const TImageFormat& Format, int Handle, const std::string& FileName, const TBitmap& B,
                    TIOParamsVals& P, TFilterProgress& G) {
  TSaveStream stream(Handle);
  try {
    // Write is called unchecked, so Format must have a writer; the ICO, CUR, WMF, EMF and AVI
    // records have none.
    Format.Write(stream, B, P, G);
  } catch (const Exception&) {
    // The writer's own exception is replaced only when the stream noted a refusal. The leading ::
    // is needed because the parameter Format hides the function of that name.
    if (stream.Refusal()) throw EFCreateError(::Format(SysConst::SFCreateError, FileName, SysErrorMessage(stream.Refusal())));
    // Any other failure goes on unchanged, with its own type and message.
    throw;
  }
}

bool HoldsFrames(const std::string& Name) {
  const TImageFormat* format = ImageFormatOfFile(Name);
  if (!format || format->Frames == TFrameSource::None) return false;
  // A video counts as frames by its extension alone; the file is not opened, so even a missing one
  // gives true.
  if (format->Frames == TFrameSource::Video) return true;
  try {
    // A GIF or TIFF with a single image has nothing to play, so the count must reach 2.
    return format->CountImages(Name) >= 2;
  } catch (const std::exception&) {
    return false;
  }
}
