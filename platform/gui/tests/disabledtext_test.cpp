// Captions of disabled check boxes, radio buttons and buttons are readable:
// their text takes the platform's grey text colour, far from the face colour,
// whether or not a font was ever set.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

namespace {

// The darkest grey level (the mean of the channels) in the image.
int Darkest(const QImage& Image) {
  int darkest = 255;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = Image.pixel(x, y);
      darkest = std::min(darkest, (qRed(p) + qGreen(p) + qBlue(p)) / 3);
    }
  return darkest;
}

TEST(DisabledText, CaptionsOfDisabledButtonsAndBoxesAreInTheGreyTextColour) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* check = PlaceControl<TCheckBox>(&form, &form, 10, 10, 200, 24);
  check->SetCaption("WWWWWWWW");
  auto* radio = PlaceControl<TRadioButton>(&form, &form, 10, 40, 200, 24);
  radio->SetCaption("WWWWWWWW");
  auto* button = PlaceControl<TButton>(&form, &form, 10, 70, 200, 30);
  button->SetCaption("WWWWWWWW");
  formtest::ShowAndActivate(form);
  const int face = (GetRValue(ColorToRGB(clBtnFace)) + 255) / 2;  // between the face and white
  const int gray = GetRValue(ColorToRGB(clGrayText));
  for (TWidgetControl* control : std::vector<TWidgetControl*>{check, radio, button}) {
    control->SetEnabled(false);
    controltest::PumpFor(10);
    // The caption's right part: clear of the box, the circle and the button's edges.
    const QImage caption = controltest::Grab(*control).copy(QRect(60, 8, 60, 8));
    const int darkest = Darkest(caption);
    EXPECT_LE(darkest, gray + 16) << typeid(*control).name() << ": the caption stands out from the face";
    EXPECT_GE(darkest, gray - 16) << typeid(*control).name() << ": and is grey, not the enabled black";
    EXPECT_LT(darkest, face);
  }
}

}  // namespace
