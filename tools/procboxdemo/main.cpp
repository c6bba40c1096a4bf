// procboxdemo IMAGE
// A test tool: the controls of the processing dialogs in one window. The
// image (selectable with the mouse) feeds the histogram box; the HSV box
// picks a colour; the ruler's two grips set a black and a white point. A
// line of text shows what each control holds.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "formats/registration.h"
#include "imaging/dialogs/histogrambox.h"
#include "imaging/views/raster.h"
#include "widgets/hsvbox.h"
#include "widgets/rulerbox.h"

// Returns 2 without an argument, 1 when the image can't be loaded, and otherwise the event loop's
// result. The window is declared before the controls placed on it, so they are destroyed first, in
// reverse order. The handlers below capture locals by reference, which holds because they run
// while main is still inside app.exec() or the setup before it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RegisterImageFormats();
  if (argc < 2) {
    std::cerr << "usage: procboxdemo IMAGE\n";
    return 2;
  }
  QWidget window;
  window.setGeometry(40, 40, 560, 330);
  window.setWindowTitle("procboxdemo");

  TOwnedPtr<TRaster> raster(new TRaster(nullptr));
  try {
    raster->LoadFromFile(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  raster->SetParentWidget(&window);
  raster->SetBounds(10, 10, 256, 180);
  raster->SetCenter(true);
  raster->SetAutoFit(true);
  raster->SetSelectionBase(iesbBitmap);
  raster->SetMouseInteract(TRsMouseInteract(miSelect));

  TOwnedPtr<THistogramBox> histogram(new THistogramBox(nullptr));
  histogram->SetParentWidget(&window);
  histogram->SetBounds(290, 10, 256, 120);
  histogram->SetHistogramKind(hkRed | hkGreen | hkBlue | hkGray);
  // The histogram is handed a pointer into the raster, so the raster must outlive it; declaring
  // the raster first ensures that.
  histogram->SetAttachedRasterProc(&raster->Proc());

  TOwnedPtr<TRulerBox> ruler(new TRulerBox(nullptr));
  ruler->SetParentWidget(&window);
  ruler->SetBounds(290, 140, 256, 40);
  ruler->SetViewMin(0);
  ruler->SetViewMax(256);
  ruler->SetFitInView(true);
  ruler->SetLabelFreq(64);
  ruler->SetFrequency(16);
  ruler->SetGripsCount(2);
  // The grips start at 0 and 255, the ends of a byte's range, within a view that runs to 256.
  ruler->SetGripPosition(0, 0);
  ruler->SetGripPosition(1, 255);
  ruler->SetGripColor(0, 0x808080);
  ruler->SetGripColor(1, 0x808080);
  ruler->SetGripKind(1, gkTab);

  TOwnedPtr<THSVBox> hsv(new THSVBox(nullptr));
  hsv->SetParentWidget(&window);
  hsv->SetBounds(10, 200, 105, 105);
  hsv->SetHue(200);
  hsv->SetSat(70);
  hsv->SetVal(80);

  QLabel swatch(&window);
  swatch.setGeometry(130, 200, 40, 105);
  QLabel info(&window);
  info.setGeometry(190, 200, 360, 105);
  info.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  info.setWordWrap(true);

  std::string lastClick = "none";
  // Reads the values afresh from the controls on each call; lastClick alone is kept here, as no
  // control is asked for it. snprintf cuts the text at 399 characters.
  auto show = [&] {
    char text[400];
    std::snprintf(text, sizeof text,
                  "HSV %d %d %d = RGB %d %d %d\nlevels %d .. %d\ncolours %d, histogram from x %d\nlast ruler event: %s",
                  hsv->Hue(), hsv->Sat(), hsv->Val(), hsv->Red(), hsv->Green(), hsv->Blue(),
                  int(ruler->GetGripPosition(0)), int(ruler->GetGripPosition(1)), raster->Proc().CountColors(),
                  histogram->HistogramLeft(), lastClick.c_str());
    info.setText(text);
    swatch.setStyleSheet(QString::asprintf("background: rgb(%d,%d,%d)", hsv->Red(), hsv->Green(), hsv->Blue()));
  };
  // The handlers are attached after the starting values are set, so the setup above can't call
  // them.
  hsv->OnChange = [&](TObject*) { show(); };
  // As the preview dialog's rulers: the low grip never passes the high one.
  ruler->OnRulerPosChange = [&](TObject*, int32_t grip) {
    // Both positions are read before either is changed. The grip being moved pushes the other
    // along: with low at 100, dragging high to 80 sets low to 80 too. The two are then equal, so a
    // repeated event would move nothing further.
    const double low = ruler->GetGripPosition(0), high = ruler->GetGripPosition(1);
    if (grip == 1 && high < low) ruler->SetGripPosition(0, high);
    if (grip == 0 && low > high) ruler->SetGripPosition(1, low);
    show();
  };
  ruler->OnRulerGripClick = [&](TObject*, int32_t grip) { lastClick = "grip " + std::to_string(grip) + " clicked"; show(); };
  ruler->OnRulerClick = [&](TObject*, double pos) { lastClick = "ruler clicked at " + std::to_string(int(pos)); show(); };
  raster->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    // Releasing the button can end a selection, so the histogram is refreshed before show() reads
    // its left position.
    histogram->Update();
    show();
  };

  window.show();
  raster->Update();
  histogram->Update();
  // Fills the text and swatch once, as no event has done so yet.
  show();
  return app.exec();
}
