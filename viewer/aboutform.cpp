/*
 * Builds the about box in code and shows it modally. The constructor places each control through
 * Place and wires the link and the Close button to their handlers. ShowAboutViewer creates the
 * form, replaces the general caption with the program's own and holds the form until the modal
 * call returns.
 */
#include "viewer/aboutform.h"

#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/application.h"

namespace {

// The form is both owner and parent of the new control, so callers keep the pointer without
// deleting it. Bounds are in the form's client coordinates.
template <class T>
T* Place(TfrmAboutViewer* Form, int Left, int Top, int Width, int Height) {
  T* control = new T(Form);
  control->SetParent(Form);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

// A framed landscape: the viewer's picture of a picture.
void DrawPicture(TBitmap& Bitmap) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(48, 48);
  TCanvas& c = Bitmap.Canvas();
  // The margin outside the frame gets the button face colour, so it blends with the dialog. Shapes
  // are then painted back to front: sky, sun, hills. The pen is set once and outlines all three,
  // while the brush changes before each.
  c.Brush().SetColor(clBtnFace);
  c.FillRect(TRect{0, 0, 48, 48});
  c.Pen().SetColor(RGB(40, 40, 40));
  c.Brush().SetColor(RGB(150, 200, 245));
  c.Rectangle(4, 8, 44, 40);
  c.Brush().SetColor(RGB(250, 210, 60));
  c.Ellipse(30, 12, 39, 21);
  c.Brush().SetColor(RGB(70, 150, 70));
  const TPoint hills[] = {{5, 39}, {18, 20}, {27, 31}, {33, 25}, {43, 39}};
  c.Polygon(hills);
}

const char* const kLicence[] = {
    "Tavrin Glimra is free to use and to pass on unchanged.",
    "",
    "THIS SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY",
    "OF ANY KIND, EXPRESS OR IMPLIED. IN NO EVENT SHALL THE",
    "AUTHORS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER",
    "LIABILITY ARISING FROM THE USE OF THIS SOFTWARE.",
};

}  // namespace

TfrmAboutViewer::TfrmAboutViewer(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmAboutViewer");
  SetCaption("About");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(262);

  Image1 = Place<TImage>(this, 12, 12, 48, 48);
  DrawPicture(Image1->Picture().Bitmap());
  Label1 = Place<TLabel>(this, 72, 14, 316, 20);
  Label1->Font().SetSize(12);
  Label1->Font().SetStyle(TFontStyles{fsBold});
  Label1->SetCaption("Tavrin Lumora and Glimra");
  Label2 = Place<TLabel>(this, 72, 40, 316, 13);
  Label2->SetCaption("Copyright (c) Tavrin Software. All rights reserved.");
  Label3 = Place<TLabel>(this, 72, 58, 316, 13);
  // The same constant is the label's text and the address Label3Click opens, so what is shown and
  // what is opened cannot differ.
  Label3->SetCaption(kMakerUrl);
  Label3->Font().SetColor(clBlue);
  Label3->Font().SetStyle(TFontStyles{fsUnderline});
  Label3->SetCursor(crHandPoint);
  Label3->OnClick = [this](TObject* Sender) { Label3Click(Sender); };
  Bevel1 = Place<TBevel>(this, 12, 80, 376, 2);
  Bevel1->SetShape(bsTopLine);

  Memo1 = Place<TMemo>(this, 12, 92, 376, 126);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssVertical);
  for (const char* line : kLicence) Memo1->Lines().Add(line);

  btnClose = Place<TButton>(this, 162, 228, 75, 25);
  btnClose->SetCaption("Close");
  // Default and Cancel let Enter and Esc press this button. It has no modal result, so its click
  // handler must close the form.
  btnClose->SetDefault(true);
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };
  DoCreate();
}

void TfrmAboutViewer::btnCloseClick(TObject*) { Close(); }

void TfrmAboutViewer::Label3Click(TObject*) { OpenDocument(kMakerUrl, Handle()); }

void ShowAboutViewer() {
  TOwnedPtr<TfrmAboutViewer> form(new TfrmAboutViewer(Application));
  form->SetCaption("About Tavrin Glimra");
  form->ShowModal();
}
