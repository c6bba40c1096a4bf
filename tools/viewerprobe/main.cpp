// viewerprobe print FILE OUT.pdf
// A test tool: loads FILE as the viewer does and prints it with the viewer's
// print routine to the PDF file OUT.pdf, without the window or a dialog.
// Messages go to standard error; the exit status is non-zero on failure.

#include <string>

#include "formats/registration.h"
#include "imaging/views/raster.h"
#include "platform/gui/dialogs/printer.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/guiruntime.h"
#include "tools/probeverbs/verbs.h"
#include "viewer/viewerprint.h"

namespace {

int PrintVerb(int argc, char** argv) {
  if (argc != 4) return VerbUsage("print");
  TRaster raster(nullptr);
  raster.LoadFromFile(argv[2]);
  Printer()->SetOutputFileName(argv[3]);
  PrintPicture(*Printer(), raster.Bitmap());
  return 0;
}

const ProbeVerbRegistrar print({"print", "FILE OUT.pdf", PrintVerb, 2});

}  // namespace

int main(int argc, char** argv) {
  // Printing to a file needs no screen.
  TGuiRuntime runtime(argc, argv, TGuiKind::Offscreen);
  TApplication application;
  RegisterImageFormats();
  return RunProbe("viewerprobe", argc, argv);
}
