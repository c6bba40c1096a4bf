// Print and Information on the shown picture: the page a PDF route receives
// (rendered back with Ghostscript), the probe that prints without the window,
// and the facts of the information box against ImageMagick's.

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/paths.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/printer.h"
#include "viewer/tests/viewertestutil.h"

using namespace viewertest;

namespace {

// The page of a one-page PDF at Dpi, through Ghostscript.
testsupport::Image RenderPage(const TempDir& Dir, const std::string& Pdf, int Dpi) {
  testsupport::MustRun("/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r" + std::to_string(Dpi) + " -o " +
                       Quote(Dir.File("page%d.ppm")) + " " + Quote(Pdf));
  EXPECT_FALSE(FileExists(Dir.File("page2.ppm")));
  return testsupport::ReadPnm(Dir.File("page1.ppm"));
}

QColor PixelAt(const testsupport::Image& Page, double X, double Y) {
  const size_t i = (static_cast<size_t>(Y) * Page.width + static_cast<size_t>(X)) * 3;
  return QColor(Page.rgb[i], Page.rgb[i + 1], Page.rgb[i + 2]);
}

// Where the picture lands, in paper pixels at Dpi: from 12 % of the printable
// width, 76 % of it wide, five lines of 12-point text (at 300 pixels per inch
// about 250 pixels) below the printable area's top.
struct TPrintedArea {
  double left, top, width;
};
TPrintedArea PrintedArea(int Dpi) {
  QPrinter& printer = Printer()->QtPrinter();
  const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
  const double scale = static_cast<double>(Dpi) / printer.resolution();
  return {(paint.left() + paint.width() * 0.12) * scale, paint.top() * scale, paint.width() * 0.76 * scale};
}

TEST_F(ViewerTest, PrintPutsThePictureOnThePageAtThreeQuartersOfItsWidth) {
  if (!testsupport::RequireTool("/usr/bin/gs")) return;
  const std::string pdf = home.File("print.pdf");
  ScopedEnv route("LUMORA_PRINTER_PDF", pdf.c_str());
  // Red on the left half, blue on the right.
  TfrmViewer& f = Start({Picture("wide.png", "-size 100x50 xc:red -size 100x50 xc:blue +append")});
  f.miPrint->Click();
  ASSERT_TRUE(FileExists(pdf));
  EXPECT_TRUE(boxes.empty()) << LastBox();

  const int dpi = 50;
  const testsupport::Image page = RenderPage(home, pdf, dpi);
  const TPrintedArea area = PrintedArea(dpi);
  const double height = area.width / 2, top = area.top + 250.0 * dpi / 300;
  EXPECT_TRUE(Near(PixelAt(page, area.left + area.width * 0.25, top + height / 2), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAt(page, area.left + area.width * 0.75, top + height / 2), 0, 0, 255));
  // Paper around it stays white: left of the picture, and below it.
  EXPECT_TRUE(Near(PixelAt(page, area.left - 3, top + height / 2), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(page, area.left + area.width / 2, top + height + 5), 255, 255, 255));
}

// A picture four times taller than wide would run off the page at three
// quarters of its width: it fits the page's height below the text lines,
// whole, in the middle of the same column.
TEST_F(ViewerTest, PrintFitsAPictureTooTallForThePageOntoIt) {
  if (!testsupport::RequireTool("/usr/bin/gs")) return;
  const std::string pdf = home.File("tall.pdf");
  ScopedEnv route("LUMORA_PRINTER_PDF", pdf.c_str());
  // Red, with a blue band at its foot.
  TfrmViewer& f = Start({Picture("tall.png", "-size 100x360 xc:red -size 100x40 xc:blue -append")});
  f.miPrint->Click();
  EXPECT_TRUE(boxes.empty()) << LastBox();
  const int dpi = 40;
  const testsupport::Image page = RenderPage(home, pdf, dpi);
  QPrinter& printer = Printer()->QtPrinter();
  const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
  const double scale = static_cast<double>(dpi) / printer.resolution();
  const double top = (paint.top() + 250.0) * scale, bottom = (paint.top() + paint.height()) * scale;
  const TPrintedArea area = PrintedArea(dpi);
  // About as wide as a quarter of the height left below the text lines.
  const double width = (bottom - top) / 4, centre = area.left + area.width / 2, middle = (top + bottom) / 2;
  EXPECT_TRUE(Near(PixelAt(page, centre, middle), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAt(page, centre, bottom - 2), 0, 0, 255)) << "its foot is on the page";
  EXPECT_TRUE(Near(PixelAt(page, centre - width / 2 + 4, bottom - 2), 0, 0, 255));
  EXPECT_TRUE(Near(PixelAt(page, centre - width / 2 - 4, bottom - 2), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(page, centre + width / 2 + 4, middle), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(page, area.left + 3, middle), 255, 255, 255)) << "narrower than the column";
}

// Without a print queue the printer is a PDF file the user names.
TEST_F(ViewerTest, PrintWithoutAPrintQueueWritesThePdfFileTheUserNames) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has print queues";
  ScopedEnv route("LUMORA_PRINTER_PDF", nullptr);
  TfrmViewer& f = Start({Picture("wide.png", "-size 60x30 xc:red")});
  const std::string pdf = home.File("chosen.pdf");
  std::string title;
  TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
    title = Dialog.Title();
    if (!Dialog.IsSaveDialog()) return false;
    Dialog.SetFileName(pdf);
    return true;
  });
  f.miPrint->Click();
  TOpenDialog::SetExecuteHook(nullptr);
  EXPECT_EQ(title, "Print to File");
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_EQ(testsupport::ReadFile(pdf).substr(0, 5), "%PDF-");
}

TEST_F(ViewerTest, ViewerprobePrintsAFileToAPdfWithoutTheWindow) {
  if (!testsupport::RequireTool("/usr/bin/gs")) return;
  const std::string picture = Picture("tall.jpg", "-size 30x60 xc:blue");
  const std::string pdf = home.File("probe.pdf");
  std::string said;
  EXPECT_EQ(testsupport::Run(Quote(testsupport::BinDir() + "/viewerprobe") + " print " + Quote(picture) + " " +
                                 Quote(pdf) + " 2>&1",
                             &said),
            0);
  EXPECT_EQ(said.find("QPrinter"), std::string::npos) << said;
  const testsupport::Image page = RenderPage(home, pdf, 30);
  // The page as this process's printer lays it out, on the same PDF route.
  ScopedEnv route("LUMORA_PRINTER_PDF", home.File("unused.pdf").c_str());
  const TPrintedArea area = PrintedArea(30);
  EXPECT_TRUE(Near(PixelAt(page, area.left + area.width / 2, area.top + 250.0 * 30 / 300 + area.width),
                   0, 0, 255));
  said.clear();
  EXPECT_NE(testsupport::Run(Quote(testsupport::BinDir() + "/viewerprobe") + " print " + Quote(home.File("none.png")) +
                                 " " + Quote(home.File("none.pdf")) + " 2>&1",
                             &said),
            0);
  EXPECT_FALSE(said.empty());
}

TEST_F(ViewerTest, InformationShowsTheFactsImageMagickReads) {
  const std::string picture = Picture("plasma.png", "-size 50x40 plasma:fractal -depth 8");
  TfrmViewer& f = Start({picture});
  f.miInformation->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, "Information");
  std::string colors;
  ASSERT_EQ(testsupport::Run("/usr/bin/identify -format %k " + Quote(picture), &colors), 0);
  EXPECT_EQ(boxes[0].Text, "Format\t\t\tPortable Network Graphics (PNG)\n\n"
                           "Height\t\t\t40\nWidth\t\t\t50\n\n"
                           "Bits Per Sample\t\t8\nDots Per Inch Height\t" +
                               std::to_string(f.Raster1->Params().DpiY) + "\nDots Per Inch Width\t" +
                               std::to_string(f.Raster1->Params().DpiX) + "\n\nColors\t\t\t" + colors);
}

}  // namespace
