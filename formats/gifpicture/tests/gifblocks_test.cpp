// The block model: what loads, what warns, what raises, and what a save
// writes back byte for byte.

#include <gtest/gtest.h>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/tests/giffixtures.h"
#include "formats/registration.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

using namespace giftest;

namespace {

// Builds GIF files byte by byte in memory, loads them into a TGIFPicture and checks the frames,
// warnings, exceptions and saved bytes that result. The tests append blocks in file order, since a
// block's place decides which frame it joins. Checks by offset rest on the layout: 6 bytes of
// signature and version, 7 of screen descriptor, then the global table from offset 13 with three
// bytes a colour. This helper gives a 2 x 1 picture in red and blue, with the caller's bytes
// between the table and the only image.
Bytes TwoColorGif(const Bytes& between = {}) {
  Bytes b = Header(2, 1, {0xFF0000, 0x0000FF});
  Append(b, between);
  Append(b, Image(0, 0, 2, 1, {0, 1}));
  Append(b, {';'});
  return b;
}

}  // namespace

TEST(GifBlocks, LoadsTheBlocksAndSavesThemBack) {
  Bytes file = Header(2, 1, {0xFF0000, 0x0000FF});
  Append(file, Gce(2, 7, 1));
  Append(file, {0x21, 0xFF, 11});
  AppendText(file, "NETSCAPE2.0");
  // A sub-block of three bytes: the id 1 and the loop count 5 with its low byte first. The last 0
  // ends the extension.
  Append(file, {3, 1, 5, 0, 0});
  Append(file, Image(0, 0, 2, 1, {0, 1}));
  Append(file, {0x21, 0xFE, 5});
  AppendText(file, "hello");
  Append(file, {0, ';'});

  TGIFPicture gif;
  auto s = StreamOf(file);
  gif.LoadFromStream(s);
  ASSERT_EQ(gif.Frames.Count(), 2) << "the comment after the last image is a frame of its own";
  TGIFSubImage& frame = *gif.Frames[0];
  EXPECT_EQ(frame.Width(), 2);
  EXPECT_EQ(frame.PixelAt(1, 0), 1);
  ASSERT_NE(frame.GraphicControl, nullptr);
  EXPECT_EQ(frame.GraphicControl->Delay(), 7);
  EXPECT_EQ(frame.GraphicControl->Disposal(), 2);
  EXPECT_EQ(frame.TransparentIndex(), 1);
  EXPECT_EQ(gif.LoopCount(), 5);
  EXPECT_TRUE(gif.Frames[1]->IsEmpty());
  // The cast gives nullptr for any other kind of block, so the assertion has to come before the
  // lines are read.
  auto* comment = dynamic_cast<TGIFCommentExtension*>(gif.Frames[1]->ExtensionBlocks[0]);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Lines[0], "hello");

  // Saved and loaded again, every block is there in the same order.
  TGIFPicture again;
  auto saved = StreamOf(Save(gif));
  again.LoadFromStream(saved);
  ASSERT_EQ(again.Frames.Count(), 2);
  // The graphic control and the loop block both stood before the image, so both belong to frame 0.
  EXPECT_EQ(again.Frames[0]->ExtensionBlocks.Count(), 2);
  EXPECT_EQ(again.Frames[0]->GraphicControl->Delay(), 7);
  EXPECT_EQ(again.LoopCount(), 5);
  EXPECT_EQ(again.Frames[0]->PixelAt(0, 0), 0);
  EXPECT_EQ(again.Frames[0]->PixelAt(1, 0), 1);
  // Compares two saves, not a save with the input: writing may normalise a file, but what it wrote
  // must then stay stable.
  EXPECT_EQ(Save(again), Save(gif)) << "a second round changes nothing";
}

TEST(GifBlocks, OddButReadableFilesLoad) {
  struct Case {
    const char* name;
    Bytes file;
    // Counts frames that hold only extensions as well as images.
    int frames;
    const char* warning;  // nullptr: none
  };
  Bytes prefixed = {'A', 'B', 'C', 'D'};
  Append(prefixed, TwoColorGif());
  Bytes noTrailer = TwoColorGif();
  noTrailer.pop_back();
  // One image but two frames expected: the zero byte parts the graphic control from the image,
  // which then no longer share a frame.
  Bytes zeroInside = Header(2, 1, {0xFF0000, 0x0000FF});
  Append(zeroInside, Gce(0, 0, -1));
  Append(zeroInside, {0});
  Append(zeroInside, Image(0, 0, 2, 1, {0, 1}));
  Append(zeroInside, {';'});
  // The size byte promises 4 bytes and one follows. This ends the load with a warning and keeps
  // the frame, where other cut blocks raise.
  Bytes shortGce = Header(2, 1, {0xFF0000, 0x0000FF});
  Append(shortGce, {0x21, 0xF9, 4, 0});
  Bytes version = TwoColorGif();
  // Offsets 3 to 5 hold the version text, after the three letters of the signature.
  version[3] = 'x';
  const std::vector<Case> cases = {
      {"four bytes before the signature", prefixed, 1, nullptr},
      {"no trailer", noTrailer, 1, nullptr},
      {"zero byte between extension and image", zeroInside, 2, "Invalid extension introducer"},
      {"graphic control cut by the end", shortGce, 1, sPrematureEnd},
      {"any version text", version, 1, nullptr},
      {"zero bytes before a frame", TwoColorGif({0, 0, 0}), 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFPicture gif;
    Warnings w;
    LoadWatched(gif, c.file, w);
    EXPECT_EQ(gif.Frames.Count(), c.frames);
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    if (c.warning)
      EXPECT_TRUE(w.Has(c.warning));
    else
      EXPECT_TRUE(w.list.empty()) << w.list.front();
  }
}

TEST(GifBlocks, FailedLoadRestoresThePositionAndKeepsWholeFrames) {
  Bytes file = Header(2, 1, {0xFF0000, 0x0000FF});
  for (int i = 0; i < 3; ++i) Append(file, Image(0, 0, 2, 1, {0, 1}));
  Append(file, {0x21, 0xFF, 9, 1, 2, 3});  // an application block too short
  TGIFPicture gif;
  TMemoryStream s;
  // Three foreign bytes put the GIF at position 3, so that going back to where the load began can
  // be told from going back to 0.
  s.Write("xyz", 3);
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  s.SetPosition(3);
  EXPECT_THROW(gif.LoadFromStream(s), GIFException);
  EXPECT_EQ(s.Position(), 3);
  // The exception leaves the three images read before the broken block in the picture, and that
  // block adds no frame of its own.
  EXPECT_EQ(gif.Frames.Count(), 3);

  struct Bad {
    const char* name;
    Bytes file;
    const char* message;
  };
  Bytes badApp = Header(1, 1, {0, 0xFFFFFF});
  Append(badApp, {0x21, 0xFF, 9, 1, 2, 3});
  Bytes badLoop = Header(1, 1, {0, 0xFFFFFF});
  Append(badLoop, {0x21, 0xFF, 11});
  AppendText(badLoop, "NETSCAPE2.0");
  // The loop sub-block has 2 bytes where the id and a 16-bit count need 3.
  Append(badLoop, {2, 1, 0, 0});
  // The first case is 13 bytes long, a whole header without a table, so it fails on its signature
  // and not on its length. The second has the right letters but ends before the header does.
  for (const Bad& b : std::vector<Bad>{{"not a GIF", {'G', 'I', 'X', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, "Invalid GIF signature"},
                                       {"cut in the header", {'G', 'I', 'F', '8'}, sPrematureEnd},
                                       {"application block of 9", badApp, "Unsupported Application Extension block size"},
                                       {"loop sub-block too short", badLoop, "Invalid GIF data"}}) {
    SCOPED_TRACE(b.name);
    TGIFPicture bad;
    auto bs = StreamOf(b.file);
    try {
      bad.LoadFromStream(bs);
      // Reached only when the load returns normally. It records a failure without leaving the
      // loop, so the position check and the other cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
    EXPECT_EQ(bs.Position(), 0);
  }
}

TEST(GifBlocks, ScreenFlagsAndTablesFollowTheTables) {
  // A 4-colour global table and a frame with 256 local colours.
  Bytes file = Header(2, 1, {0, 0xFF0000, 0x00FF00, 0x0000FF});
  // 0x87 sets the local table bit and size 7, which means 2^(7+1) = 256 entries. That makes pixel
  // index 255 valid.
  Bytes local = Image(0, 0, 2, 1, {0, 255}, 0x87);
  // The local table belongs between the 10-byte image descriptor and the coded data, so the block
  // is cut there and put together again around the table.
  Bytes image(local.begin(), local.begin() + 10);
  for (int i = 0; i < 256; ++i) Append(image, {i, i, i});
  image.insert(image.end(), local.begin() + 10, local.end());
  Append(file, image);
  Append(file, {';'});
  TGIFPicture gif;
  auto s = StreamOf(file);
  gif.LoadFromStream(s);
  const Bytes saved = Save(gif);
  // 0xF1 is 1111 0001 in bits: global table present, resolution 7, size 1 for 2^(1+1) = 4 colours.
  // The resolution comes from the 256-colour local table; four global colours alone would give 1.
  EXPECT_EQ(saved[10], 0xF1) << "global table of 4, colour resolution 7";
  EXPECT_EQ(saved[13 + 12], ',') << "four triples of global table";
  EXPECT_EQ(saved[13 + 12 + 9], 0x87) << "a local table of 256";
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 6), "GIF87a") << "nothing that needs 89a";
}

TEST(GifBlocks, InterlaceIsKeptOnlyWithoutALocalTable) {
  const Bytes rows = {0, 1, 1, 0, 0, 1};
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local table" : "global table");
    Bytes file = Header(2, 3, {0, 0xFFFFFF});
    // The rows are given in the order interlacing stores them. With three rows the passes visit 0,
    // then 2, then 1, so the last pair {1, 0} belongs in the middle, as in `rows`. 0xC0 adds the
    // local table bit with size 0, two colours.
    Bytes image = Image(0, 0, 2, 3, {0, 1, 0, 1, 1, 0}, local ? 0xC0 : 0x40);  // rows 0, 2, 1
    // Two colours of three bytes, placed right after the 10-byte descriptor.
    if (local) image.insert(image.begin() + 10, {0, 0, 0, 255, 255, 255});
    Append(file, image);
    Append(file, {';'});
    TGIFPicture gif;
    auto s = StreamOf(file);
    gif.LoadFromStream(s);
    const Bytes pixels(gif.Frames[0]->Data(), gif.Frames[0]->Data() + 6);
    EXPECT_EQ(pixels, rows) << "interlaced rows in their places";
    TGIFPicture again;
    auto saved = StreamOf(Save(gif));
    again.LoadFromStream(saved);
    // With a local table the save drops the flag, so it must also write the rows from top to
    // bottom. The pixel check below would fail if only one of the two changed.
    EXPECT_EQ(again.Frames[0]->Interlaced(), !local);
    EXPECT_EQ(Bytes(again.Frames[0]->Data(), again.Frames[0]->Data() + 6), rows);
  }
}

TEST(GifBlocks, CommentsAndUnknownApplicationsComeBackByteForByte) {
  Bytes file = Header(1, 1, {0, 0xFFFFFF});
  Bytes app = {0x21, 0xFF, 11};
  AppendText(app, "ABCDEFGHXYZ");
  // Two data sub-blocks, {7, 8} and {1, 2, 3}, each led by its length, then the terminator.
  Append(app, {2, 7, 8, 3, 1, 2, 3, 0});
  Append(file, app);
  Append(file, Image(0, 0, 1, 1, {1}));
  Append(file, {';'});
  TGIFPicture gif;
  auto s = StreamOf(file);
  gif.LoadFromStream(s);
  auto* comment = new TGIFCommentExtension(gif.Frames[0]);
  // A sub-block's length is a single byte, so 600 characters are split into 255 + 255 + 90.
  comment->Lines.Add(std::string(600, 'c'));
  comment->Lines.Add("");
  // Hands the extension over to the frame's list, which owns it from here on.
  gif.Frames[0]->ExtensionBlocks.Add(std::unique_ptr<TGIFExtension>(comment));
  const Bytes saved = Save(gif);
  EXPECT_NE(std::search(saved.begin(), saved.end(), app.begin(), app.end()), saved.end());
  Bytes head = {0x21, 0xFE, 255};
  auto at = std::search(saved.begin(), saved.end(), head.begin(), head.end());
  ASSERT_NE(at, saved.end());
  // Each full sub-block takes 256 bytes with its length. The lengths therefore stand at offsets 2,
  // 258 and 514, and the terminator at 514 + 91 = 605.
  EXPECT_EQ(at[2 + 1 + 255], 255);
  EXPECT_EQ(at[2 + 2 * 256], 90);
  EXPECT_EQ(at[2 + 2 * 256 + 91], 0) << "the empty line writes nothing";

  TGIFPicture again;
  auto back = StreamOf(saved);
  again.LoadFromStream(back);
  auto* read = dynamic_cast<TGIFCommentExtension*>(again.Frames[0]->ExtensionBlocks[1]);
  ASSERT_NE(read, nullptr);
  // Reading makes one line of each sub-block, so the 600-character line comes back as three and
  // the empty line is gone.
  EXPECT_EQ(read->Lines.Count(), 3);
}

// A first block of another size than 11 is written back with its size and
// its bytes, so that the saved file reads as the original did.
TEST(GifBlocks, ApplicationBlocksOfOtherSizesComeBackAsTheyWere) {
  struct Case {
    const char* name;
    Bytes block;
  };
  // Starts with the loop extension's name but is one character longer, so it must not be read as a
  // loop block. Its sub-block holds a single byte.
  Bytes twelve = {0x21, 0xFF, 12};
  AppendText(twelve, "NETSCAPE2.0X");
  Append(twelve, {1, 2, 0});  // too short for a loop sub-block
  Bytes ten = {0x21, 0xFF, 10};
  AppendText(ten, "ANIMEXTS1.");
  Append(ten, {3, 1, 0, 0, 0});
  for (const Case& c : std::vector<Case>{{"12 bytes", twelve}, {"10 bytes", ten}}) {
    SCOPED_TRACE(c.name);
    Bytes file = Header(1, 1, {0, 0xFFFFFF});
    Append(file, c.block);
    Append(file, Image(0, 0, 1, 1, {1}));
    Append(file, {';'});
    const Bytes saved = Save(*Load(file));
    EXPECT_NE(std::search(saved.begin(), saved.end(), c.block.begin(), c.block.end()), saved.end());
    const auto again = Load(saved);
    EXPECT_EQ(again->Frames.Count(), 1);
    // The block must also survive a second round without its size or bytes shifting.
    EXPECT_EQ(Save(*again), saved);
  }
}

TEST(GifBlocks, ExtensionsOfUnknownLabelsAreKeptAndReadingGoesOn) {
  // Label 0x77 with sub-blocks of 3 bytes and 1 byte, then the terminator. The reader can step
  // over it by the lengths alone.
  Bytes unknown = {0x21, 0x77, 3, 1, 2, 3, 1, 9, 0};
  Bytes file = Header(2, 1, {0xFF0000, 0x0000FF});
  Append(file, Image(0, 0, 2, 1, {0, 1}));
  Append(file, unknown);
  Append(file, Gce(0, 5, -1));
  Append(file, Image(0, 0, 2, 1, {1, 0}));
  Append(file, {';'});
  const auto gif = Load(file);
  ASSERT_EQ(gif->Frames.Count(), 2);
  // The unknown block and the graphic control both precede the second image, so both go to frame
  // 1.
  EXPECT_EQ(gif->Frames[1]->ExtensionBlocks.Count(), 2);
  // The second image starts with index 1 and the first with 0, so this shows that reading resumed
  // at the right byte.
  EXPECT_EQ(gif->Frames[1]->PixelAt(0, 0), 1);
  const Bytes saved = Save(*gif);
  EXPECT_NE(std::search(saved.begin(), saved.end(), unknown.begin(), unknown.end()), saved.end());
  EXPECT_EQ(Save(*Load(saved)), saved);
}

// A screen far larger than the file's data could fill is drawn only as far
// as its frames reach; a smaller one keeps its size, however small its frames.
TEST(GifBlocks, AScreenOutOfProportionToTheDataShrinksToItsFrames) {
  const struct {
    int width, height;
    int wantWidth, wantHeight;
  } cases[] = {{13846, 5654, 1281, 242}, {2000, 2000, 2000, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Bytes file = Header(c.width, c.height, {0, 0xFFFFFF});
    // One pixel at column 1280, row 241, so the frames reach 1281 x 242. That is the size the
    // first case shrinks to, from some 78 million pixels; the 4 million of the second are kept.
    Append(file, Image(1280, 241, 1, 1, {1}));
    Append(file, {';'});
    TGIFPicture gif;
    Warnings w;
    LoadWatched(gif, file, w);
    EXPECT_EQ(gif.Width(), c.wantWidth);
    EXPECT_EQ(gif.Height(), c.wantHeight);
    // The warning has to appear exactly when the size was changed.
    EXPECT_EQ(w.Has("Logical screen larger than its data can fill"), c.wantWidth != c.width);
    ASSERT_NE(gif.GetBitmap(), nullptr);
    EXPECT_EQ(gif.GetBitmap()->Width(), c.wantWidth);
  }
}

// A frame placed so far out that the screen up to it is again more than the
// data could fill is dropped; the frames within reach stay.
TEST(GifBlocks, AFrameFurtherOutThanTheDataCouldFillIsDropped) {
  Bytes file = Header(60000, 60000, {0, 0xFFFFFF});
  Append(file, Image(1280, 241, 1, 1, {1}));
  // Reaching this pixel would take a screen of 30001 x 30001, about 900 million pixels.
  Append(file, Image(30000, 30000, 1, 1, {1}));
  Append(file, {';'});
  TGIFPicture gif;
  Warnings w;
  LoadWatched(gif, file, w);
  EXPECT_EQ(gif.Frames.Count(), 1);
  // The size follows the frame that stays, 1280 + 1, and not the dropped one.
  EXPECT_EQ(gif.Width(), 1281);
  EXPECT_EQ(gif.Height(), 242);
  ASSERT_NE(gif.GetBitmap(), nullptr);
  EXPECT_EQ(gif.GetBitmap()->Height(), 242);
}

TEST(GifBlocks, SavingAnEmptyPictureRaises) {
  TGIFPicture gif;
  TMemoryStream s;
  EXPECT_THROW(gif.SaveToStream(s), GIFException);
  // The refusal comes before the first byte, so the target stream is not left with half a header.
  EXPECT_EQ(s.Size(), 0);
}

TEST(GifBlocks, OrderingByUseBoundsPixelsBeyondTheTable) {
  Bytes file = Header(3, 1, {0xFF0000, 0x00FF00});
  // 0x81 means a local table of 2^(1+1) = 4 entries, so index 7 points past its end.
  Bytes image = Image(0, 0, 3, 1, {1, 1, 7}, 0x81);
  image.insert(image.begin() + 10, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40});
  Append(file, image);
  Append(file, {';'});
  TGIFPicture gif;
  Warnings w;
  LoadWatched(gif, file, w);
  TGIFSubImage& frame = *gif.Frames[0];
  EXPECT_TRUE(frame.LocalColors.SortByUsage());
  EXPECT_TRUE(w.Has(sColorNotInTable));
  // Entry 1 is used twice and comes first. The stray 7 counts as entry 0, which comes second with
  // one use; entries 2 and 3 are unused and go.
  ASSERT_EQ(frame.LocalColors.Count(), 2) << "the two colours in use";
  EXPECT_EQ(frame.LocalColors.Colors(0).Red, 20);
  EXPECT_EQ(frame.LocalColors.Colors(1).Red, 10);
  EXPECT_EQ(frame.PixelAt(0, 0), 0);
  EXPECT_EQ(frame.PixelAt(2, 0), 1) << "the stray index went where entry 0 went";
}

TEST(GifPictureClass, CopyKeepsOurHandlersAndFrames) {
  auto s = StreamOf(TwoColorGif());
  TGIFPicture source;
  source.LoadFromStream(s);
  source.AnimationSpeed = 50;
  source.PaintFlags = gpTile;
  TGIFPicture copy;
  int ours = 0;
  // Set before Assign, which must not replace it with the handler of the source, where none was
  // set.
  copy.OnWarning = [&](TObject*, int, const std::string&) { ++ours; };
  copy.Assign(source);
  ASSERT_TRUE(copy.OnWarning);
  copy.Warning(&copy, 1, "x");
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(copy.Frames.Count(), 1);
  EXPECT_EQ(copy.PaintFlags, gpTile);
  EXPECT_EQ(copy.AnimationSpeed, 100) << "not copied";
  EXPECT_EQ(Save(copy), Save(source));
}

TEST(GifPictureClass, SizeCannotCutFrames) {
  auto s = StreamOf(TwoColorGif());
  TGIFPicture gif;
  gif.LoadFromStream(s);
  int changes = 0;
  gif.OnChange = [&](TObject*) { ++changes; };
  // The frame covers columns 0 and 1, so a width of 1 would cut it. The call raises and the old
  // width stays.
  EXPECT_THROW(gif.SetWidth(1), GIFException);
  EXPECT_EQ(gif.Width(), 2);
  gif.SetWidth(2);
  // Neither the refused width nor the one equal to the current width counts as a change.
  EXPECT_EQ(changes, 0);
  gif.SetWidth(5);
  EXPECT_EQ(changes, 1);
}

TEST(GifPictureClass, BitmapIsTheFirstFrameOnTheScreenWithTheBackgroundColour) {
  // Frame 0 smaller than the screen, and an opaque square in a transparent
  // frame; the screen's background is entry 1.
  Bytes small = Header(20, 20, {0xFF0000, 0x0000FF});
  // Offset 11 is the background colour index in the screen descriptor.
  small[11] = 1;
  Append(small, Image(5, 5, 10, 10, Bytes(100, 0)));
  Bytes clear = Header(20, 20, {0xFF0000, 0x00FF00, 0x000000});
  clear[11] = 1;
  Append(clear, Gce(0, 0, 2));
  // Index 2 is the transparent one, so the frame is clear except for the square set to 0 below.
  Bytes square(400, 2);
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x) square[static_cast<size_t>(y * 20 + x)] = 0;
  Append(clear, Image(0, 0, 20, 20, square));
  struct Case {
    Bytes file;
    uint32_t background;
  };
  // Both files must give the same picture, a red square over columns and rows 5 to 14, and differ
  // only in the colour around it.
  for (const Case& c : {Case{small, RGB(0, 0, 255)}, Case{clear, RGB(0, 255, 0)}}) {
    TGIFPicture gif;
    auto s = StreamOf(c.file);
    gif.LoadFromStream(s);
    const TBitmap* bitmap = gif.GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), 20);
    ASSERT_EQ(bitmap->Height(), 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        // A 24-bit row stores blue, green, red for each pixel, hence the reversed order when the
        // colour is put together.
        const uint8_t* p = bitmap->ScanLine(y) + 3 * x;
        const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
        ASSERT_EQ(static_cast<uint32_t>(RGB(p[2], p[1], p[0])), inside ? static_cast<uint32_t>(RGB(255, 0, 0)) : c.background)
            << x << "," << y;
      }
    EXPECT_EQ(gif.GetBitmap(), bitmap) << "made once";
  }
}

TEST(GifPictureClass, OnAPaletteDisplayFramesAreDitheredToTheCube) {
  // Each component is a multiple of 51, so each colour lies exactly on the 6 x 6 x 6 cube and
  // dithering has no error to spread.
  Bytes file = Header(4, 1, {0xFF0066, 0x000000, 0xFFFFFF, 0x336699});
  Append(file, Gce(0, 0, 3));
  Append(file, Image(0, 0, 4, 1, {0, 1, 2, 3}));
  TGIFPicture gif;
  auto s = StreamOf(file);
  gif.LoadFromStream(s);
  PaletteDisplay = true;
  TBitmap* bitmap = gif.Frames[0]->RenderedBitmap();
  // Reset before the first assertion, because a failed ASSERT returns at once and would leave the
  // flag set for later tests.
  PaletteDisplay = false;
  ASSERT_NE(bitmap, nullptr);
  const uint8_t* row = bitmap->ScanLine(0);
  // Cube index is red * 36 + green * 6 + blue in steps of 51: 0xFF0066 gives 5, 0 and 2, so 182.
  EXPECT_EQ(row[0], 5 * 36 + 0 + 2);
  EXPECT_EQ(row[1], 0);
  EXPECT_EQ(row[2], 215);
  EXPECT_EQ(row[3], 1 * 36 + 2 * 6 + 3 + 1) << "the transparent pixel keeps the fill index";
  EXPECT_EQ(bitmap->ColorTable()[182], (TRGBQuad{102, 0, 255, 0}));
  ASSERT_NE(gif.Frames[0]->Mask(), nullptr);
  // The leftmost pixel is the highest bit, so pixel 3 is 0x80 >> 3 = 0x10.
  EXPECT_EQ(gif.Frames[0]->Mask()->ScanLine(0)[0], 0x10);
}

TEST(GifPictureClass, RegisteredForGifFilesAndTheClipboard) {
  // Must come before the load, which finds the picture class by the file's extension. The capitals
  // in a.GIF show that case does not matter.
  RegisterImageFormats();
  testsupport::TempDir dir;
  const Bytes file = TwoColorGif();
  testsupport::WriteFile(dir.File("a.GIF"), std::string(file.begin(), file.end()));
  TPicture picture;
  picture.LoadFromFile(dir.File("a.GIF"));
  ASSERT_NE(dynamic_cast<TGIFPicture*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 2);
  const TBitmap* pixels = picture.Graphic()->DrawingBitmap();
  ASSERT_NE(pixels, nullptr) << "shown as its first frame until it is drawn itself";
  EXPECT_EQ(pixels->ScanLine(0)[2], 255);
  EXPECT_NE(dynamic_cast<TGIFPicture*>(TPicture::CreateForClipboardFormat("GIF Image").get()), nullptr);
}

TEST(GifPictureClass, ChangingAColourDrawsTheFramesAgain) {
  auto s = StreamOf(TwoColorGif());
  TGIFPicture gif;
  gif.LoadFromStream(s);
  EXPECT_EQ(gif.GetBitmap()->ScanLine(0)[2], 255) << "red";
  gif.GlobalColorMap().SetColors(0, TGIFColor{0, 255, 0});
  // Asks for the bitmap anew: the one made before the change still showed red, and the new colour
  // appears only if it was discarded.
  const uint8_t* p = gif.GetBitmap()->ScanLine(0);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 0);
}
