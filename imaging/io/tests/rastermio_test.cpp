// The multi-frame loader against GIFs made by ImageMagick and gifsicle,
// TIFFs put together by tiffcp and AVIs written by ffmpeg: every frame an
// item with the peer's pixels, the delays, and one parameter record per item
// kept in step with the view.

#include <gtest/gtest.h>

#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "imaging/views/tests/rasterview_testutil.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "testsupport/bitmapimages.h"

namespace {

using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;
using Fixture = viewtest::Fixture<TRasterMView>;

// A multi-frame loader tied to a view. The view holds the pictures and delays, the loader one
// parameter record per picture, and ExpectInStep checks that the two agree after whatever a test
// did.
struct Loader : Fixture {
  Loader() {
    rasteriotest::RegisterFormatsOnce();
    io.SetAttachedMView(view.get());
  }
  // Selects the item as a side effect, so the view's current picture has changed once this
  // returns. A view without a current bitmap gives an empty image, which fails a comparison
  // instead of crashing.
  Image Item(int Index) {
    view->SelectItem(Index);
    return view->GetBitmap() ? fixtures::BitmapToImage(*view->GetBitmap()) : Image{};
  }
  void ExpectInStep() {
    // The counts are asserted first because the loop indexes the records. A fatal failure here
    // leaves this helper, while the calling test carries on.
    ASSERT_EQ(io.ItemParamsCount(), view->ImageCount());
    for (int i = 0; i < io.ItemParamsCount(); ++i) {
      // Both index fields are checked whatever the file type, so deleting an item has to renumber
      // the records behind it.
      EXPECT_EQ(io.ItemParams(i)->GifPictureIndex, i);
      EXPECT_EQ(io.ItemParams(i)->TiffImageIndex, i);
    }
  }
  TRasterMIO io{nullptr};
};

// ImageMagick's decode of one frame or page.
Image Reference(const TempDir& Dir, const std::string& File, int Index) {
  // The same file is overwritten by each call, so the picture is read into memory before the
  // function returns. The index in brackets after the file name is ImageMagick's way to pick one
  // frame or page.
  const std::string out = Dir.File("ref.ppm");
  MustRun("/usr/bin/convert " + Quote(File + "[" + std::to_string(Index) + "]") + " -depth 8 ppm:" + Quote(out));
  return testsupport::ReadPnm(out);
}

void ExpectFramesMatch(Loader& L, const TempDir& Dir, const std::string& File, int Count) {
  // The count is asserted before the loop, so a short load is reported once and not as a series of
  // bad frames.
  ASSERT_EQ(L.view->ImageCount(), Count);
  for (int i = 0; i < Count; ++i) EXPECT_EQ(fixtures::DifferingPixels(L.Item(i), Reference(Dir, File, i)), 0) << i;
}

TEST(RasterMIO, GifFramesLoadInOrderWithTheirDelays) {
  TempDir dir;
  Loader l;
  const std::string gif = dir.File("anim.gif");
  MustRun("/usr/bin/convert -size 16x12 -delay 0 gradient:red-blue -delay 20 xc:lime -delay 0 gradient:white-black "
          "-delay 5 xc:navy -delay 0 gradient:yellow-purple " + Quote(gif));
  l.io.LoadFromFile(gif);
  ExpectFramesMatch(l, dir, gif, 5);
  // GIF delays are in hundredths of a second and come out in milliseconds, so 20 gives 200. A
  // delay of 0 takes over the delay before it: the third frame gets 200 and the fifth 50. The
  // first has none before it and gets 10.
  const int want[] = {10, 200, 200, 50, 50};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(l.view->ItemDelay(i), want[i]) << i;
    EXPECT_EQ(l.io.ItemParams(i)->FileType, FileKind::GIF);
  }
  l.ExpectInStep();

  // gifsicle's frames: smaller than the screen, placed inside it.
  const std::string a = dir.File("a.gif"), b = dir.File("b.gif"), merged = dir.File("merged.gif");
  MustRun("/usr/bin/convert -size 20x20 gradient:red-blue " + Quote(a));
  MustRun("/usr/bin/convert -size 8x6 xc:lime " + Quote(b));
  MustRun("/usr/bin/gifsicle --delay 7 " + Quote(a) + " --position 5,3 " + Quote(b) + " -o " + Quote(merged));
  // The view is emptied so that the count and the indexes checked next belong to this file alone.
  l.view->Clear();
  l.io.LoadFromFile(merged);
  ExpectFramesMatch(l, dir, merged, 2);
  EXPECT_EQ(l.view->ItemDelay(1), 70);
  l.ExpectInStep();
}

TEST(RasterMIO, TiffPagesLoadEachAtItsSizeAndRenumberOnDelete) {
  TempDir dir;
  Loader l;
  const std::string rgb = dir.File("rgb.tif"), bits = dir.File("bits.tif"), multi = dir.File("multi.tif");
  MustRun("/usr/bin/convert -size 30x20 gradient:red-blue -depth 8 -compress none " + Quote(rgb));
  MustRun("/usr/bin/convert -size 41x17 pattern:checkerboard -monochrome -depth 1 -compress none " + Quote(bits));
  const struct {
    const char* name;
    const char* coding;
    const std::string& source;
  } pages[] = {{"p0.tif", "none", rgb}, {"p1.tif", "packbits", rgb}, {"p2.tif", "g3", bits}, {"p3.tif", "g4", bits}};
  std::string all;
  for (const auto& p : pages) {
    MustRun("/usr/bin/tiffcp -c " + std::string(p.coding) + " " + Quote(p.source) + " " + Quote(dir.File(p.name)));
    all += " " + Quote(dir.File(p.name));
  }
  MustRun("/usr/bin/tiffcp" + all + " " + Quote(multi));
  l.io.LoadFromFile(multi);
  ExpectFramesMatch(l, dir, multi, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.view->ItemDelay(i), 100);
  ASSERT_EQ(l.io.ItemParamsCount(), 4);
  // Pages 0 and 1 are the 30-pixel picture and pages 2 and 3 the 41-pixel one, so the width tells
  // which page a record describes.
  EXPECT_EQ(l.io.ItemParams(2)->Width, 41);
  EXPECT_EQ(l.io.ItemParams(3)->TiffCompression, 4);
  l.ExpectInStep();

  l.view->RemoveItem(1);
  l.ExpectInStep();
  // Once item 1 is gone the former item 2 takes its place, and its record must move with it: width
  // 41, not 30.
  EXPECT_EQ(l.io.ItemParams(1)->Width, 41);

  // LZW pages are not read: the failure leaves the items before in place.
  const std::string lzw = dir.File("lzw.tif"), mixed = dir.File("mixed.tif");
  MustRun("/usr/bin/tiffcp -c lzw " + Quote(rgb) + " " + Quote(lzw));
  MustRun("/usr/bin/tiffcp " + Quote(dir.File("p0.tif")) + " " + Quote(lzw) + " " + Quote(mixed));
  l.view->Clear();
  EXPECT_THROW(l.io.LoadFromFile(mixed), EInvalidGraphic);
  // Two items, not one: the page that was read and the item begun for the LZW page that failed.
  // Records and view must still agree, which ExpectInStep checks at the end.
  EXPECT_EQ(l.view->ImageCount(), 2);
  EXPECT_EQ(l.Item(0).width, 30);
  // Item(0) has just selected item 0, so the view's current bitmap and the acquired one must be
  // the same object. The acquire is paired with the release on the next line.
  EXPECT_EQ(l.view->GetBitmap(), l.view->AcquireItemBitmap(0));
  l.view->ReleaseItemBitmap(0);
  l.ExpectInStep();
}

// A file in memory that counts the reads made of it.
class CountingStream : public TMemoryStream {
public:
  explicit CountingStream(const std::string& Path) {
    LoadFromFile(Path);
    SetPosition(0);
  }
  // The override counts calls, not bytes, so the total shows how often the loader goes back to the
  // file.
  int64_t Read(void* Buffer, int64_t Count) override {
    ++reads;
    return TMemoryStream::Read(Buffer, Count);
  }
  int64_t reads = 0;
};

// Every frame and page is read from where it starts, after one pass over
// the file: the reads grow with the frames, not with their square.
TEST(RasterMIO, ManyFramesAndPagesAreReadInOnePass) {
  TempDir dir;
  Loader l;
  const std::string gif = dir.File("many.gif"), tif = dir.File("many.tif");
  MustRun("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=32x24:rate=25 -frames:v 301 " + Quote(gif));
  MustRun("/usr/bin/convert " + Quote(gif) + " -coalesce -alpha off -compress none " + Quote(tif));
  const struct {
    const std::string& file;
    void (TRasterMIO::*load)(TStream&);
  } cases[] = {{gif, &TRasterMIO::LoadGIFStream}, {tif, &TRasterMIO::LoadTIFFStream}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CountingStream stream(c.file);
    l.view->Clear();
    (l.io.*c.load)(stream);
    ASSERT_EQ(l.view->ImageCount(), 301);
    // The limit is 15050 reads, 50 a frame. Walking from the start for each frame would take at
    // least 1 + 2 + ... + 301 = 45451 reads, even at one read per frame passed.
    EXPECT_LT(stream.reads, 301 * 50) << stream.reads;
    // The last frame depends on its start being right after 300 others, so it is the one compared.
    EXPECT_EQ(fixtures::DifferingPixels(l.Item(300), Reference(dir, c.file, 300)), 0);
    l.ExpectInStep();
  }
}

TEST(RasterMIO, AviFramesLoadAsItemsOfTheFrameTime) {
  TempDir dir;
  Loader l;
  auto video = [&](const std::string& Name, const std::string& Codec) {
    MustRun("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=15 -frames:v 5 " + Codec + " " +
            Quote(dir.File(Name)));
    return dir.File(Name);
  };
  const std::string raw = video("raw.avi", "-c:v rawvideo -pix_fmt bgr24");
  // ffmpeg's raw output has no header and no row padding: each frame is 64 x 48 x 3 = 9216 bytes,
  // so frame 2 starts at byte 18432.
  MustRun("/usr/bin/ffmpeg -v error -y -i " + Quote(raw) + " -f rawvideo -pix_fmt rgb24 " + Quote(dir.File("raw.rgb")));
  const std::string frames = testsupport::ReadFile(dir.File("raw.rgb"));
  l.io.LoadFromFile(raw);
  ASSERT_EQ(l.view->ImageCount(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // 15 frames a second are 66.67 ms each, and the fraction is dropped.
    EXPECT_EQ(l.view->ItemDelay(i), 66);
    const TIOParamsVals& p = *l.io.ItemParams(i);
    EXPECT_EQ(p.GifDelay, 66);
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.FileType, FileKind::None);
    EXPECT_EQ(p.FileName, raw);
    EXPECT_EQ(p.Width, 64);
    const Image item = l.Item(i);
    EXPECT_EQ(std::string(item.rgb.begin(), item.rgb.end()), frames.substr(size_t{64} * 48 * 3 * i, size_t{64} * 48 * 3));
  }
  l.ExpectInStep();

  // A video is no single picture: the I/O component loads nothing from it.
  TBitmap single;
  viewtest::Fill(single, 3, 2, clRed);
  TRasterIO one(nullptr);
  one.AttachBitmap(&single);
  // A file type and a 3x2 picture are set beforehand. After the load the type must be None, while
  // the width of 3 shows that the bitmap was left alone.
  one.Params().FileType = FileKind::BMP;
  one.LoadFromFile(raw);
  EXPECT_EQ(one.Params().FileType, FileKind::None);
  EXPECT_EQ(single.Width(), 3);

  l.view->Clear();
  l.io.LoadFromFile(video("pal.avi", "-c:v rawvideo -pix_fmt pal8"));
  ASSERT_EQ(l.view->ImageCount(), 5);
  EXPECT_EQ(l.io.ItemParams(4)->BitsPerSample, 8);
  EXPECT_EQ(l.io.ItemParams(4)->SamplesPerPixel, 1);

  l.view->Clear();
  try {
    l.io.LoadFromFile(video("mpeg4.avi", "-c:v mpeg4"));
    ADD_FAILURE() << "an MPEG-4 video loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "unable to open AVI stream");
  }
  // A missing AVI raises the same exception class as one with an unsupported codec, and neither
  // leaves an item in the view.
  EXPECT_THROW(l.io.LoadFromFile(dir.File("missing.avi")), EInvalidGraphic);
  EXPECT_EQ(l.view->ImageCount(), 0);
  l.ExpectInStep();
}

}  // namespace
