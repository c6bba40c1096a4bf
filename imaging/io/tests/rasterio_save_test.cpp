// Saves by extension, checked with the reference tools, and saves that fail
// without costing the file they would replace.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/core/exceptions.h"

namespace {

using namespace rasteriotest;
using testsupport::ReadFile;
using testsupport::ReferenceDecode;

// Shared setup for the save tests. One component reads a 97x61 PNG into source_, and each test
// then writes it out under names in dir_. Source pictures live in sourceDir_, so dir_ holds what a
// test itself puts there and Listing() can be compared with an exact list.
class RasterIOSave : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormatsOnce();
    io_.AttachBitmap(&source_);
    io_.LoadFromFile(MakeSource(sourceDir_));
  }
  // Names in the folder, so that a temporary file left behind shows.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no particular order, so the names are sorted before a
    // test compares the list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t Mode(const std::string& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, setuid, setgid and
    // sticky bits, so the result compares directly with a value such as 0640.
    return st.st_mode & 07777;
  }

  testsupport::TempDir sourceDir_, dir_;
  TBitmap source_;
  TRasterIO io_{nullptr};
};

TEST_F(RasterIOSave, TheExtensionChoosesTheFormatThePeersRead) {
  const struct {
    std::string name;
    std::string magic;  // the file's first bytes
    double minPsnr;     // 0: every pixel kept
  } cases[] = {
      {"o.tiff", "II*", 0}, {"o.TIF", "II*", 0},         {"o.png", "\x89PNG", 0}, {"o.bmp", "BM", 0},
      {"o.pcx", "\x0A", 0}, {"o.gif", "GIF8", 20},       {"o.jpg", "\xFF\xD8\xFF", 25},
      {"o.jpe", "BM", 0},   {"noextension", "BM", 0},
  };
  // One component saves every case in turn, so a format left over from one save would show in the
  // next. The lossless cases must match pixel for pixel, while GIF and JPEG have to pass a PSNR
  // floor. An extension the writer does not know, or none, gives a BMP.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir_.File(c.name);
    io_.SaveToFile(file);
    EXPECT_EQ(ReadFile(file).substr(0, c.magic.size()), c.magic);
    const testsupport::Image back = ReferenceDecode(file);
    if (c.minPsnr > 0)
      EXPECT_GT(Psnr(back, BitmapImage(source_)), c.minPsnr);
    else
      EXPECT_EQ(DifferingPixels(back, BitmapImage(source_)), 0u);
  }
  std::string info;
  // Reads the o.tiff written by the loop above, so this has to come after it.
  ASSERT_EQ(testsupport::Run("/usr/bin/tiffinfo " + Quote(dir_.File("o.tiff")), &info), 0) << info;
  EXPECT_NE(info.find("Image Width: 97 Image Length: 61"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 3"), std::string::npos) << info;
  EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
}

TEST_F(RasterIOSave, OnlyTheExtensionsWrittenAsThemselvesCountAsWritable) {
  for (const char* name : {"a.jpg", "a.JPEG", "a.pcx", "a.gif", "a.tif", "a.tiff", "a.png", "/x.y/a.bmp"})
    EXPECT_TRUE(TRasterIO::WritesFormatOf(name)) << name;
  // A name can be refused here and still be saved: a.jpe and a name without extension end up as
  // BMP in the test above. "/x.png/a" checks that a dot in a folder name is not taken for the
  // extension.
  for (const char* name : {"a.ico", "a.cur", "a.wmf", "a.EMF", "a.jpe", "noextension", "/x.png/a"})
    EXPECT_FALSE(TRasterIO::WritesFormatOf(name)) << name;
}

TEST_F(RasterIOSave, AGifKeepsItsTransparencyButTheNextPictureGetsNone) {
  const std::string transparent = sourceDir_.File("t.gif");
  testsupport::MustRun("/usr/bin/convert -size 20x20 xc:'rgb(1,1,1)' -fill red -draw 'rectangle 0,0 9,9' "
                       "-transparent 'rgb(1,1,1)' " + Quote(transparent));
  io_.LoadFromFile(transparent);
  // The precondition of the round trip: had the flag not been set on loading, the check on the
  // saved copy would test nothing.
  ASSERT_TRUE(io_.Params().GifHasTransparent);
  io_.SaveToFile(dir_.File("again.gif"));
  TBitmap back;
  TRasterIO reader(nullptr);
  reader.AttachBitmap(&back);
  reader.LoadFromFile(dir_.File("again.gif"));
  EXPECT_TRUE(reader.Params().GifHasTransparent) << "a GIF's own transparency round-trips";

  // The same component now loads an opaque PNG. Its parameters still hold the GIF's transparency
  // at this point, and the load has to clear it or the next GIF would lose a colour.
  io_.LoadFromFile(MakeSource(sourceDir_));
  EXPECT_FALSE(io_.Params().GifHasTransparent);
  io_.SaveToFile(dir_.File("png.gif"));
  reader.LoadFromFile(dir_.File("png.gif"));
  EXPECT_FALSE(reader.Params().GifHasTransparent) << "no colour of the PNG turns transparent";
}

TEST_F(RasterIOSave, OtherPixelFormatsBecome24BitInPlaceFirst) {
  TBitmap wide;
  wide.Assign(source_);
  wide.SetPixelFormat(pf32bit);
  TBitmap mono;
  mono.Assign(source_);
  mono.SetPixelFormat(pf1bit);
  TRasterIO io(nullptr);
  io.AttachBitmap(&wide);
  io.SavePNGFile(dir_.File("wide.png"));
  // The caller's own bitmap is converted, not a copy: wide goes in as pf32bit and is pf24bit after
  // the save.
  EXPECT_EQ(wide.PixelFormat(), pf24bit);
  EXPECT_EQ(DifferingPixels(ReferenceDecode(dir_.File("wide.png")), BitmapImage(source_)), 0u);
  io.AttachBitmap(&mono);
  io.SaveBMPFile(dir_.File("mono.bmp"));
  // One-bit pictures are the exception and stay as they are. The file is compared with mono and
  // not with source_, because the reduction to two colours has already changed the pixels.
  EXPECT_EQ(mono.PixelFormat(), pf1bit);
  EXPECT_EQ(DifferingPixels(ReferenceDecode(dir_.File("mono.bmp")), BitmapImage(mono)), 0u);
}

TEST_F(RasterIOSave, ASaveFailingHalfWayLeavesTheOldFileByteForByte) {
  for (const std::string name : {"f.bmp", "f.png", "f.tif", "f.pcx", "f.gif", "f.jpg"}) {
    SCOPED_TRACE(name);
    const std::string file = dir_.File(name);
    testsupport::WriteFile(file, "the old file's bytes");
    // Throwing from the progress callback at 50 percent stops the writer in the middle of its
    // work. The exception has to reach the caller, the old bytes have to survive, and the listing
    // shows that no partial file stays in the folder.
    io_.OnProgress = [](TObject*, int per) {
      if (per >= 50) throw std::runtime_error("the writer's stream broke");
    };
    EXPECT_THROW(io_.SaveToFile(file), std::runtime_error);
    EXPECT_EQ(ReadFile(file), "the old file's bytes");
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
    // The next pass expects a listing of exactly one name, so this pass's file has to go.
    std::filesystem::remove(file);
  }
}

TEST_F(RasterIOSave, AnAbortedSaveKeepsTheOldFileAndRaisesNothing) {
  const std::string file = dir_.File("a.png");
  testsupport::WriteFile(file, "old");
  // Abort() is the quiet way out: unlike the throwing callback above, SaveToFile returns normally,
  // yet the target is still not replaced.
  io_.OnProgress = [this](TObject*, int per) {
    if (per >= 30) io_.Abort();
  };
  EXPECT_NO_THROW(io_.SaveToFile(file));
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.png"});
}

TEST_F(RasterIOSave, AFullDiskLeavesTheOldFile) {
  const std::string mountPoint = dir_.File("small");
  std::filesystem::create_directory(mountPoint);
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Unmounts on each way out of the test body, including an exception. As a local it is destroyed
  // before the fixture's dir_, whose folder contains the mount point.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount(path.c_str()); }
  } unmount{mountPoint};

  const std::string file = mountPoint + "/big.bmp";
  // This first save fits: a row of 97 pixels takes 292 bytes with padding, and 61 rows make 17812
  // bytes. It gives the failing save a real file to preserve.
  io_.SaveToFile(file);  // 97x61: about 18 KB
  const std::string old = ReadFile(file);
  TBitmap big;
  // 200 x 200 x 3 is 120000 bytes, more than the whole 65536-byte file system, so the save fails
  // even if the old file's space were free.
  big.SetSize(200, 200);  // 120 KB does not fit
  io_.AttachBitmap(&big);
  try {
    io_.SaveToFile(file);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + file + "\". No space left on device");
  }
  EXPECT_EQ(ReadFile(file), old);
  // Counts the entries of the small disk: big.bmp alone, without a partial temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mountPoint), {}), 1);
}

TEST_F(RasterIOSave, TheNewFileKeepsTheOldModeAndLinksAreWrittenThrough) {
  const std::string file = dir_.File("m.bmp");
  testsupport::WriteFile(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  io_.SaveToFile(file);
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(ReadFile(file).substr(0, 2), "BM");

  // With no old file to take the mode from, the umask decides: 0666 without 027 is 0640. The mask
  // belongs to the whole process, so it is restored before anything is checked.
  const mode_t mask = ::umask(027);
  io_.SaveToFile(dir_.File("new.bmp"));
  ::umask(mask);
  EXPECT_EQ(Mode(dir_.File("new.bmp")), 0640u);

  const std::string link = dir_.File("link.bmp");
  // The link target is relative and so resolves in the link's own folder. The file is set back to
  // "old" next, so that a "BM" found in it afterwards can come only from the save through the
  // link.
  std::filesystem::create_symlink("m.bmp", link);
  testsupport::WriteFile(file, "old");
  io_.SaveToFile(link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(file).substr(0, 2), "BM");
}

TEST_F(RasterIOSave, AFolderThatCannotBeWrittenRaisesTheCreateFailure) {
  EXPECT_THROW(io_.SaveToFile(dir_.File("no/such/folder/x.bmp")), EFCreateError);
}

}  // namespace
