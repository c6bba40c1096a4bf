/*
 * Prints to PDF files and checks the pages, the printer's state and its errors. A document runs
 * from BeginDoc through NewPage to EndDoc or Abort, and the canvas is drawn on between them. The
 * output file comes from an environment variable, from SetOutputFileName or from a save dialog
 * that a hook answers. The first test also renders its PDF with Ghostscript and samples grey
 * values, to prove that the drawing landed on the right page and place. Dialog hooks are static,
 * so each test that sets one clears it.
 */
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/printer.h"
#include "platform/gui/drawing/canvas.h"
#include "testsupport/testsupport.h"

namespace {

// Where a point of the printable area lands on a page rendered at Dpi, from the top-left of the paper.
QPoint OnPaper(QPrinter& printer, QPoint device, int dpi) {
  // Canvas points count from the printable area, the rendered image from the paper's corner, so
  // the margins are added before scaling. From 300 to 20 dots per inch, a left margin of 30 and x
  // = 270 give 300 / 15 = 20.
  const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
  const double scale = static_cast<double>(dpi) / printer.resolution();
  return QPoint(static_cast<int>((paint.left() + device.x()) * scale), static_cast<int>((paint.top() + device.y()) * scale));
}

// Pixels are three bytes each in rows without padding: at width 100, point (2, 1) starts at byte
// 102 * 3 = 306. The point must lie inside the image, as nothing checks it.
int Grey(const testsupport::Image& image, QPoint at) {
  const size_t i = (static_cast<size_t>(at.y()) * image.width + at.x()) * 3;
  return (image.rgb[i] + image.rgb[i + 1] + image.rgb[i + 2]) / 3;
}

TEST(Printer, WritesTheCanvasPagesToThePdfRoute) {
  if (!testsupport::RequireTool("/usr/bin/gs")) return;
  testsupport::TempDir dir;
  const std::string pdf = dir.File("out.pdf");
  testsupport::ScopedEnv route("LUMORA_PRINTER_PDF", pdf.c_str());
  TPrinter printer;
  printer.SetTitle("Test page");
  // Set before the sizes are read, since turning the page changes them.
  printer.SetOrientation(poPortrait);
  const int width = printer.PageWidth(), height = printer.PageHeight();
  EXPECT_EQ(printer.PixelsPerInchY(), 300);
  EXPECT_GT(height, width);
  EXPECT_GT(width, 1500) << "a page of paper at 300 pixels per inch";

  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(printer.PageNumber(), 1);
  // The refused call leaves the open document as it was, and the drawing below still goes into it.
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  // From 10 to 40 percent across and 10 to 30 percent down, so its centre is a quarter across and
  // a fifth down.
  const TRect block{width / 10, height / 10, width * 4 / 10, height * 3 / 10};
  printer.Canvas().Brush().SetColor(clBlack);
  printer.Canvas().FillRect(block);
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.Canvas().Brush().SetColor(clBlack);
  printer.Canvas().FillRect(TRect{width / 2, height / 2, width, height});
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  ASSERT_TRUE(FileExists(pdf));
  EXPECT_EQ(testsupport::ReadFile(pdf).substr(0, 5), "%PDF-");

  const int dpi = 20;
  testsupport::MustRun("/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r" + std::to_string(dpi) + " -o " +
                       testsupport::Quote(dir.File("page%d.ppm")) + " " + testsupport::Quote(pdf));
  ASSERT_TRUE(FileExists(dir.File("page2.ppm")));
  // No third file means the document has exactly the two pages drawn.
  EXPECT_FALSE(FileExists(dir.File("page3.ppm")));
  QPrinter& qt = printer.QtPrinter();
  const testsupport::Image first = testsupport::ReadPnm(dir.File("page1.ppm"));
  const testsupport::Image second = testsupport::ReadPnm(dir.File("page2.ppm"));
  const QPoint blockCentre = OnPaper(qt, QPoint((block.Left + block.Right) / 2, (block.Top + block.Bottom) / 2), dpi);
  // Blank on page one, but inside the lower right quarter filled on page two. The two points thus
  // swap dark and light between the pages, which shows that neither page carries the other's
  // drawing.
  const QPoint blank = OnPaper(qt, QPoint(width * 3 / 4, height * 3 / 4), dpi);
  EXPECT_LT(Grey(first, blockCentre), 40);
  EXPECT_GT(Grey(first, blank), 215);
  EXPECT_GT(Grey(second, blockCentre), 215);
  EXPECT_LT(Grey(second, blank), 40);
}

TEST(Printer, LandscapeTurnsThePageAndAbortLeavesNoFile) {
  testsupport::TempDir dir;
  TPrinter printer;
  printer.SetOutputFileName(dir.File("aborted.pdf"));
  const int portraitWidth = printer.PageWidth();
  printer.SetOrientation(poLandscape);
  EXPECT_GT(printer.PageWidth(), printer.PageHeight());
  EXPECT_GT(printer.PageWidth(), portraitWidth);
  printer.BeginDoc();
  // The page cannot be turned while a document is open.
  EXPECT_THROW(printer.SetOrientation(poPortrait), EPrinter);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  EXPECT_FALSE(FileExists(dir.File("aborted.pdf")));
  // Abort closed the document, and these three calls need an open one.
  EXPECT_THROW(printer.Canvas(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
  EXPECT_THROW(printer.NewPage(), EPrinter);
}

// A system without a print queue has the PDF file printer: it asks at
// BeginDoc where to write, and writes nothing when the user cancels.
TEST(Printer, WithoutAPrintQueueThePdfFilePrinterAsksForItsFile) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has print queues";
  testsupport::ScopedEnv route("LUMORA_PRINTER_PDF", nullptr);
  testsupport::TempDir dir;
  TPrinter printer;
  ASSERT_EQ(printer.Printers().Count(), 1);
  EXPECT_EQ(printer.Printers()[0], kPdfFilePrinter);
  printer.SetPrinterIndex(0);
  EXPECT_THROW(printer.SetPrinterIndex(1), EPrinter);
  // The slash would read as a folder in the suggested file name, so it comes back as an
  // underscore: "a_b.pdf".
  printer.SetTitle("a/b");
  std::vector<std::string> asked;
  std::string answer;
  // Stands in for the user: it notes the suggested name, then puts in answer, read by reference at
  // each call. An empty answer counts as cancelling.
  TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
    EXPECT_TRUE(Dialog.IsSaveDialog());
    EXPECT_EQ(Dialog.Filter(), "PDF Files (*.pdf)|*.pdf");
    EXPECT_TRUE(Dialog.Options() & ofOverwritePrompt);
    asked.push_back(Dialog.FileName());
    Dialog.SetFileName(answer);
    return !answer.empty();
  });
  // answer is still empty, so the dialog is cancelled, and that surfaces as EAbort with no
  // document begun.
  EXPECT_THROW(printer.BeginDoc(), EAbort);
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(asked, std::vector<std::string>{"a_b.pdf"}) << "the document's name, no folder in it";

  answer = dir.File("chosen.pdf");
  printer.BeginDoc();
  printer.Canvas().Brush().SetColor(clBlack);
  printer.Canvas().FillRect(TRect{0, 0, printer.PageWidth() / 2, printer.PageHeight() / 2});
  printer.EndDoc();
  EXPECT_EQ(testsupport::ReadFile(answer).substr(0, 5), "%PDF-");
  // Each document asks again.
  answer = dir.File("second.pdf");
  printer.BeginDoc();
  printer.Abort();
  // The hook captures locals of this test, so it is removed before they go.
  TOpenDialog::SetExecuteHook(nullptr);
  // The cancelled document, the chosen one and the aborted one.
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_FALSE(FileExists(answer));
  EXPECT_TRUE(FileExists(dir.File("chosen.pdf")));
}

TEST(PrintDialog, HookAnswersExecute) {
  TPrintDialog dialog(nullptr);
  int asked = 0;
  // True for the first call only, so both answers of Execute are seen.
  TPrintDialog::SetExecuteHook([&](TPrintDialog&) { return ++asked == 1; });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_FALSE(dialog.Execute());
  TPrintDialog::SetExecuteHook(nullptr);
  EXPECT_EQ(asked, 2);
}

}  // namespace
