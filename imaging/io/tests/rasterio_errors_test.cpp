// What a failed load raises and what it leaves behind.

#include <gtest/gtest.h>

#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/core/exceptions.h"

namespace {

using namespace rasteriotest;
using testsupport::TempDir;

// Loads damaged, unsupported and missing files and checks the exception as well as the state left
// behind. A table of BrokenCase rows drives the first test: the content is written under the given
// name, loaded into a bare bitmap, and the text raised is compared through Matches. The codec's
// own message is nested inside the exception, so it is looked for in the whole message chain. The
// last test attaches a view instead and counts the calls it receives, since a failed load must not
// notify it.
struct BrokenCase {
  // The extension picks the reader and with it the expected text, whatever the content is.
  std::string name;
  std::string content;  // "" leaves the file missing
  std::string message;  // the whole text, or its end after "..."
  std::string cause;    // part of the codec's failure nested inside; "" for none
};

// Without leading dots the text must be equal. With them only the ending counts: "... :
// unrecognized GIF" accepts any message that ends in " : unrecognized GIF".
bool Matches(const std::string& text, const std::string& expected) {
  if (expected.rfind("...", 0) != 0) return text == expected;
  const std::string tail = expected.substr(3);
  // The comparison is strict, so something must stand before the ending; a message that consists
  // of the ending alone does not match.
  return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(RasterIOErrors, BrokenAndMissingFilesRaiseTheComponentsTexts) {
  RegisterFormatsOnce();
  TempDir dir;
  // This file is a proper TIFF, refused for its compression only. Its bytes go into the table like
  // the others, and the loop writes them back unchanged to the same path.
  const std::string lzw = dir.File("lzw.tif");
  testsupport::MustRun("/usr/bin/convert -size 9x7 gradient: -compress lzw " + Quote(lzw));
  const std::string junk = "this is no image of any kind, just text that goes on for a while";
  const BrokenCase cases[] = {
      {"bad.jpg", std::string("\xFF\xD8", 2) + std::string(64, 'Z'), "unrecognized JPEG", "JPEG error"},
      {"bad.png", std::string("\x89PNG\r\n\x1A\n", 8) + junk, "unrecognized PNG", "PNG"},
      {"bad.tif", "XX*" + std::string(1, '\0') + junk, "unrecognized TIFF : unrecognized TIFF", ""},
      {"lzw.tif", testsupport::ReadFile(lzw), "LZW Decompressor not found : unrecognized TIFF", ""},
      {"bad.pcx", "\x0A\x05" + junk, "unrecognized PCX", ""},
      {"bad.gif", "GIX89a" + junk, "... : unrecognized GIF", ""},
      {"bad.bmp", "BA" + junk, "unrecognized BMP", ""},
      {"bad.ico", IconFile(1, 0), "unrecognized ICO", ""},  // no bit depth anywhere
      {"bad.cur", IconFile(2, 0), "unrecognized CUR", ""},
      {"missing.bmp", "", "unrecognized BMP", "Cannot open file"},
      {"missing.pcx", "", "unrecognized PCX", "Cannot open file"},
      {"missing.ico", "", "unrecognized ICO", "Cannot open file"},
      {"missing.cur", "", "unrecognized CUR", "Cannot open file"},
      {"missing.gif", "", "... : unrecognized GIF", ""},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.content.empty()) testsupport::WriteFile(dir.File(c.name), c.content);
    TBitmap bitmap;
    TRasterIO io(nullptr);
    io.AttachBitmap(&bitmap);
    try {
      io.LoadFromFile(dir.File(c.name));
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(Matches(e.Message(), c.message)) << e.Message();
      const std::string chain = MessageChain(e);
      if (!c.cause.empty()) {
        EXPECT_NE(chain.find(c.cause), std::string::npos) << chain;
      }
    }
  }
}

// These three kinds let the open failure through as it is, whereas a missing BMP, PCX, icon,
// cursor or GIF is reported as EInvalidGraphic in the table above.
TEST(RasterIOErrors, MissingJpegPngAndTiffFilesRaiseTheFileOpenFailure) {
  TempDir dir;
  for (const std::string name : {"missing.jpg", "missing.png", "missing.tiff"}) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    TRasterIO io(nullptr);
    io.AttachBitmap(&bitmap);
    EXPECT_THROW(io.LoadFromFile(dir.File(name)), EFOpenError);
  }
}

TEST(RasterIOErrors, AFailedLoadKeepsTheRecordAndLeavesTheViewAlone) {
  RegisterFormatsOnce();
  TempDir dir;
  const std::string good = MakeSource(dir);
  testsupport::WriteFile(dir.File("bad.bmp"), "BM but nothing after that would make a bitmap");
  testsupport::WriteFile(dir.File("bad.pcx"), "\x0A\x05 not a PCX either");
  TRecordingView view;
  TRasterIO io(nullptr);
  io.SetAttachedRaster(&view);
  io.LoadFromFile(good);
  // The good load has already raised the counters, so they start again from zero and count the
  // failing loads alone.
  view.updates = view.imageChanges = view.dpiCalls = 0;
  // 1 and 2 are resolutions that stand out if a failed load overwrites them. This call counts as a
  // dpi call itself, hence the second reset.
  view.SetDpi(1, 2);
  view.dpiCalls = 0;

  EXPECT_THROW(io.LoadFromFile(dir.File("bad.bmp")), EInvalidGraphic);
  // The failed BMP leaves name and kind of the earlier PNG in place; the PCX case below ends with
  // its own name and kind instead.
  EXPECT_EQ(io.Params().FileName, good);
  EXPECT_EQ(io.Params().FileType, FileKind::PNG);
  EXPECT_EQ(view.updates + view.imageChanges + view.dpiCalls, 0);
  EXPECT_EQ(view.DpiX(), 1);
  EXPECT_EQ(view.DpiY(), 2);

  // PCX records the file before it reads.
  EXPECT_THROW(io.LoadFromFile(dir.File("bad.pcx")), EInvalidGraphic);
  EXPECT_EQ(io.Params().FileName, dir.File("bad.pcx"));
  EXPECT_EQ(io.Params().FileType, FileKind::PCX);
  EXPECT_EQ(view.updates + view.imageChanges + view.dpiCalls, 0);
}

}  // namespace
