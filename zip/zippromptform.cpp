/*
 * Builds a small dialog in code, a question over three buttons, and turns the answer into a modal
 * result and two flags. The e-mail and upload buttons set their flag and close with mrOk; the
 * third button and Escape close with mrCancel and set none. A caller reads Email() and FTP() once
 * the dialog has closed.
 */
#include "zip/zippromptform.h"

#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/keys.h"
#include "widgets/flatbutton.h"

namespace {

enum TGlyph { glEnvelope, glUpload, glBack };

// 16 by 16 pictures on the button face; the face colour is their
// transparent colour.
void DrawGlyph(TBitmap& b, TGlyph Kind) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(TRect{0, 0, 16, 16});
  c.Pen().SetColor(RGB(40, 40, 40));
  switch (Kind) {
    case glEnvelope: {
      c.Brush().SetColor(RGB(250, 245, 225));
      c.Rectangle(1, 3, 15, 13);
      c.MoveTo(1, 3), c.LineTo(8, 9), c.LineTo(15, 3);
      break;
    }
    case glUpload: {
      c.Brush().SetColor(RGB(70, 130, 200));
      const TPoint arrow[] = {{8, 1}, {14, 8}, {10, 8}, {10, 14}, {6, 14}, {6, 8}, {2, 8}};
      c.Polygon(arrow);
      break;
    }
    case glBack: {
      c.Brush().SetColor(RGB(200, 70, 60));
      const TPoint arrow[] = {{1, 8}, {8, 2}, {8, 6}, {14, 6}, {14, 10}, {8, 10}, {8, 14}};
      c.Polygon(arrow);
      break;
    }
  }
}

}  // namespace

TfrmZipPrompt::TfrmZipPrompt(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmZipPrompt");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // Lets the form see a key before the focused button does, so that Escape reaches FormKeyDown.
  SetKeyPreview(true);
  SetClientWidth(296);
  SetClientHeight(150);

  lblQuestion = PlaceControl<TLabel>(this, this, 8, 8, 280, 30);
  lblQuestion->SetWordWrap(true);
  lblQuestion->SetCaption("Would you like to perform an additional action?");
  struct Row {
    // A reference to the form's own member, so the assignment in the loop below fills btnEmail,
    // btnFTP and btnNo.
    TsiFlatBtn*& button;
    const char* caption;
    TGlyph glyph;
    void (TfrmZipPrompt::*click)(TObject*);
  } rows[] = {
      {btnEmail, "E-Mail this Zip File", glEnvelope, &TfrmZipPrompt::btnEmailClick},
      {btnFTP, "FTP this Zip File", glUpload, &TfrmZipPrompt::btnFTPClick},
      {btnNo, "No - Return to Program", glBack, &TfrmZipPrompt::btnNoClick},
  };
  // The rows start at 44, 78 and 112; the last ends at 142, inside the client height of 150. A
  // fourth row would need a taller form.
  int top = 44;
  for (Row& r : rows) {
    r.button = PlaceControl<TsiFlatBtn>(this, this, 8, top, 280, 30);
    r.button->SetCaption(r.caption);
    TBitmap glyph;
    DrawGlyph(glyph, r.glyph);
    r.button->SetGlyph(glyph);
    // The member pointer is copied into the handler because rows is gone once the constructor
    // returns.
    r.button->OnClick = [this, click = r.click](TObject* Sender) { (this->*click)(Sender); };
    top += 34;
  }
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  DoCreate();
}

void TfrmZipPrompt::btnEmailClick(TObject*) {
  email_ = true;
  SetModalResult(mrOk);
}

void TfrmZipPrompt::btnFTPClick(TObject*) {
  ftp_ = true;
  SetModalResult(mrOk);
}

void TfrmZipPrompt::btnNoClick(TObject*) { SetModalResult(mrCancel); }

void TfrmZipPrompt::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    SetModalResult(mrCancel);
  } else {
    SetCaption(IntToStr(Key));
  }
}
