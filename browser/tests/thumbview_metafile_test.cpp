// Metafiles in the thumbnail scroll box: LibreOffice's WMF and EMF of one
// drawing show its shapes in their panels, kept as metafiles and played at
// the panel's size; a file that only carries the extension shows nothing.

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "browser/thumbnail.h"
#include "browser/thumbview.h"
#include "formats/registration.h"
#include "platform/core/paths.h"
#include "platform/gui/metafile/metafile.h"
#include "platform/gui/tests/controltestutil.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

int PixelsOf(const QImage& Image, QRgb Colour) {
  int count = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) count += Image.pixel(x, y) == Colour;
  return count;
}

TEST(ThumbviewMetafiles, PanelsPlayLibreOfficesDrawing) {
  RegisterImageFormats();
  TempDir folder;
  const std::string fixtures = testsupport::SourceDir() + "/platform/gui/tests/fixtures/";
  MustRun("/bin/cp " + Quote(fixtures + "libreoffice-drawing.wmf") + " " + Quote(folder.File("drawing.wmf")));
  MustRun("/bin/cp " + Quote(fixtures + "libreoffice-drawing.emf") + " " + Quote(folder.File("Drawing.EMF")));
  testsupport::WriteFile(folder.File("broken.wmf"), "not a picture");

  controltest::Host host{640, 520};
  TThumbview view{nullptr};
  int scans = 0;
  view.OnStopScanning = [&](TObject*) { ++scans; };
  view.SetDirectory(folder.Path());
  view.SetParentWidget(&host.widget);
  ASSERT_TRUE(controltest::PumpUntil([&] { return scans > 0; }));
  ASSERT_EQ(view.Count(), 3);

  for (int i = 0; i < view.Count(); ++i) {
    TThumbNail& item = *view.Items(i);
    const std::string name = ExtractFileName(item.Filename());
    SCOPED_TRACE(name);
    TThumbImage& image = item.Image();
    if (name == "broken.wmf") {
      EXPECT_EQ(image.Picture().Graphic(), nullptr);
      continue;
    }
    const auto* metafile = dynamic_cast<const TMetafile*>(image.Picture().Graphic());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(metafile->Enhanced(), name == "Drawing.EMF");
    // 240 x 144 at the screen's resolution, at 80 percent in the 200 x 200 panel.
    EXPECT_EQ(image.Width(), 192);
    EXPECT_EQ(image.Height(), 115);
    const QImage shown = controltest::Grab(image);
    const int area = shown.width() * shown.height();
    // The red rectangle and the blue ellipse each cover a good part of it.
    EXPECT_GT(PixelsOf(shown, qRgb(255, 0, 0)), area / 20);
    EXPECT_GT(PixelsOf(shown, qRgb(0, 0, 255)), area / 20);
    EXPECT_GT(PixelsOf(shown, qRgb(255, 255, 255)), area / 4) << "the white page";
  }
}

}  // namespace
