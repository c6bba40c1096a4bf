// Stream saves with and without the 12-byte block header, and the JPEG
// stream load behind one.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "formats/pcx.h"
#include "formats/tiff.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

using namespace rasteriotest;

// Each test starts with the source picture loaded in io_ and writes it to memory streams.
// StreamHeaders is left at its default here, and the tests that want bare data switch it off
// themselves.
class RasterIOStream : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormatsOnce();
    io_.AttachBitmap(&source_);
    io_.LoadFromFile(MakeSource(dir_));
  }
  // The stream's bytes from Offset as a string.
  static std::string Bytes(TMemoryStream& s, int64_t Offset, int64_t Count) {
    return std::string(reinterpret_cast<const char*>(s.Memory()) + Offset, static_cast<size_t>(Count));
  }

  testsupport::TempDir dir_;
  TBitmap source_;
  TRasterIO io_{nullptr};
};

// One kind of block: the four letters that open it, how to save it and how to read it back. The
// length from the header is handed to read because the PCX reader needs it, while the TIFF and
// JPEG readers ignore it.
struct BlockCase {
  const char* letters;
  std::function<void(TRasterIO&, TStream&)> save;
  // Reads the data of a block that starts at the stream's position.
  std::function<void(TStream&, int32_t length, TBitmap&)> read;
  double minPsnr;  // 0: exact
};

TEST_F(RasterIOStream, TiffPcxAndJpegBlocksCarryTheirHeaderAndReadBack) {
  const BlockCase cases[] = {
      {"TIFF", [](TRasterIO& io, TStream& s) { io.SaveTIFFStream(s); },
       [](TStream& s, int32_t, TBitmap& b) {
         TIOParamsVals p;
         TFilterProgress g = NullProgress;
         int32_t count = 0;
         TiffReadStream(b, s, count, p, g, false);
       },
       0},
      {"PCX2", [](TRasterIO& io, TStream& s) { io.SavePCXStream(s); },
       [](TStream& s, int32_t length, TBitmap& b) {
         TIOParamsVals p;
         TFilterProgress g = NullProgress;
         PcxReadStream(s, b, p, length, g, false);
       },
       0},
      {"JFIF", [](TRasterIO& io, TStream& s) { io.SaveJPEGStream(s); },
       [](TStream& s, int32_t, TBitmap& b) {
         TRasterIO reader(nullptr);
         reader.AttachBitmap(&b);
         // The test has placed the stream at the data, at 112. Going back 12 bytes puts it on the
         // header at 100, where LoadJPEGStream expects to start.
         s.Seek(-12, TSeekOrigin::soCurrent);  // the load reads the header itself
         reader.LoadJPEGStream(s);
       },
       25},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.letters);
    TMemoryStream stream;
    // With 100 bytes already in the stream, a save that wrote its header at offset 0 instead of at
    // its own start would damage them. The header then takes 100 to 111: letters at 100, zero at
    // 104, length at 108, and the data begins at 112.
    const std::string prefix(100, 'p');
    stream.WriteBuffer(prefix.data(), 100);
    c.save(io_, stream);
    ASSERT_EQ(stream.Position(), stream.Size()) << "left behind the data";
    EXPECT_EQ(Bytes(stream, 100, 4), c.letters);
    EXPECT_EQ(LoadLE32(stream.Memory() + 104), 0u);
    const int32_t length = static_cast<int32_t>(LoadLE32(stream.Memory() + 108));
    // The stored length counts the data alone, without the 12 header bytes or the 100 before them.
    EXPECT_EQ(length, stream.Size() - 112);
    EXPECT_EQ(Bytes(stream, 0, 100), prefix);

    stream.SetPosition(112);
    TBitmap back;
    c.read(stream, length, back);
    if (c.minPsnr > 0)
      EXPECT_GT(Psnr(BitmapImage(back), BitmapImage(source_)), c.minPsnr);
    else
      EXPECT_EQ(DifferingPixels(BitmapImage(back), BitmapImage(source_)), 0u);
  }
}

TEST_F(RasterIOStream, GifBmpPngAndHeaderlessSavesStartWithTheirSignature) {
  const std::pair<std::string, std::function<void(TRasterIO&, TStream&)>> cases[] = {
      {"GIF8", [](TRasterIO& io, TStream& s) { io.SaveGIFStream(s); }},
      {"BM", [](TRasterIO& io, TStream& s) { io.SaveBMPStream(s); }},
      {"\x89PNG", [](TRasterIO& io, TStream& s) { io.SavePNGStream(s); }},
      {"II*", [](TRasterIO& io, TStream& s) { io.SaveTIFFStream(s); }},
      {"\x0A\x05", [](TRasterIO& io, TStream& s) { io.SavePCXStream(s); }},
      {"\xFF\xD8\xFF", [](TRasterIO& io, TStream& s) { io.SaveJPEGStream(s); }},
  };
  io_.StreamHeaders = false;
  for (const auto& [signature, save] : cases) {
    SCOPED_TRACE(signature);
    TMemoryStream stream;
    // Three bytes come first, so the signature has to appear at offset 3, straight at the position
    // where the save began and with no block header before it.
    stream.WriteBuffer("xyz", 3);
    save(io_, stream);
    EXPECT_EQ(Bytes(stream, 3, static_cast<int64_t>(signature.size())), signature);
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

TEST_F(RasterIOStream, AJpegBlockIsLeftJustBehindWhateverTheReaderConsumed) {
  TMemoryStream jpeg;
  io_.StreamHeaders = false;
  io_.SaveJPEGStream(jpeg);
  // The header will claim 37 bytes more than the JPEG has. A load that stopped at the end of the
  // image would leave the stream 37 bytes short of the block's end.
  const int32_t padded = static_cast<int32_t>(jpeg.Size()) + 37;

  TMemoryStream stream;
  uint8_t header[12] = {'J', 'F', 'I', 'F'};
  StoreLE32(header + 8, static_cast<uint32_t>(padded));
  stream.WriteBuffer(header, 12);
  stream.WriteBuffer(jpeg.Memory(), jpeg.Size());
  // 37 bytes belong to the block as padding and 500 lie behind it. The load must end at 12 +
  // padded, with those 500 still unread.
  const std::string rest(37 + 500, 'r');
  stream.WriteBuffer(rest.data(), static_cast<int64_t>(rest.size()));

  TRecordingView view;
  TRasterIO reader(nullptr);
  reader.SetAttachedRaster(&view);
  // A name left from an earlier file load; a stream has no file name, so the load has to clear it.
  reader.Params().FileName = "earlier";
  stream.SetPosition(0);
  reader.LoadJPEGStream(stream);
  EXPECT_EQ(stream.Position(), 12 + padded);
  EXPECT_EQ(reader.Params().FileType, FileKind::JPEG);
  EXPECT_EQ(reader.Params().FileName, "");
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(view.dpiCalls, 1);
  EXPECT_GT(Psnr(BitmapImage(*view.GetBitmap()), BitmapImage(source_)), 25);

  // Without a header the data is read from where the stream stands.
  jpeg.SetPosition(0);
  // Same JPEG bytes, this time without a header and into a plain bitmap: the pixels must equal
  // those of the load through the view.
  TBitmap plain;
  reader.AttachBitmap(&plain);
  reader.LoadJPEGStream(jpeg);
  EXPECT_EQ(DifferingPixels(BitmapImage(plain), BitmapImage(*view.GetBitmap())), 0u);
}

TEST_F(RasterIOStream, ShortOrBrokenJpegStreamsRaiseTheStreamText) {
  TMemoryStream empty, shortStream, negative;
  shortStream.WriteBuffer("JFIF", 4);
  uint8_t header[12] = {'J', 'F', 'I', 'F'};
  // Read as a signed 32-bit number this length is -16. Together with no bytes at all and a header
  // cut off after four, it must give the same error text.
  StoreLE32(header + 8, 0xFFFFFFF0u);
  negative.WriteBuffer(header, 12);
  for (TMemoryStream* s : {&empty, &shortStream, &negative}) {
    s->SetPosition(0);
    TBitmap bitmap;
    TRasterIO reader(nullptr);
    reader.AttachBitmap(&bitmap);
    try {
      reader.LoadJPEGStream(*s);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "unrecognized JPEG stream");
    }
  }
}

TEST_F(RasterIOStream, AnAbortedPcxBlockKeepsItsZeros) {
  // The header's 12 bytes are reserved as zeros and filled in when the data is complete. An abort
  // at 50 percent therefore leaves a PCX block with zeros where its letters would be.
  io_.OnProgress = [this](TObject*, int per) {
    if (per >= 50) io_.Abort();
  };
  TMemoryStream stream;
  io_.SavePCXStream(stream);
  ASSERT_GE(stream.Size(), 12);
  EXPECT_EQ(Bytes(stream, 0, 12), std::string(12, '\0'));

  // The other blocks get their header all the same.
  TMemoryStream tiff;
  // The same callback aborts this save too, but the TIFF letters are expected all the same.
  io_.SaveTIFFStream(tiff);
  EXPECT_EQ(Bytes(tiff, 0, 4), "TIFF");
}

}  // namespace
