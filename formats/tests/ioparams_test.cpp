/*
 * Pins down the TIOParamsVals record, the progress helper and the screen resolution lookup. The
 * record takes size and resolution from its owner, and the LZW coders from global hooks, at the
 * moment it is constructed, so these tests set up owners and hooks first and build the record
 * afterwards. Hooks and the screen provider are global state shared with other tests, and the
 * tests that change them put them back or clear them before they end.
 */
#include "formats/ioparams.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/screendpi.h"
#include "testsupport/testsupport.h"

namespace {

// Owner whose answers a test sets through public fields. It holds the bitmap by plain pointer, so
// the bitmap must outlive its use here.
class FakeOwner : public IIOParamsOwner {
public:
  const TBitmap* ParamsBitmap() const override { return bitmap; }
  // Both outputs are written even when there is no view; the return value alone says whether they
  // count.
  bool ParamsViewDpi(int& dpiX, int& dpiY) const override {
    dpiX = viewDpiX;
    dpiY = viewDpiY;
    return hasView;
  }
  const TBitmap* bitmap = nullptr;
  bool hasView = false;
  int viewDpiX = 0, viewDpiY = 0;
};

// Built without an owner, so these values come from the record itself. They fit together: 8 bits
// by 3 samples goes with photometric 2, which is RGB in TIFF. A changed default here also changes
// what the FormatText cases expect, as they alter just one field.
TEST(IOParamsVals, DefaultsAfterConstruction) {
  TIOParamsVals p;
  EXPECT_EQ(p.IOOwner, nullptr);
  EXPECT_EQ(p.BitsPerSample, 8);
  EXPECT_EQ(p.SamplesPerPixel, 3);
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.Height, 0);
  EXPECT_EQ(p.DpiX, 0);
  EXPECT_EQ(p.DpiY, 0);
  EXPECT_EQ(p.FileType, FileKind::None);
  EXPECT_EQ(p.TiffCompression, 0);
  EXPECT_EQ(p.TiffImageIndex, 0);
  EXPECT_EQ(p.TiffPhotometric, 2);
  EXPECT_EQ(p.TiffPlanar, 1);
  EXPECT_EQ(p.TiffXPosition, 0);
  EXPECT_EQ(p.TiffYPosition, 0);
  EXPECT_EQ(p.TiffDocumentName, "");
  EXPECT_EQ(p.TiffDescription, "");
  EXPECT_EQ(p.TiffPageName, "");
  EXPECT_EQ(p.TiffPageNumber, 0);
  EXPECT_EQ(p.TiffPageCount, 0);
  EXPECT_EQ(p.GifVersion, "GIF89a");
  EXPECT_EQ(p.GifPictureIndex, 0);
  EXPECT_EQ(p.GifXPosition, 0);
  EXPECT_EQ(p.GifYPosition, 0);
  EXPECT_EQ(p.GifDelay, 0);
  EXPECT_FALSE(p.GifHasTransparent);
  EXPECT_EQ(p.GifTransparentColor, TRsRGB{});
  EXPECT_FALSE(p.GifInterlaced);
  EXPECT_EQ(p.GifScreenWidth, 0);
  EXPECT_EQ(p.GifScreenHeight, 0);
  EXPECT_EQ(p.GifBackgroundColor, TRsRGB{});
  EXPECT_EQ(p.GifAspect, 0);
  // Colour space 2 is the one FormatText names YCbCr.
  EXPECT_EQ(p.JpegColorSpace, 2);
  EXPECT_EQ(p.JpegQuality, 50);
  EXPECT_EQ(p.JpegDctMethod, 0);
  EXPECT_FALSE(p.JpegOptimalHuffman);
  EXPECT_EQ(p.JpegSmoothing, 0);
  EXPECT_FALSE(p.JpegProgressive);
  EXPECT_EQ(p.JpegScale, 1);
  EXPECT_EQ(p.PcxVersion, 5);
  EXPECT_TRUE(p.PcxRle);
  // Header kind 1 is the one FormatText names "ver.3", so kinds are not version numbers.
  EXPECT_EQ(p.BmpHeaderKind, 1);
  EXPECT_FALSE(p.BmpRle);
  EXPECT_EQ(p.IcoImageIndex, 0);
  EXPECT_EQ(p.CurImageIndex, 0);
  EXPECT_EQ(p.CurHotSpotX, 0);
  EXPECT_EQ(p.CurHotSpotY, 0);
  EXPECT_FALSE(p.PngInterlaced);
  EXPECT_EQ(p.PngBackgroundColor, TRsRGB{});
  EXPECT_EQ(p.PngFilter, 0);
  EXPECT_EQ(p.PngCompression, 5);
  EXPECT_EQ(p.FileName, "");
  EXPECT_TRUE(p.ColorMap.empty());
  EXPECT_EQ(p.ColorMapCount(), 0);
}

// The owner is filled in before the record is built, because the constructor is what asks it.
// Width and height differ, as do the two resolutions, so swapped axes would show.
TEST(IOParamsVals, SizeAndResolutionComeFromTheOwner) {
  TBitmap bitmap;
  bitmap.SetSize(37, 21);
  FakeOwner owner;
  owner.bitmap = &bitmap;
  owner.hasView = true;
  owner.viewDpiX = 150;
  owner.viewDpiY = 75;
  TIOParamsVals p(&owner);
  EXPECT_EQ(p.IOOwner, &owner);
  EXPECT_EQ(p.Width, 37);
  EXPECT_EQ(p.Height, 21);
  EXPECT_EQ(p.DpiX, 150);
  EXPECT_EQ(p.DpiY, 75);

  FakeOwner bare;  // neither bitmap nor view: the fields stay as they are
  TIOParamsVals q(&bare);
  EXPECT_EQ(q.Width, 0);
  EXPECT_EQ(q.DpiX, 0);
}

// Setup runs last, on a record that otherwise has its defaults. A case with an empty setup thus
// tests the default: PCX gets no "Uncompressed" suffix because PcxRle starts out true.
TIOParamsVals WithFileType(FileKind kind, void (*setup)(TIOParamsVals&)) {
  TIOParamsVals p;
  p.FileType = kind;
  setup(p);
  return p;
}

TEST(IOParamsVals, FormatText) {
  // Values past the known range fall back to the plain format name: TIFF compression 9, JPEG
  // colour space 5 and BMP header kind 4 lose their suffix. JPEG colour space 0 has none either. A
  // kind of 11 gives empty text, as None does.
  const struct { FileKind kind; void (*setup)(TIOParamsVals&); const char* text; } cases[] = {
      {FileKind::None, [](TIOParamsVals&) {}, ""},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 0; }, "TIFF Bitmap (TIF) Uncompressed"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 1; }, "TIFF Bitmap (TIF) Huffman"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 2; }, "TIFF Bitmap (TIF) Group 3 Fax"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 3; }, "TIFF Bitmap (TIF) Group 3 Fax 2D"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 4; }, "TIFF Bitmap (TIF) Group 4 Fax"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 5; }, "TIFF Bitmap (TIF) LZW"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 6; }, "TIFF Bitmap (TIF) Jpeg v.5"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 7; }, "TIFF Bitmap (TIF) Jpeg"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 8; }, "TIFF Bitmap (TIF) PackBits RLE"},
      {FileKind::TIFF, [](TIOParamsVals& p) { p.TiffCompression = 9; }, "TIFF Bitmap (TIF)"},
      {FileKind::GIF, [](TIOParamsVals&) {}, "CompuServe Bitmap (GIF)"},
      {FileKind::GIF, [](TIOParamsVals& p) { p.GifInterlaced = true; }, "CompuServe Bitmap (GIF) Interlaced"},
      {FileKind::JPEG, [](TIOParamsVals& p) { p.JpegColorSpace = 0; }, "JPEG Bitmap (JPG)"},
      {FileKind::JPEG, [](TIOParamsVals& p) { p.JpegColorSpace = 1; }, "JPEG Bitmap (JPG) Gray level"},
      {FileKind::JPEG, [](TIOParamsVals& p) { p.JpegColorSpace = 2; }, "JPEG Bitmap (JPG) YCbCr"},
      {FileKind::JPEG, [](TIOParamsVals& p) { p.JpegColorSpace = 3; }, "JPEG Bitmap (JPG) CMYK"},
      {FileKind::JPEG, [](TIOParamsVals& p) { p.JpegColorSpace = 4; }, "JPEG Bitmap (JPG) YCbCrK"},
      {FileKind::JPEG, [](TIOParamsVals& p) { p.JpegColorSpace = 5; }, "JPEG Bitmap (JPG)"},
      {FileKind::PCX, [](TIOParamsVals&) {}, "PaintBrush (PCX)"},
      {FileKind::PCX, [](TIOParamsVals& p) { p.PcxRle = false; }, "PaintBrush (PCX) Uncompressed"},
      {FileKind::BMP, [](TIOParamsVals& p) { p.BmpHeaderKind = 0; }, "Windows Bitmap (BMP) ver.1"},
      {FileKind::BMP, [](TIOParamsVals& p) { p.BmpHeaderKind = 1; }, "Windows Bitmap (BMP) ver.3"},
      {FileKind::BMP, [](TIOParamsVals& p) { p.BmpHeaderKind = 2; }, "Windows Bitmap (BMP) OS/2 v.1"},
      {FileKind::BMP, [](TIOParamsVals& p) { p.BmpHeaderKind = 3; }, "Windows Bitmap (BMP) OS/2 v.2"},
      {FileKind::BMP, [](TIOParamsVals& p) { p.BmpHeaderKind = 4; }, "Windows Bitmap (BMP)"},
      {FileKind::ICO, [](TIOParamsVals&) {}, "Windows Icon (ICO)"},
      {FileKind::CUR, [](TIOParamsVals&) {}, "Windows Cursor (CUR)"},
      {FileKind::PNG, [](TIOParamsVals&) {}, "Portable Network Graphics (PNG)"},
      {FileKind::PNG, [](TIOParamsVals& p) { p.PngInterlaced = true; }, "Portable Network Graphics (PNG) Interlaced"},
      {FileKind::WMF, [](TIOParamsVals&) {}, "Windows Metafile (WMF)"},
      {FileKind::EMF, [](TIOParamsVals&) {}, "Enhanced Windows Metafile (EMF)"},
      {static_cast<FileKind>(11), [](TIOParamsVals&) {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFileType(c.kind, c.setup).FormatText(), c.text) << c.text;
}

TEST(IOParamsVals, AssignCopiesEverythingButTheOwnerWithItsOwnColorMap) {
  FakeOwner owner;
  TIOParamsVals target(&owner);
  // Two entries that must be replaced, not added to: the count after Assign is 256, not 258.
  target.ColorMap.assign(2, TRsRGB{1, 1, 1});

  // Held on the heap so that it can be destroyed before the checks are made.
  auto source = std::make_unique<TIOParamsVals>();
  source->FileName = "/tmp/a.gif";
  source->FileType = FileKind::GIF;
  source->GifDelay = 12;
  source->JpegQuality = 90;
  source->TiffDescription = "scan";
  // The three channels follow different formulas, so a swapped channel or shifted entry shows:
  // entry 10 is 10, 245, 5.
  for (int i = 0; i < 256; ++i)
    source->ColorMap.push_back(TRsRGB{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});

  target.Assign(*source);
  source.reset();  // the copy must not share the source's memory

  // The target keeps the owner it was built with, although the source had none.
  EXPECT_EQ(target.IOOwner, &owner);
  EXPECT_EQ(target.FileName, "/tmp/a.gif");
  EXPECT_EQ(target.FileType, FileKind::GIF);
  EXPECT_EQ(target.GifDelay, 12);
  EXPECT_EQ(target.JpegQuality, 90);
  EXPECT_EQ(target.TiffDescription, "scan");
  ASSERT_EQ(target.ColorMapCount(), 256);
  // 256 entries of 3 bytes make 768. A padded entry of 4 bytes would make 1024 and break code that
  // treats the map as packed triples.
  EXPECT_EQ(target.ColorMap.size() * sizeof(TRsRGB), 768u);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(target.ColorMap[i], (TRsRGB{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)})) << i;
}

// These two do no work. Only their addresses are compared, but the signatures must match the hook
// types for the assignments to compile.
void FakeGifDecode(TStream&, int, int, bool, uint8_t*) {}
void FakeGifEncode(TStream&, int, int, bool, const uint8_t*, int) {}

// Clears the hooks for one test (the registration sets the GIF ones) and
// puts back what they held.
struct HooksCleared {
  // The fields declared below are initialised before this body runs, so they have already saved
  // the hooks when it clears them.
  HooksCleared() {
    GifLzwDecodeHook = nullptr;
    GifLzwEncodeHook = nullptr;
    TiffLzwDecodeHook = nullptr;
    TiffLzwEncodeHook = nullptr;
  }
  // Runs when the test's scope ends, however it is left, so later tests find the hooks as they
  // were.
  ~HooksCleared() {
    GifLzwDecodeHook = gifDecode;
    GifLzwEncodeHook = gifEncode;
    TiffLzwDecodeHook = tiffDecode;
    TiffLzwEncodeHook = tiffEncode;
  }
  const TGifLzwDecodeProc gifDecode = GifLzwDecodeHook;
  const TGifLzwEncodeProc gifEncode = GifLzwEncodeHook;
  const TTiffLzwDecodeProc tiffDecode = TiffLzwDecodeHook;
  const TTiffLzwEncodeProc tiffEncode = TiffLzwEncodeHook;
};

// One record is made before the hooks are set and one after. The early one keeps its null coders,
// which shows that a record does not look at the hooks again. Assign does carry coders across, as
// the last check shows.
TEST(IOParamsVals, HooksAreCopiedWhenTheRecordIsMade) {
  HooksCleared cleared;
  TIOParamsVals early;
  GifLzwDecodeHook = FakeGifDecode;
  GifLzwEncodeHook = FakeGifEncode;
  TIOParamsVals late;
  EXPECT_EQ(early.GifLzwDecoder, nullptr);
  EXPECT_EQ(early.GifLzwEncoder, nullptr);
  EXPECT_EQ(late.GifLzwDecoder, FakeGifDecode);
  EXPECT_EQ(late.GifLzwEncoder, FakeGifEncode);
  EXPECT_EQ(late.TiffLzwDecoder, nullptr);
  EXPECT_EQ(late.TiffLzwEncoder, nullptr);
  early.Assign(late);
  EXPECT_EQ(early.GifLzwDecoder, FakeGifDecode);
}

// With an empty handler the answer still depends on the flag that Aborting points to. A null
// pointer means no abort, even while the flag itself is true.
TEST(FilterProgress, NilHandlerIsNeverCalled) {
  TObject sender;
  bool abort = false;
  TFilterProgress progress{{}, &sender, 5, 20.0, &abort};
  EXPECT_FALSE(ProgressAborted(progress));
  abort = true;
  EXPECT_TRUE(ProgressAborted(progress));
  progress.Aborting = nullptr;
  EXPECT_FALSE(ProgressAborted(progress));
}

// The percentage is RowCounter times PercentPerRow with the fraction cut off. The handler is
// called on both checks, including the one that reports an abort, hence two recorded calls.
TEST(FilterProgress, ReportsTruncatedPercentAndTheAbortFlag) {
  TObject sender;
  bool abort = false;
  std::vector<std::pair<TObject*, int>> calls;
  TFilterProgress progress{[&](TObject* s, int per) { calls.emplace_back(s, per); }, &sender, 5, 19.99, &abort};
  EXPECT_FALSE(ProgressAborted(progress));
  progress.RowCounter = 3;
  // Three rows of a third each must come out as 100; a product even slightly below it would be cut
  // to 99.
  progress.PercentPerRow = 100.0 / 3;
  // The progress record holds the flag's address, so a change made after it was built is seen.
  abort = true;
  EXPECT_TRUE(ProgressAborted(progress));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(&sender, 99));  // 99.95 truncated
  EXPECT_EQ(calls[1].second, 100);
}

TEST(FilterProgress, NullProgressNeverAborts) {
  EXPECT_FALSE(NullProgress.OnProgress);
  EXPECT_EQ(NullProgress.ProgressSender, nullptr);
  EXPECT_EQ(NullProgress.RowCounter, 0);
  EXPECT_EQ(NullProgress.PercentPerRow, 0.0);
  // Work on a copy: NullProgress is shared as a default argument value, and a changed counter
  // would leak into other users.
  TFilterProgress copy = NullProgress;
  copy.RowCounter = 1000;
  EXPECT_FALSE(ProgressAborted(copy));
}


// Overrides and screen reads alternate on purpose. The screen's 144 must return after an override
// of 200, which shows that an override does not replace the remembered answer.
TEST(ScreenDpi, TheOverrideIsHonouredOnEveryReadAndTheScreenAskedOnce) {
  int asked = 0;
  SetScreenDpiProvider([&] {
    ++asked;
    return TScreenDpi{144, 144};
  });
  const struct {
    const char* override;  // nullptr: the screen's answer
    // "120x72" sets the axes separately, while a single number such as "96" serves for both.
    int x, y;
  } reads[] = {{"120x72", 120, 72}, {"96", 96, 96}, {nullptr, 144, 144}, {"200", 200, 200}, {nullptr, 144, 144}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.override ? r.override : "the screen");
    testsupport::ScopedEnv env("LUMORA_SCREEN_DPI", r.override);
    EXPECT_EQ(ScreenDpiX(), r.x);
    EXPECT_EQ(ScreenDpiY(), r.y);
  }
  // The screen's answer is needed in two rounds, for both axes, which makes four reads but one
  // call of the provider.
  EXPECT_EQ(asked, 1) << "the platform keeps the screen's answer";
  // Removing the provider must also drop the remembered 144, or the read below would not give 96.
  // It also has to happen before the test returns, because the lambda refers to the local counter.
  SetScreenDpiProvider(nullptr);
  testsupport::ScopedEnv env("LUMORA_SCREEN_DPI", nullptr);
  EXPECT_EQ(ScreenDpiX(), 96) << "no screen";
}

}  // namespace
