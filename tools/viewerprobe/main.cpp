// viewerprobe print FILE OUT.pdf
// A test tool: loads FILE as the viewer does and prints it with the viewer's
// print routine to the PDF file OUT.pdf, without the window or a dialog.
// Messages go to standard error; the exit status is non-zero on failure.

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>

#include "formats/registration.h"
#include "imaging/views/raster.h"
#include "platform/core/exceptions.h"
#include "platform/gui/dialogs/printer.h"
#include "platform/gui/window/application.h"
#include "viewer/viewerprint.h"

namespace {

int Usage() {
  std::cerr << "usage: viewerprobe print FILE OUT.pdf\n";
  return 2;
}

int Print(const std::string& File, const std::string& Pdf) {
  TRaster raster(nullptr);
  raster.LoadFromFile(File);
  Printer()->SetOutputFileName(Pdf);
  PrintPicture(*Printer(), raster.Bitmap());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "print") return Usage();
  // Printing to a file needs no screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qtApplication(argc, argv);
  TApplication application;
  RegisterImageFormats();
  try {
    return Print(argv[2], argv[3]);
  } catch (const Exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
