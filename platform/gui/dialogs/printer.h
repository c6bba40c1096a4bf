#pragma once
// TPrinter over Qt's printer. A document is drawn page by page on Canvas,
// a page-sized 24-bit bitmap in the printer's own pixels (PageWidth x
// PageHeight, the printable area), which goes onto the paper unscaled at
// NewPage and EndDoc.
//
// Output goes to a PDF file instead of a printer when OutputFileName is set,
// or when the environment variable LUMORA_PRINTER_PDF names a file; PDF
// pages have 300 pixels per inch. A system without a print queue has one
// printer, kPdfFilePrinter, that asks at BeginDoc where to write the PDF
// file (a save dialog; cancelling it raises EAbort).

#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/stringlist.h"
#include "platform/graphics/bitmap.h"

class QPainter;
class QPrinter;
class TCanvas;

class EPrinter : public Exception {
public:
  using Exception::Exception;
};

enum TPrinterOrientation { poPortrait, poLandscape };

inline constexpr const char* kPdfFilePrinter = "Print to PDF File";

class TPrinter {
public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The installed printers' names; kPdfFilePrinter alone when there are none.
  TStringList& Printers();
  // -1: the default printer. Raises EPrinter "Printer selected is not valid" outside the list.
  int PrinterIndex() const { return printerIndex_; }
  void SetPrinterIndex(int Value);
  const std::string& OutputFileName() const { return outputFileName_; }
  void SetOutputFileName(const std::string& Value);

  // The document's name in the print queue.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }
  TPrinterOrientation Orientation() const { return orientation_; }
  // Raises EPrinter "Printing in progress" while printing.
  void SetOrientation(TPrinterOrientation Value);

  // The printable area in the printer's pixels, and its resolution.
  int PageWidth();
  int PageHeight();
  int PixelsPerInchX();
  int PixelsPerInchY();

  // Raise EPrinter: BeginDoc "Printing in progress" while printing, "There
  // is no default printer currently selected" without a printer; the others
  // "Printer is not currently printing" when not printing.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends the document without printing the rest; a PDF file is removed.
  void Abort();
  bool Printing() const { return painter_ != nullptr; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return pageNumber_; }
  TCanvas& Canvas();

  // The Qt printer for the current choice (the print dialog edits it).
  QPrinter& QtPrinter();

private:
  std::string Route() const;
  // The file the PDF file printer writes, as the user names it.
  std::string AskForPdfFile() const;
  void PutPage();
  void ClearPage();
  void CheckPrinting() const;

  TStringList printers_;
  int printerIndex_ = -1;
  std::string outputFileName_, title_;
  std::string printingFile_;  // the PDF file being written, if any
  TPrinterOrientation orientation_ = poPortrait;
  std::unique_ptr<QPrinter> qprinter_;
  // What qprinter_ was made for: the route then, and whether it is the PDF
  // file printer that asks for its file.
  std::string madeForRoute_;
  bool asksForFile_ = false;
  std::unique_ptr<QPainter> painter_;
  TBitmap page_;
  int pageNumber_ = 0;
  bool aborted_ = false;
};

// The application's printer, made on first use.
TPrinter* Printer();

class TPrintDialog : public TComponent {
public:
  using TComponent::TComponent;

  // Shows Qt's print dialog for Printer(); true when the user chose to print.
  bool Execute();

  using TExecuteHook = std::function<bool(TPrintDialog& Dialog)>;
  static void SetExecuteHook(TExecuteHook Hook);
};
