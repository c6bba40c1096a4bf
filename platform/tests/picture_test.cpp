/*
 * Checks that a picture picks its graphic class by file extension and that assigning a picture
 * makes an independent copy. The fixture registers a minimal graphic class for "tiny" before a
 * test and removes it afterwards, so loading can be tried with a file of two bytes.
 */
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "testsupport/testsupport.h"

namespace {

// A graphic whose stream form is "W H" as two bytes.
class TTinyGraphic : public TGraphic {
public:
  int Width() const override { return w; }
  int Height() const override { return h; }
  // The size is set before Changed() is called, so whoever is told of the change already sees the
  // new values.
  void LoadFromStream(TStream& s) override {
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    w = b[0];
    h = b[1];
    Changed();
  }
  void SaveToStream(TStream& s) const override {
    // One byte holds 0 to 255, so a width of 256 would be stored as 0.
    uint8_t b[2] = {static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
    s.WriteBuffer(b, 2);
  }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTinyGraphic>(*this); }
  int w = 0, h = 0;
};

class PictureRegistry : public ::testing::Test {
protected:
  void SetUp() override {
    TPicture::RegisterFileFormat("tiny", "Tiny pictures", [] { return std::make_unique<TTinyGraphic>(); });
  }
  // The formats are registered through static calls, not on one picture, so an entry left behind
  // would be seen by later tests.
  void TearDown() override { TPicture::UnregisterFileFormat("tiny"); }
};

}  // namespace

TEST_F(PictureRegistry, LoadPicksTheClassByExtensionCaseInsensitively) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("a.TINY"), std::string("\x07\x03", 2));
  TPicture pic;
  int changes = 0;
  pic.OnChange = [&](TObject*) { ++changes; };
  pic.LoadFromFile(dir.File("a.TINY"));
  EXPECT_EQ(pic.Width(), 7);
  EXPECT_EQ(pic.Height(), 3);
  EXPECT_NE(dynamic_cast<TTinyGraphic*>(pic.Graphic()), nullptr);
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(TPicture::SupportsExtension("TiNy"));
}

TEST_F(PictureRegistry, UnknownExtensionRaisesTheClassLibraryText) {
  TPicture pic;
  try {
    // The file does not exist either. The expected message shows that the extension is judged
    // before the file is opened.
    pic.LoadFromFile("/nonexistent/x.qqq");
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.qqq)");
  }
}

TEST_F(PictureRegistry, AssignCopiesTheGraphicIndependently) {
  TPicture a, b;
  auto g = std::make_unique<TTinyGraphic>();
  g->w = 5;
  a.SetGraphic(std::move(g));
  b.Assign(a);
  // The source is changed after the copy. If both pictures shared one graphic, b would now report
  // 9 instead of 5.
  static_cast<TTinyGraphic*>(a.Graphic())->w = 9;
  EXPECT_EQ(b.Width(), 5);
  b.Bitmap().SetSize(2, 2);
  EXPECT_EQ(b.Width(), 2) << "asking for the bitmap replaces another kind of graphic";
}
