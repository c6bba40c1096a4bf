/*
 * Tests reading, writing and editing GIF files, mostly by comparing pixels with ImageMagick,
 * netpbm and gifsicle. The fixture installs the LZW coders in global hooks and makes a small
 * photograph; tests then create a file with an outside tool, with Write or byte by byte. Read
 * leaves its results in bitmap_, count_ and params_, which the next Read replaces, so a picture
 * needed later is first copied into an Image. The remaining tests cover cut, damaged and oversized
 * files, missing coders, progress with abort, and the removal of frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/gifcodec.h"
#include "formats/gifpicture/gifcomposer.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/giflzw.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/magickbatch.h"
#include "testsupport/testsupport.h"

using fixtures::BitmapToImage;
using fixtures::DifferingPixels;
using testsupport::Image;
using fixtures::ImageToBitmap;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReferenceDecode;
using testsupport::RequireTool;

namespace {

// The whole command becomes one quoted argument, including the quotes inside it, so pipes and
// redirections are carried out by this shell.
std::string Sh(const std::string& command) { return "/bin/sh -c " + Quote(command); }

class GifCodec : public ::testing::Test {
protected:
  void SetUp() override {
    // The hooks are global, so they are saved before anything here can fail: TearDown runs even
    // after a failed SetUp and would otherwise put null pointers back.
    savedDecode_ = GifLzwDecodeHook;
    savedEncode_ = GifLzwEncodeHook;
    GifLzwDecodeHook = GifLzwDecode;
    GifLzwEncodeHook = GifLzwEncode;
    ASSERT_TRUE(RequireTool("/usr/bin/convert"));
    // A 70x46 photograph shipped with ImageMagick, as PPM for netpbm.
    rose_ = dir_.File("rose.ppm");
    MustRun("/usr/bin/convert rose: " + Quote(rose_));
  }
  void TearDown() override {
    GifLzwDecodeHook = savedDecode_;
    GifLzwEncodeHook = savedEncode_;
  }

  // Reads frame Index of a file with a fresh parameter record.
  TBitmap& Read(const std::string& path, int32_t index = 0) {
    // A new record each time keeps values of an earlier file from passing for values of this one.
    // It also ends the life of the old record, so references into params_ must not outlive the
    // next Read.
    params_ = std::make_unique<TIOParamsVals>();
    params_->GifPictureIndex = index;
    TFilterProgress g = NullProgress;
    GifReadFile(path, bitmap_, count_, *params_, g);
    return bitmap_;
  }

  // Returns the path for the following Read or tool call. A name used twice in one test overwrites
  // the earlier file.
  std::string Write(const TBitmap& b, TIOParamsVals& p, const std::string& name) {
    std::string path = dir_.File(name);
    TFilterProgress g = NullProgress;
    GifWriteFile(path, b, p, g);
    return path;
  }

  testsupport::TempDir dir_;
  std::string rose_;
  TBitmap bitmap_;
  // The -1 is no possible frame count, so a read that never sets it is noticed.
  int32_t count_ = -1;
  std::unique_ptr<TIOParamsVals> params_;

private:
  TGifLzwDecodeProc savedDecode_ = nullptr;
  TGifLzwEncodeProc savedEncode_ = nullptr;
};

TEST_F(GifCodec, FilesOfImageMagickAndNetpbmDecodeLikeImageMagick) {
  ASSERT_TRUE(RequireTool("/usr/bin/pamtogif"));
  ASSERT_TRUE(RequireTool("/usr/bin/pnmquant"));
  const std::string big = dir_.File("big.ppm");
  MustRun("/usr/bin/convert -size 400x300 -seed 1 plasma:fractal -colors 256 " + Quote(big));
  const std::string bw = dir_.File("bw.pbm");
  MustRun("/usr/bin/convert rose: -monochrome " + Quote(bw));
  struct Case {
    const char* name;
    std::string command;  // writes the file $OUT
    int bitsPerSample;
    bool interlaced;
    const char* version;
    TPixelFormat format;
  };
  // pamtogif takes at most 256 colours, so the photograph is quantized first; the messages of
  // pnmquant are dropped.
  const std::string q = "/usr/bin/pnmquant 256 " + Quote(rose_) + " 2>/dev/null | ";
  const std::vector<Case> cases = {
      {"g8.gif", "/usr/bin/convert " + Quote(rose_) + " -colors 256 $OUT", 8, false, "GIF89a", pf24bit},
      {"gi.gif", "/usr/bin/convert " + Quote(rose_) + " -interlace GIF $OUT", 8, true, "GIF89a", pf24bit},
      {"g87.gif", "/usr/bin/convert " + Quote(rose_) + " GIF87:$OUT", 8, false, "GIF87a", pf24bit},
      {"c16.gif", "/usr/bin/convert " + Quote(rose_) + " -colors 16 $OUT", 4, false, "GIF89a", pf24bit},
      {"two.gif", "/usr/bin/convert " + Quote(rose_) + " -colors 2 $OUT", 1, false, "GIF89a", pf24bit},
      {"bw.gif", "/usr/bin/convert " + Quote(bw) + " $OUT", 1, false, "GIF89a", pf1bit},
      {"pam.gif", q + "/usr/bin/pamtogif > $OUT", 8, false, "GIF87a", pf24bit},
      {"pami.gif", q + "/usr/bin/pamtogif -interlace > $OUT", 8, true, "GIF87a", pf24bit},
      {"nolzw.gif", q + "/usr/bin/pamtogif -nolzw > $OUT", 8, false, "GIF87a", pf24bit},
      {"p3.gif", "/usr/bin/pnmquant 3 " + Quote(rose_) + " 2>/dev/null | /usr/bin/pamtogif > $OUT", 2, false,
       "GIF87a", pf24bit},
      {"p7i.gif", "/usr/bin/pnmquant 7 " + Quote(rose_) + " 2>/dev/null | /usr/bin/pamtogif -interlace > $OUT", 3,
       true, "GIF87a", pf24bit},
      {"big.gif", "/usr/bin/pamtogif " + Quote(big) + " > $OUT", 8, false, "GIF87a", pf24bit},
      {"noclear.gif", "/usr/bin/pamtogif -noclear " + Quote(big) + " > $OUT", 8, false, "GIF87a", pf24bit},
      {"pbm.gif", "/usr/bin/pamtogif " + Quote(bw) + " > $OUT", 1, false, "GIF87a", pf1bit},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.push_back(dir_.File(c.name));
    std::string command = c.command;
    // Only the first $OUT is replaced, so a command may name its output just once.
    command.replace(command.find("$OUT"), 4, Quote(files.back()));
    MustRun(Sh(command));
  }
  // Decoding all files together needs every one of them to exist, hence the separate loop above.
  // The result has the order of files, so index i matches cases[i].
  const std::vector<Image> references = testsupport::ReferenceDecodeAll(files);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Read(files[i]);
    EXPECT_EQ(count_, 1);
    EXPECT_EQ(params_->BitsPerSample, c.bitsPerSample);
    // The table size is a power of two, whatever the number of colours: 3 colours need 2 bits and
    // 4 entries, 7 colours need 3 bits and 8 entries.
    EXPECT_EQ(params_->ColorMapCount(), 1 << c.bitsPerSample);
    EXPECT_EQ(params_->SamplesPerPixel, 1);
    EXPECT_EQ(params_->GifInterlaced, c.interlaced);
    EXPECT_EQ(params_->GifVersion, c.version);
    // One bit per sample is not enough for a 1-bit bitmap: the table must be black and white. The
    // two colours of two.gif are others, so it becomes 24-bit.
    EXPECT_EQ(bitmap_.PixelFormat(), c.format);
    EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), references[i]), 0);
  }
}

TEST_F(GifCodec, WhiteBlackTableInvertsTheBits) {
  ASSERT_TRUE(RequireTool("/usr/bin/pamtogif"));
  const std::string bw = dir_.File("bw.pbm"), path = dir_.File("wb.gif");
  MustRun("/usr/bin/convert rose: -monochrome " + Quote(bw));
  MustRun(Sh("/usr/bin/pamtogif " + Quote(bw) + " > " + Quote(path)));
  std::string bytes = testsupport::ReadFile(path);
  // The colour table starts after the 6-byte signature and the 7-byte screen descriptor. The
  // length is given because the string contains zero bytes.
  ASSERT_EQ(bytes.substr(13, 6), std::string("\0\0\0\xFF\xFF\xFF", 6));
  // With the entries swapped, index 0 means white, while a 0 bit in a 1-bit bitmap means black.
  // The reader has to invert the bits to show the right picture.
  bytes.replace(13, 6, std::string("\xFF\xFF\xFF\0\0\0", 6));
  testsupport::WriteFile(path, bytes);
  Read(path);
  EXPECT_EQ(bitmap_.PixelFormat(), pf1bit);
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), ReferenceDecode(path)), 0);
}

TEST_F(GifCodec, TransparentColourAndFrameWithoutControlExtension) {
  const std::string quantized = dir_.File("q.ppm"), path = dir_.File("t.gif");
  MustRun("/usr/bin/convert rose: -colors 64 " + Quote(quantized));
  std::string corner;
  // Taking the colour from the top left pixel guarantees that the transparent colour occurs in the
  // picture and that pixel 0 has it.
  ASSERT_EQ(testsupport::Run("/usr/bin/convert " + Quote(quantized) + " -format '%[pixel:p{0,0}]' info:", &corner), 0);
  MustRun("/usr/bin/convert " + Quote(quantized) + " -transparent " + Quote(corner) + " " + Quote(path));
  Read(path);
  EXPECT_TRUE(params_->GifHasTransparent);
  // ImageMagick keeps transparent pixels as the table entry it gives them.
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), ReferenceDecode(path)), 0);
  const Image img = BitmapToImage(bitmap_);
  // TRsRGB is initialized blue first, the reverse of the image's byte order.
  EXPECT_EQ(params_->GifTransparentColor, (TRsRGB{img.rgb[2], img.rgb[1], img.rgb[0]}));

  // pamtogif writes no graphic control extension without transparency: the
  // record's earlier values give way to delay 0 and no transparency.
  ASSERT_TRUE(RequireTool("/usr/bin/pamtogif"));
  const std::string plain = dir_.File("plain.gif");
  MustRun(Sh("/usr/bin/pnmquant 16 " + Quote(rose_) + " 2>/dev/null | /usr/bin/pamtogif > " + Quote(plain)));
  TIOParamsVals p;
  p.GifDelay = 55;
  p.GifHasTransparent = true;
  TFilterProgress g = NullProgress;
  int32_t count = 0;
  GifReadFile(plain, bitmap_, count, p, g);
  EXPECT_EQ(p.GifDelay, 0);
  EXPECT_FALSE(p.GifHasTransparent);
}

TEST_F(GifCodec, FramesOfAnAnimation) {
  const std::string anim = dir_.File("anim.gif");
  MustRun("/usr/bin/convert -delay 10 " + Quote(rose_) + " \\( " + Quote(rose_) + " -flip \\) -delay 30 \\( " +
          Quote(rose_) + " -negate \\) " + Quote(anim));
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    Read(anim, index);
    EXPECT_EQ(count_, 3);
    // The delay option applies to the images after it, so only the last frame gets 30.
    EXPECT_EQ(params_->GifDelay, index == 2 ? 30 : 10);
    EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), ReferenceDecode(anim + "[" + std::to_string(index) + "]")), 0);
  }
  // A frame beyond the last reads nothing but the header fields.
  const Image before = BitmapToImage(bitmap_);
  // The odd values act as markers: they must survive, while the screen width is still filled in
  // from the header. Index 3 is the first one past the three frames.
  TIOParamsVals p;
  p.GifPictureIndex = 3;
  p.Width = 1234;
  p.GifDelay = 77;
  TFilterProgress g = NullProgress;
  int32_t count = 0;
  GifReadFile(anim, bitmap_, count, p, g);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(p.Width, 1234);
  EXPECT_EQ(p.GifDelay, 77);
  EXPECT_EQ(p.GifScreenWidth, 70);
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), before), 0);

  const std::string offs = dir_.File("offs.gif");
  MustRun("/usr/bin/convert -delay 20 -dispose none " + Quote(rose_) +
          " \\( -size 20x15 xc:red -repage +10+20 \\) " + Quote(offs));
  // The second frame is smaller than the screen. The reader returns the frame alone with its
  // offset and does not draw it over the first one.
  Read(offs, 1);
  EXPECT_EQ(params_->GifXPosition, 10);
  EXPECT_EQ(params_->GifYPosition, 20);
  EXPECT_EQ(params_->Width, 20);
  EXPECT_EQ(params_->Height, 15);
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), ReferenceDecode(offs + "[1]")), 0);
}

TEST_F(GifCodec, HeaderOnlyFillsTheRecordAndLeavesTheBitmap) {
  const std::string path = dir_.File("g.gif");
  MustRun("/usr/bin/convert " + Quote(rose_) + " -colors 32 -interlace GIF " + Quote(path));
  TFileStream s(path, fmOpenRead);
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  int32_t count = 0;
  GifReadStream(s, bitmap_, count, p, g, true);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(p.Width, 70);
  EXPECT_EQ(p.Height, 46);
  // 32 colours need 5 bits.
  EXPECT_EQ(p.BitsPerSample, 5);
  EXPECT_TRUE(p.GifInterlaced);
  EXPECT_TRUE(bitmap_.Empty());
}

TEST_F(GifCodec, CutAndDamagedFilesGiveAnErrorOrAPartialImage) {
  const std::string path = dir_.File("g8.gif");
  MustRun("/usr/bin/convert " + Quote(rose_) + " -colors 256 " + Quote(path));
  const std::string whole = testsupport::ReadFile(path);
  const Image full = BitmapToImage(Read(path));
  // Returns the error text, or an empty string for a read that succeeded. Exceptions of other
  // types are not caught here and fail the test.
  auto readBytes = [&](const std::string& bytes, TBitmap& out) -> std::string {
    TMemoryStream s;
    s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    TIOParamsVals p;
    TFilterProgress g = NullProgress;
    int32_t count = 0;
    try {
      GifReadStream(s, out, count, p, g, false);
    } catch (const EInvalidGraphic& e) {
      return e.Message();
    }
    return "";
  };
  // The header takes 13 bytes and the 256-entry table the next 768, up to 781. The cuts fall
  // inside the header, right behind it, inside the table, and in the blocks and image data that
  // follow.
  for (size_t cut : {size_t{0}, size_t{5}, size_t{12}, size_t{13}, size_t{300}, size_t{790}, size_t{800},
                     size_t{810}, size_t{2000}, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    TBitmap b;
    const std::string error = readBytes(whole.substr(0, cut), b);
    if (cut < 13) {
      EXPECT_EQ(error, "unrecognized GIF");
    } else {
      EXPECT_EQ(error, "");
    }
  }
  // The rows that a cut file still holds are those of the whole file.
  TBitmap part;
  ASSERT_EQ(readBytes(whole.substr(0, 2000), part), "");
  const Image top = BitmapToImage(part);
  // The comparison below needs equal row lengths. It covers the first 5 rows of 70 pixels, 1050
  // bytes, and does not depend on the height the cut picture gets.
  ASSERT_EQ(top.width, 70);
  EXPECT_EQ(0, std::memcmp(top.rgb.data(), full.rgb.data(), 70 * 3 * 5));

  // The fixed seed makes the same 200 damaged files in every run. Four bytes are overwritten in
  // each; the outcome must be a picture or one of the two known messages.
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    std::string bytes = whole;
    for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    TBitmap b;
    const std::string error = readBytes(bytes, b);
    EXPECT_TRUE(error.empty() || error == "Corrupted GIF" || error == "unrecognized GIF") << error;
  }
  // A frame claiming 65535 x 65535 pixels in a few bytes keeps the row they can fill.
  std::string huge = whole.substr(0, 13 + 768);
  // In order: a descriptor at 0,0 with both sizes 65535 and no local table, code size 8, one block
  // of two data bytes, the block end and the trailer. Two bytes cannot fill many rows, so the
  // height is reduced to 1.
  huge += std::string("\x2C\0\0\0\0\xFF\xFF\xFF\xFF\0\x08\x02\x01\x00\0\x3B", 16);
  TBitmap b;
  EXPECT_EQ(readBytes(huge, b), "");
  EXPECT_EQ(b.Width(), 65535);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(readBytes("PNG89a" + whole.substr(6), b), "unrecognized GIF");
}

// Where each frame's image data (its code size byte) starts, by walking the blocks.
std::vector<size_t> ImageDataStarts(const std::string& gif) {
  // Reading through at() makes a file that ends without a trailer throw instead of running past
  // the end.
  auto byte = [&](size_t at) { return static_cast<uint8_t>(gif.at(at)); };
  // The top bit of the packed byte says that a table follows, and its low three bits n give
  // 2^(n+1) entries of 3 bytes: 0xF7 means 256 entries, 768 bytes.
  auto tableBytes = [](uint8_t packed) { return packed & 0x80 ? size_t{3} * (2u << (packed & 7)) : 0; };
  size_t at = 13 + tableBytes(byte(10));
  // Each sub-block is a length byte followed by that many bytes, and a length of 0 ends the chain.
  // The last increment steps over this 0.
  auto skipSubBlocks = [&] {
    while (byte(at) != 0) at += 1 + byte(at);
    ++at;
  };
  std::vector<size_t> starts;
  while (byte(at) != 0x3B) {
    if (byte(at) == 0x21) {
      // An extension is its introducer and a label, then sub-blocks.
      at += 2;
    } else {
      // The descriptor is 10 bytes long with the packed byte last, and a local table may follow.
      // The code size byte comes next; stepping over it puts the position on the first sub-block,
      // as skipSubBlocks expects.
      at += 10 + tableBytes(byte(at + 9));
      starts.push_back(at++);
    }
    skipSubBlocks();
  }
  return starts;
}

// A file cut a few bytes into its last frame's data: both readers keep the
// frames before as ImageMagick decodes them from the whole file, and the cut
// frame with the rows its data can fill, as many frames as gifsicle sees.
TEST_F(GifCodec, AFileCutInsideAFrameKeepsTheFramesBefore) {
  ASSERT_TRUE(RequireTool("/usr/bin/gifsicle"));
  const std::string whole = dir_.File("whole.gif"), cut = dir_.File("cut.gif");
  MustRun("/usr/bin/convert -seed 2 -size 400x300 plasma:fractal \\( +clone -flip \\) \\( +clone -negate \\) "
          "-colors 64 -delay 20 " + Quote(whole));
  const std::string bytes = testsupport::ReadFile(whole);
  const std::vector<size_t> starts = ImageDataStarts(bytes);
  ASSERT_EQ(starts.size(), 3u);
  // The 12 bytes kept are the code size, one block length and 10 bytes of codes, so the last frame
  // starts but cannot be completed.
  testsupport::WriteFile(cut, bytes.substr(0, starts[2] + 12));
  std::string info;
  ASSERT_EQ(testsupport::Run("/usr/bin/gifsicle --info " + Quote(cut), &info), 0);
  ASSERT_NE(info.find(" 3 images"), std::string::npos) << info;

  for (int32_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    Read(cut, index);
    EXPECT_EQ(count_, 3);
    EXPECT_EQ(bitmap_.Width(), 400);
    // The complete frames must match exactly. For the cut one only the height is checked: some
    // rows, but fewer than 300.
    if (index < 2)
      EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), ReferenceDecode(whole + "[" + std::to_string(index) + "]")), 0);
    else
      EXPECT_TRUE(bitmap_.Height() > 0 && bitmap_.Height() < 300) << bitmap_.Height();
  }

  TGIFPicture gif;
  gif.LoadFromFile(cut);
  ASSERT_EQ(gif.Frames.Count(), 3);
  TGIFFrameComposer composer(gif);
  // Each of these frames covers the whole 400 x 300 screen, so the composed picture equals the
  // frame itself. The cut frame is left out, as there is no full picture to compare it with.
  for (int index = 0; index < 2; ++index)
    EXPECT_EQ(DifferingPixels(BitmapToImage(composer.Compose(index)),
                              ReferenceDecode(whole + "[" + std::to_string(index) + "]")), 0) << index;
  EXPECT_TRUE(gif.Frames[2]->Height() > 0 && gif.Frames[2]->Height() < 300);
}

TEST_F(GifCodec, FrameWithoutColumnsIsAnEmptyPicture) {
  // A black and white frame of 0 x 1521 pixels.
  Read(testsupport::SourceDir() + "/fuzz/corpus/gif/zero-width-frame.gif");
  EXPECT_EQ(count_, 1);
  // The missing columns do not reset the height: the bitmap is 0 wide and still has 1521 rows.
  EXPECT_EQ(params_->Width, 0);
  EXPECT_EQ(bitmap_.Width(), 0);
  EXPECT_EQ(bitmap_.Height(), 1521);
}

TEST_F(GifCodec, CoderIsFoundInTheRecordFirstThenInTheHooks) {
  const std::string path = dir_.File("g.gif");
  MustRun("/usr/bin/convert " + Quote(rose_) + " -colors 16 " + Quote(path));
  // Without hooks and without a coder in the record there is none left to use, and both directions
  // must report that.
  GifLzwDecodeHook = nullptr;
  GifLzwEncodeHook = nullptr;
  try {
    Read(path);
    ADD_FAILURE() << "read without a decoder";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "LZW decompressor not found");
  }
  TIOParamsVals p;
  TMemoryStream out;
  TFilterProgress g = NullProgress;
  try {
    GifWriteStream(out, bitmap_, p, g);
    ADD_FAILURE() << "written without an encoder";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "LZW compressor not found");
  }
  // The encoder is looked up before any output, so a failed write leaves no partial header in the
  // stream.
  EXPECT_EQ(out.Size(), 0);

  GifLzwDecodeHook = GifLzwDecode;
  EXPECT_EQ(DifferingPixels(BitmapToImage(Read(path)), ReferenceDecode(path)), 0);

  // The record's own coder wins over the hook.
  static int calls = 0;
  TIOParamsVals own;
  // The counter is static, so the lambda can use it without a capture. It passes the work on to
  // GifLzwDecode, and exactly one call is expected for the file's one frame.
  own.GifLzwDecoder = [](TStream& s, int h, int w, bool i, uint8_t* buf) {
    ++calls;
    GifLzwDecode(s, h, w, i, buf);
  };
  TBitmap b;
  int32_t count = 0;
  GifReadFile(path, b, count, own, g);
  EXPECT_EQ(calls, 1);
}

TEST_F(GifCodec, WrittenFilesReadBackInGiftopnmAndImageMagick) {
  ASSERT_TRUE(RequireTool("/usr/bin/giftopnm"));
  TBitmap source;
  ImageToBitmap(testsupport::ReadPnm(rose_), source);
  for (int bits = 1; bits <= 8; ++bits) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE("bits " + std::to_string(bits) + (interlaced ? " interlaced" : ""));
      TIOParamsVals p;
      p.BitsPerSample = bits;
      p.GifInterlaced = interlaced;
      const std::string path = Write(source, p, "w.gif");
      const std::string bytes = testsupport::ReadFile(path);
      // Byte 10 packs the global table flag 0x80, the colour resolution in bits 4 to 6 and the
      // table size in bits 0 to 2, both stored as bits - 1. With 4 bits this gives 0x80 | 0x30 |
      // 0x03 = 0xB3.
      EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 0x80 | ((bits - 1) << 4) | (bits - 1));
      const std::string pnm = dir_.File("w.ppm");
      std::string log;
      // The order of the redirections matters: messages go to the captured output, and only then
      // is the picture sent to the file. An empty log therefore means that giftopnm had no
      // complaint.
      ASSERT_EQ(testsupport::Run("/usr/bin/giftopnm " + Quote(path) + " 2>&1 >" + Quote(pnm), &log), 0);
      EXPECT_EQ(log, "");
      // giftopnm chooses its output kind by the colours it finds. ppmtoppm turns whichever kind it
      // is into PPM, so the comparison always reads the same format.
      MustRun(Sh("/usr/bin/ppmtoppm < " + Quote(pnm) + " > " + Quote(pnm + ".ppm")));
      Read(path);
      EXPECT_EQ(params_->GifInterlaced, interlaced);
      EXPECT_EQ(params_->BitsPerSample, bits);
      const Image ours = BitmapToImage(bitmap_);
      EXPECT_EQ(DifferingPixels(ours, testsupport::ReadPnm(pnm + ".ppm")), 0);
      EXPECT_EQ(DifferingPixels(ours, ReferenceDecode(path)), 0);
    }
  }
}

TEST_F(GifCodec, WriterParameters) {
  TBitmap source;
  ImageToBitmap(testsupport::ReadPnm(rose_), source);
  const Image original = BitmapToImage(source);

  TIOParamsVals p;
  p.BitsPerSample = 4;
  p.GifXPosition = 10;
  p.GifYPosition = 20;
  p.GifDelay = 25;
  p.GifHasTransparent = true;
  p.GifTransparentColor = TRsRGB{0, 0, 255};
  const std::string path = Write(source, p, "p.gif");
  const std::string bytes = testsupport::ReadFile(path);
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 0xB3);
  // The 16-entry table takes 48 bytes after the 13 of the header, and the graphic control
  // extension follows at once. Its flags 0x09 combine disposal method 2, restore to background,
  // with the transparency bit.
  EXPECT_EQ(bytes.substr(13 + 48, 4), std::string("\x21\xF9\x04\x09", 4));
  // Reducing the picture to 16 colours must happen on a copy.
  EXPECT_EQ(DifferingPixels(BitmapToImage(source), original), 0) << "the caller's bitmap changed";
  Read(path);
  EXPECT_EQ(params_->GifXPosition, 10);
  EXPECT_EQ(params_->GifYPosition, 20);
  EXPECT_EQ(params_->GifDelay, 25);
  EXPECT_TRUE(params_->GifHasTransparent);
  EXPECT_EQ(params_->ColorMapCount(), 16);

  // Bits per sample of another format are clamped to a GIF's 8.
  TIOParamsVals deep;
  deep.BitsPerSample = 16;
  const std::string deepPath = Write(source, deep, "deep.gif");
  // 0xF7 is 0x80 | 0x70 | 0x07, a table of 256 entries.
  EXPECT_EQ(static_cast<uint8_t>(testsupport::ReadFile(deepPath)[10]), 0xF7);
  EXPECT_EQ(DifferingPixels(BitmapToImage(Read(deepPath)), ReferenceDecode(deepPath)), 0);

  // A two-colour picture keeps its two colours in a 1-bit file.
  TBitmap two;
  two.SetPixelFormat(pf24bit);
  two.SetSize(9, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) {
      uint8_t* px = two.ScanLine(y) + 3 * x;
      // Nine columns do not fill whole bytes at one bit each, and the diagonal pattern puts both
      // colours in every row, so a shifted or swapped bit shows up.
      const bool first = (x + y) % 3 == 0;
      px[0] = first ? 0x30 : 0xE0;
      px[1] = first ? 0x20 : 0x90;
      px[2] = first ? 0x10 : 0x40;
    }
  TIOParamsVals bilevel;
  bilevel.BitsPerSample = 1;
  const std::string twoPath = Write(two, bilevel, "two.gif");
  Read(twoPath);
  EXPECT_EQ(params_->BitsPerSample, 1);
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), BitmapToImage(two)), 0);
  EXPECT_EQ(DifferingPixels(ReferenceDecode(twoPath), BitmapToImage(two)), 0);

  // A 1-bit bitmap written with 8 bits stays black and white and unchanged.
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(11, 3);
  mono.ScanLine(1)[0] = 0xA5;
  const Image monoBefore = BitmapToImage(mono);
  TIOParamsVals eight;
  const std::string monoPath = Write(mono, eight, "mono.gif");
  EXPECT_EQ(DifferingPixels(BitmapToImage(mono), monoBefore), 0);
  EXPECT_EQ(DifferingPixels(ReferenceDecode(monoPath), monoBefore), 0);

  // An empty picture makes an empty frame, in 1 bit and in 8.
  for (int bits : {1, 8}) {
    TBitmap empty;
    TIOParamsVals e;
    e.BitsPerSample = bits;
    Read(Write(empty, e, "empty.gif"));
    EXPECT_EQ(count_, 1);
    EXPECT_EQ(params_->Width, 0);
    EXPECT_TRUE(bitmap_.Empty());
  }
}

TEST_F(GifCodec, TransparentColourReachesGiftopnm) {
  ASSERT_TRUE(RequireTool("/usr/bin/giftopnm"));
  TBitmap source;
  ImageToBitmap(testsupport::ReadPnm(rose_), source);
  const uint8_t* corner = source.ScanLine(0);
  TIOParamsVals p;
  p.BitsPerSample = 8;
  p.GifHasTransparent = true;
  // The scan line is stored blue, green, red, the order that TRsRGB takes. The top left pixel
  // supplies a colour that is certain to be present.
  p.GifTransparentColor = TRsRGB{corner[0], corner[1], corner[2]};
  const std::string path = Write(source, p, "t.gif");
  const std::string alpha = dir_.File("alpha.pbm");
  MustRun("/usr/bin/giftopnm --alphaout=" + Quote(alpha) + " " + Quote(path) + " > /dev/null");
  MustRun(Sh("/usr/bin/ppmtoppm < " + Quote(alpha) + " > " + Quote(alpha + ".ppm")));
  const Image mask = testsupport::ReadPnm(alpha + ".ppm");
  const Image pixels = BitmapToImage(Read(path));
  ASSERT_EQ(mask.rgb.size(), pixels.rgb.size());
  // The colour is taken from the file as read, since quantizing may have changed the one that was
  // asked for.
  const TRsRGB& t = params_->GifTransparentColor;
  int transparent = 0;
  for (size_t i = 0; i < pixels.rgb.size(); i += 3) {
    const bool isKey = pixels.rgb[i] == t.r && pixels.rgb[i + 1] == t.g && pixels.rgb[i + 2] == t.b;
    // A mask value of 0 marks a transparent pixel. The check works both ways: every pixel of the
    // key colour is transparent, and no other pixel is.
    EXPECT_EQ(mask.rgb[i] == 0, isKey) << "pixel " << i / 3;
    transparent += isKey;
  }
  // Without this, a file that lost its transparency and its key colour would pass the loop.
  EXPECT_GT(transparent, 0);
}

// ImageMagick gives the transparent entry the colour of an opaque one
// (black here, as the outline): reading returns the colours the file
// stores, transparent pixels and the transparent colour included, as
// ImageMagick reads them with the alpha channel off.
TEST_F(GifCodec, TransparentEntrySharingAColourReadsWithTheStoredColour) {
  const std::string original = dir_.File("clip.gif"), decoded = dir_.File("clip.ppm");
  MustRun("/usr/bin/convert -size 120x90 xc:none -fill red -stroke black -strokewidth 4 -draw 'circle 60,45 60,10' "
          "-stroke none -fill white -draw 'rectangle 0,70 119,89' " + Quote(original));
  MustRun("/usr/bin/convert " + Quote(original) + " -alpha off " + Quote(decoded));
  Read(original);
  ASSERT_TRUE(params_->GifHasTransparent);
  // The outline is opaque and black too, so in this file the colour alone does not tell which
  // pixels are transparent.
  EXPECT_EQ(params_->GifTransparentColor, (TRsRGB{0, 0, 0}));
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), testsupport::ReadPnm(decoded)), 0);
}

// 100 KB of image data cannot fill a frame of 65,308 x 65,386; the rows it
// could fill at best are still beyond the pixel cap, so both readers refuse
// the frame at once instead of spending a gigabyte on it.
TEST_F(GifCodec, AFrameBeyondThePixelCapIsRefused) {
  std::string file = "GIF89a";
  // GIF stores 16-bit numbers low byte first.
  auto le16 = [&](int v) { file += static_cast<char>(v & 0xFF), file += static_cast<char>(v >> 8); };
  le16(65308), le16(65386);
  // The flag byte 0x80 announces a table of two entries, which are the six bytes that follow:
  // black and white.
  file += std::string("\x80\0\0", 3) + std::string("\0\0\0\xFF\xFF\xFF", 6);
  file += ',';
  le16(0), le16(0), le16(65308), le16(65386);
  file += std::string("\0\x02", 2);
  // Each block is a length byte of 255 and that many data bytes, 102,000 bytes of data in all. The
  // frame claims more than 4 billion pixels.
  for (int block = 0; block < 400; ++block) file += '\xFF' + std::string(255, '\x55');
  file += std::string("\0;", 2);
  TMemoryStream stream;
  stream.Write(file.data(), static_cast<int64_t>(file.size()));

  stream.SetPosition(0);
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  int32_t count = 0;
  TBitmap b;
  try {
    GifReadStream(stream, b, count, p, g, false);
    ADD_FAILURE() << "the codec read the frame";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(e.Message().find("too large"), std::string::npos) << e.Message();
  }
  // The second reader gets the same bytes from the start. It reports the refusal with its own
  // exception type.
  stream.SetPosition(0);
  TGIFPicture gif;
  EXPECT_THROW(gif.LoadFromStream(stream), GIFException);
}

TEST_F(GifCodec, NoiseFillsTheCodeTableManyTimes) {
  ASSERT_TRUE(RequireTool("/usr/bin/giftopnm"));
  Image noise{300, 300, {}};
  std::mt19937 rng(11);
  for (int i = 0; i < 300 * 300; ++i) {
    // 256 colours far enough apart for the quantizer to keep them all.
    const uint8_t v = static_cast<uint8_t>(rng());
    // The upper half of v goes to red and the lower half to green: 0x3A gives red 0x30 and green
    // 0xA0. The 256 colours thus differ by at least 16 in a channel.
    noise.rgb.insert(noise.rgb.end(), {static_cast<uint8_t>(v & 0xF0), static_cast<uint8_t>(v << 4), 0x80});
  }
  TBitmap source;
  ImageToBitmap(noise, source);
  TIOParamsVals p;
  const std::string path = Write(source, p, "noise.gif");
  const std::string pnm = dir_.File("noise.ppm");
  std::string log;
  ASSERT_EQ(testsupport::Run("/usr/bin/giftopnm " + Quote(path) + " 2>&1 >" + Quote(pnm), &log), 0);
  EXPECT_EQ(log, "");
  // Noise hardly repeats, so 90,000 pixels fill the 4096 codes of LZW again and again. Coder and
  // decoder must restart their tables at the same point, or all later pixels are wrong.
  EXPECT_EQ(DifferingPixels(testsupport::ReadPnm(pnm), noise), 0);
  EXPECT_EQ(DifferingPixels(BitmapToImage(Read(path)), noise), 0);
}

TEST_F(GifCodec, ProgressAndAbort) {
  TBitmap source;
  ImageToBitmap(testsupport::ReadPnm(rose_), source);
  std::vector<int> seen;
  bool abort = false;
  int abortAt = -1;
  TFilterProgress g;
  g.OnProgress = [&](TObject*, int per) {
    seen.push_back(per);
    // The flag is set anew at every report, so one left true by an aborted run is cleared by the
    // first report of the next. No percentage equals -1, which therefore means no abort.
    abort = per == abortAt;
  };
  g.Aborting = &abort;
  TIOParamsVals p;
  TMemoryStream whole;
  GifWriteStream(whole, source, p, g);
  EXPECT_EQ(seen, (std::vector<int>{0, 30, 70, 100}));

  // Aborted before the image data: header and descriptor only, no trailer.
  abortAt = 70;
  TMemoryStream cut;
  GifWriteStream(cut, source, p, g);
  ASSERT_GT(cut.Size(), 13);
  // An image descriptor is 10 bytes long, so finding its 0x2C marker there proves that it is the
  // last thing written. The size check above keeps the index inside the stream.
  EXPECT_EQ(cut.Memory()[cut.Size() - 10], 0x2C);

  whole.SetPosition(0);
  seen.clear();
  abortAt = -1;
  TBitmap b;
  int32_t count = 0;
  GifReadStream(whole, b, count, p, g, false);
  EXPECT_EQ(seen, (std::vector<int>{0, 30, 70, 100}));

  whole.SetPosition(0);
  abortAt = 30;
  TBitmap aborted;
  GifReadStream(whole, aborted, count, p, g, false);
  EXPECT_TRUE(aborted.Empty());
  // The previous read set count to 1, so 0 shows that the aborted read reset it.
  EXPECT_EQ(count, 0);
}

TEST_F(GifCodec, RemovingAndCountingFrames) {
  ASSERT_TRUE(RequireTool("/usr/bin/identify"));
  const std::string anim = dir_.File("anim.gif");
  MustRun("/usr/bin/convert -delay 10 " + Quote(rose_) + " \\( " + Quote(rose_) + " -flip \\) \\( " + Quote(rose_) +
          " -negate \\) " + Quote(anim));
  const std::string before = testsupport::ReadFile(anim);
  // Decoded before the removal, because the frame moves from index 2 to index 1 when the file is
  // rewritten.
  const Image third = ReferenceDecode(anim + "[2]");
  // Index -1 names no frame: the call only counts, and the file stays identical byte for byte.
  EXPECT_EQ(GifRemoveFrame(anim, -1, false), 3);
  EXPECT_EQ(testsupport::ReadFile(anim), before);

  // Indexes start at 0, so this removes the middle frame. The result is the number of frames left.
  EXPECT_EQ(GifRemoveFrame(anim, 1, true), 2);
  std::string frames;
  ASSERT_EQ(testsupport::Run("/usr/bin/identify -format '%s\\n' " + Quote(anim), &frames), 0);
  EXPECT_EQ(frames, "0\n1\n");
  EXPECT_EQ(DifferingPixels(ReferenceDecode(anim + "[1]"), third), 0);
  Read(anim, 1);
  EXPECT_EQ(count_, 2);
  EXPECT_EQ(DifferingPixels(BitmapToImage(bitmap_), third), 0);

  const std::string notGif = dir_.File("x.gif");
  // The text is longer than the 13 header bytes, so it is refused for its signature and not for
  // its length.
  testsupport::WriteFile(notGif, "PNG and more bytes than a header");
  try {
    GifRemoveFrame(notGif, -1, false);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "unrecognized GIF");
  }
}

}  // namespace
