/*
 * Prints by drawing each page on a bitmap and handing it to a painter on Qt's printer. The choices
 * of printer, file and orientation are kept as plain fields, and QtPrinter turns them into a
 * QPrinter when one is needed. BeginDoc opens the document, NewPage and EndDoc each put out the
 * page drawn so far, and Abort drops it. painter_ exists just from start to end of a document, so
 * it also tells whether one is open.
 */
#include "platform/gui/dialogs/printer.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <cstdlib>

#include "platform/core/sysutils.h"
#include "platform/core/xdgdirs.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/qtstring.h"

namespace {

constexpr int kPdfResolution = 300;

TPrintDialog::TExecuteHook& PrintHook() {
  static TPrintDialog::TExecuteHook hook;
  return hook;
}

}  // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

// The list is refilled on every call, so a reference from an earlier call sees its contents
// replaced.
TStringList& TPrinter::Printers() {
  printers_.Clear();
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printers_.Add(FromQString(name));
  if (printers_.Count() == 0) printers_.Add(kPdfFilePrinter);
  return printers_;
}

void TPrinter::SetPrinterIndex(int Value) {
  // With two printers the valid values are -1, 0 and 1; without a print queue, 0 is the PDF file
  // printer.
  if (Value < -1 || Value >= Printers().Count()) throw EPrinter("Printer selected is not valid");
  if (Printing()) throw EPrinter("Printing in progress");
  printerIndex_ = Value;
  qprinter_.reset();
}

void TPrinter::SetOutputFileName(const std::string& Value) {
  if (Printing()) throw EPrinter("Printing in progress");
  outputFileName_ = Value;
  qprinter_.reset();
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (Printing()) throw EPrinter("Printing in progress");
  orientation_ = Value;
  if (qprinter_) qprinter_->setPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The property wins over the environment. An empty result means a system printer, or the PDF file
// printer if there is none.
std::string TPrinter::Route() const {
  if (!outputFileName_.empty()) return outputFileName_;
  const char* env = std::getenv("LUMORA_PRINTER_PDF");
  return env ? env : "";
}

QPrinter& TPrinter::QtPrinter() {
  const std::string route = Route();
  // The route may have changed through the environment since the printer
  // was made; a document keeps the printer it began on.
  if (qprinter_ && !Printing() && route != madeForRoute_) qprinter_.reset();
  if (!qprinter_) {
    const QStringList system = QPrinterInfo::availablePrinterNames();
    if (route.empty() && !system.isEmpty()) {
      QPrinterInfo info = printerIndex_ >= 0 ? QPrinterInfo::printerInfo(ToQString(Printers()[printerIndex_]))
                                             : QPrinterInfo::defaultPrinter();
      if (info.isNull()) throw EPrinter("There is no default printer currently selected");
      qprinter_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
      qprinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
      qprinter_->setOutputFormat(QPrinter::PdfFormat);
      qprinter_->setResolution(kPdfResolution);
      if (!route.empty()) qprinter_->setOutputFileName(QFile::decodeName(route.c_str()));
    }
    // A new QPrinter knows nothing of an orientation chosen before it was made.
    qprinter_->setPageOrientation(orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    madeForRoute_ = route;
    asksForFile_ = route.empty() && system.isEmpty();
  }
  return *qprinter_;
}

std::string TPrinter::AskForPdfFile() const {
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Print to File");
  dialog.SetFilter("PDF Files (*.pdf)|*.pdf");
  dialog.SetDefaultExt("pdf");
  dialog.SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);
  std::string name = title_.empty() ? "Document" : title_;
  // The title becomes a file name, so a slash must not read as a directory: "Q1/Q2" is offered as
  // "Q1_Q2.pdf".
  for (char& c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  dialog.SetFileName(name + ".pdf");
  dialog.SetInitialDir(HomeDirectory());
  // Thrown before BeginDoc makes its painter, so a cancelled dialog leaves Printing() false.
  if (!dialog.Execute() || dialog.FileName().empty()) throw EAbort();
  return dialog.FileName();
}

int TPrinter::PageWidth() {
  QPrinter& p = QtPrinter();
  return p.pageLayout().paintRectPixels(p.resolution()).width();
}

int TPrinter::PageHeight() {
  QPrinter& p = QtPrinter();
  return p.pageLayout().paintRectPixels(p.resolution()).height();
}

int TPrinter::PixelsPerInchX() { return QtPrinter().resolution(); }

int TPrinter::PixelsPerInchY() { return QtPrinter().resolution(); }

void TPrinter::CheckPrinting() const {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter("Printing in progress");
  QPrinter& p = QtPrinter();
  // Remembered for Abort, which deletes this file; it stays empty for a system printer.
  printingFile_ = Route();
  // asksForFile_ stays set while the QPrinter is kept, so each document asks anew.
  if (asksForFile_) {
    printingFile_ = AskForPdfFile();
    p.setOutputFileName(QFile::decodeName(printingFile_.c_str()));
  }
  p.setDocName(ToQString(title_));
  page_.SetPixelFormat(pf24bit);
  page_.SetSize(PageWidth(), PageHeight());
  ClearPage();
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&p)) throw EPrinter("Printer selected is not valid");
  // Stored only once begin has succeeded: a non-null painter_ means printing, and a failed start
  // must not count.
  painter_ = std::move(painter);
  aborted_ = false;
  pageNumber_ = 1;
}

void TPrinter::ClearPage() {
  page_.Canvas().Brush().SetColor(clWhite);
  page_.Canvas().FillRect(TRect{0, 0, page_.Width(), page_.Height()});
}

// The page bitmap has the printable area's size in the printer's pixels:
// it goes onto the paper pixel for pixel.
void TPrinter::PutPage() { painter_->drawImage(QPoint(0, 0), BitmapToImage(page_)); }

void TPrinter::NewPage() {
  CheckPrinting();
  // The finished page must go out before newPage moves to the next sheet and ClearPage wipes the
  // bitmap.
  PutPage();
  qprinter_->newPage();
  ClearPage();
  ++pageNumber_;
}

void TPrinter::EndDoc() {
  CheckPrinting();
  PutPage();
  painter_->end();
  painter_.reset();
  page_.SetSize(0, 0);
  pageNumber_ = 0;
}

void TPrinter::Abort() {
  CheckPrinting();
  // The printer is told to abort while the painter is still active, and the file is removed once
  // the painter has finished with it.
  qprinter_->abort();
  painter_->end();
  painter_.reset();
  if (!printingFile_.empty()) std::remove(printingFile_.c_str());
  page_.SetSize(0, 0);
  pageNumber_ = 0;
  aborted_ = true;
}

TCanvas& TPrinter::Canvas() {
  CheckPrinting();
  return page_.Canvas();
}

TPrinter* Printer() {
  // Never freed: the printer may be used up to the end of the program.
  static TPrinter* printer = new TPrinter;
  return printer;
}

void TPrintDialog::SetExecuteHook(TExecuteHook Hook) { PrintHook() = std::move(Hook); }

bool TPrintDialog::Execute() {
  if (PrintHook()) return PrintHook()(*this);
  // The dialog edits the shared QPrinter itself, which BeginDoc then takes up unless the choice or
  // route changes in between.
  QPrintDialog dialog(&Printer()->QtPrinter());
  return dialog.exec() == QDialog::Accepted;
}
