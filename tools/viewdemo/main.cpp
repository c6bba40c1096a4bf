// viewdemo IMAGE [fit|in|out|scroll|select]
// A test tool: shows a BMP, PNG or JPEG file in a TRasterView with scroll
// bars, in one of a few prepared states, and lets the mouse zoom and select.

#include <QApplication>
#include <QWidget>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "formats/bmp.h"
#include "formats/ioparams.h"
#include "formats/jpegcodec.h"
#include "formats/pngcodec.h"
#include "formats/registration.h"
#include "imaging/views/rasterview.h"
#include "platform/core/streams.h"

namespace {

// Chooses the reader by the first two bytes, not by the file name. What is neither BMP nor JPEG
// goes to the PNG reader, and so does a file too short to fill magic, whose bytes start as zero.
void LoadImage(const std::string& Path, TBitmap& Bitmap) {
  TFileStream stream(Path, fmOpenRead | fmShareDenyWrite);
  uint8_t magic[2] = {0, 0};
  stream.Read(magic, 2);
  // The two bytes belong to the picture's own header, so the reader has to start from the
  // beginning again.
  stream.SetPosition(0);
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  if (magic[0] == 'B' && magic[1] == 'M')
    BmpReadStream(stream, Bitmap, -1, params, progress, false);
  else if (magic[0] == 0xFF && magic[1] == 0xD8)
    JpegReadStream(stream, Bitmap, params, progress, false);
  else
    PngReadStream(stream, Bitmap, params, progress, false);
}

// Sets the view up as the mode asks; false for an unknown mode.
bool Prepare(TRasterView& View, const std::string& Mode) {
  const TBitmap& b = View.Bitmap();
  if (Mode == "fit") {
    View.SetCenter(true);
    View.SetAutoFit(true);
    View.Update();
  } else if (Mode == "in") {
    View.SetZoomFilter(rfTriangle);
    // The middle of the bitmap is converted to client coordinates first, because the fixed point
    // of the zoom is given as a place in the view.
    View.ZoomAt(View.BitmapToClientX(b.Width() / 2), View.BitmapToClientY(b.Height() / 2), 400);
  } else if (Mode == "out") {
    View.SetCenter(true);
    View.SetZoom(40);
  } else if (Mode == "scroll") {
    View.SetZoom(200);
    int32_t maxX = 0, maxY = 0;
    // Asked for after the zoom is set, since the scroll range grows with it. The view then goes to
    // the right edge, halfway down.
    View.GetMaxViewXY(maxX, maxY);
    View.SetViewXY(maxX, maxY / 2);
  } else if (Mode == "select") {
    // Selects the middle half in each direction: a 400 x 200 picture gives 100, 50 to 300, 150.
    View.SelectRect(b.Width() / 4, b.Height() / 4, b.Width() * 3 / 4, b.Height() * 3 / 4);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RegisterImageFormats();
  if (argc < 2) {
    std::cerr << "usage: viewdemo IMAGE [fit|in|out|scroll|select]\n";
    return 2;
  }
  QWidget window;
  window.setGeometry(40, 40, 640, 480);
  TOwnedPtr<TRasterView> view(new TRasterView(nullptr));
  try {
    LoadImage(argv[1], view->Bitmap());
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  view->SetParentWidget(&window);
  view->SetBounds(0, 0, 640, 480);
  view->SetScrollBars(ssBoth);
  view->SetBackgroundStyle(iebsChessboard);
  view->SetMouseInteract(TRsMouseInteract(miZoom) | miSelect);
  window.show();
  // Prepare converts coordinates and asks for the scroll range, so the view has its picture, size
  // and scroll bars before it runs.
  view->Update();
  const std::string mode = argc > 2 ? argv[2] : "fit";
  if (!Prepare(*view, mode)) {
    std::cerr << "unknown mode " << mode << "\n";
    return 2;
  }
  // Set after Prepare, so that the title shows the zoom the mode led to.
  window.setWindowTitle(QString::fromStdString("viewdemo " + mode + " " + std::to_string(view->Zoom()) + "%"));
  return app.exec();
}
