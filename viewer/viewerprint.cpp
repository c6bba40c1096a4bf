#include "viewer/viewerprint.h"

#include <algorithm>

#include "formats/ioparams.h"
#include "platform/core/scopeexit.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/dialogs/printer.h"
#include "platform/gui/drawing/canvas.h"

void PrintPicture(TPrinter& Printer, const TBitmap& Picture) {
  if (Picture.Width() <= 0 || Picture.Height() <= 0) return;
  Printer.SetOrientation(poPortrait);
  Printer.BeginDoc();
  // A failure leaves no half-printed page behind.
  TScopeExit abort{[&] {
    if (Printer.Printing()) Printer.Abort();
  }};
  TCanvas& canvas = Printer.Canvas();
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(-(Printer.PixelsPerInchY() * 12 / 72));
  const int line = canvas.TextHeight("X");
  const int64_t pageWidth = Printer.PageWidth();
  const int top = 5 * line;
  int left = static_cast<int>(pageWidth * 12 / 100), width = static_cast<int>(pageWidth * 76 / 100);
  int height = static_cast<int>(static_cast<int64_t>(width) * Picture.Height() / Picture.Width());
  // A picture too tall for the rest of the page is made smaller to fit it,
  // at its proportions, in the middle of the column it would have filled.
  const int room = Printer.PageHeight() - top;
  if (height > room && room > 0) {
    const int fitted = static_cast<int>(static_cast<int64_t>(room) * Picture.Width() / Picture.Height());
    left += (width - fitted) / 2;
    width = std::max(fitted, 1);
    height = room;
  }
  // The picture goes on the page through a 24-bit copy, as the printer takes it.
  TBitmap copy;
  copy.Assign(Picture);
  copy.SetPixelFormat(pf24bit);
  canvas.StretchDrawBitmap(TRect{left, top, left + width, top + height}, copy);
  abort.Dismiss();
  Printer.EndDoc();
}

std::string ImageInfoText(const TIOParamsVals& Params, int Width, int Height, int32_t Colors) {
  return "Format\t\t\t" + Params.FormatText() + "\n\n" + "Height\t\t\t" + std::to_string(Height) + "\n" +
         "Width\t\t\t" + std::to_string(Width) + "\n\n" + "Bits Per Sample\t\t" +
         std::to_string(Params.BitsPerSample) + "\n" + "Dots Per Inch Height\t" + std::to_string(Params.DpiY) + "\n" +
         "Dots Per Inch Width\t" + std::to_string(Params.DpiX) + "\n\n" + "Colors\t\t\t" + std::to_string(Colors);
}
