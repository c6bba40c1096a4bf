/*
 * Lets the user tick picture types and either hand them to the program in OpenWith or give them
 * back to their earlier handlers. ShowAssociateDialog sets OpenWith and IniFileName before the
 * modal loop starts, because the click handlers read them. Each click builds a short-lived
 * TVQFileAssociate that FillAssociate loads from the ticked boxes, so one click passes nothing to
 * the next except through the INI file and the registry.
 */
#include "appcore/associateform.h"

#include "appcore/fileassociate.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/application.h"

namespace {

// Place adds this margin to each offset. The label's 233 plus 8 on both sides gives the client
// width of 249, and the buttons' 142 + 25 plus 16 gives the height of 183.
constexpr int kBorder = 8;

template <class T>
T* Place(TfrmAssociate* Form, int Left, int Top, int Width, int Height) {
  return PlaceControl<T>(Form, Form, kBorder + Left, kBorder + Top, Width, Height);
}

// A box captioned "*.BMP" stands for ".bmp".
std::string ExtensionOf(const TCheckBox& Box) { return LowerCase(Box.Caption().substr(1)); }

}  // namespace

TfrmAssociate::TfrmAssociate(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmAssociate");
  SetCaption("Associate File Extensions");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(249);
  SetClientHeight(183);

  Label1 = Place<TLabel>(this, 0, 0, 233, 67);
  Label1->SetAutoSize(false);
  Label1->SetWordWrap(true);
  Label1->SetCaption(
      "Choose \"Associate\" to associate the selected file extensions with this application or \"Restore\" to "
      "restore the the associated application before this application was installed.");

  // Made in tab order: the buttons, then the boxes row by row.
  constexpr int kButtonsTop = 142, kButtonWidth = 75, kButtonGap = 4;
  btnRestore = Place<TButton>(this, kButtonWidth + kButtonGap, kButtonsTop, kButtonWidth, 25);
  btnRestore->SetCaption("&Restore");
  btnRestore->OnClick = [this](TObject* Sender) { btnRestoreClick(Sender); };
  btnAssociate = Place<TButton>(this, 0, kButtonsTop, kButtonWidth, 25);
  btnAssociate->SetCaption("&Associate");
  btnAssociate->OnClick = [this](TObject* Sender) { btnAssociateClick(Sender); };
  btnCancel = Place<TButton>(this, 2 * (kButtonWidth + kButtonGap), kButtonsTop, kButtonWidth, 25);
  btnCancel->SetCaption("Close");
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };

  // Column 1, row 2 lands at left 8 + 16 + 112 = 136 and top 8 + 76 + 40 = 124, so the last row
  // ends at 141, above the buttons at 150.
  const auto box = [this](const char* Caption, int Column, int Row) {
    TCheckBox* check = Place<TCheckBox>(this, 16 + Column * 112, 76 + Row * 20, 96, 17);
    check->SetCaption(Caption);
    return check;
  };
  chkBMP = box("*.BMP", 0, 0);
  chkJPG = box("*.JPG", 1, 0);
  chkJPEG = box("*.JPEG", 1, 1);
  chkGif = box("*.GIF", 0, 2);
  chkPCX = box("*.PCX", 1, 2);
  chkPng = box("*.PNG", 0, 1);
  DoCreate();
}

// With no box ticked the list stays empty, and both list operations then return without touching
// anything.
void TfrmAssociate::FillAssociate(TVQFileAssociate& Associate) {
  Associate.IniFileName = IniFileName;
  Associate.OpenWith = OpenWith;
  for (const std::string& ext : Extensions(true)) Associate.Extensions.Add(ext);
}

std::vector<std::string> TfrmAssociate::Extensions(bool OnlyTicked) const {
  std::vector<std::string> extensions;
  for (const TCheckBox* box : {chkBMP, chkGif, chkJPG, chkJPEG, chkPCX, chkPng})
    if (!OnlyTicked || box->Checked()) extensions.push_back(ExtensionOf(*box));
  return extensions;
}

void TfrmAssociate::btnAssociateClick(TObject*) {
  TVQFileAssociate associate(nullptr);
  FillAssociate(associate);
  // WriteAssociation uses this as the name of the registry key that holds the description and open
  // command, so the ticked types share one key.
  associate.ExtDescription = "TavrinImage";
  associate.FileDescription = "Tavrin Image";
  // Given without quotes, since WriteAssociation adds them to parameters that have none.
  associate.ParamString = "%1";
  associate.AssociateExtensions();
}

void TfrmAssociate::btnRestoreClick(TObject*) {
  TVQFileAssociate associate(nullptr);
  FillAssociate(associate);
  // The descriptions and parameters stay unset here, because a restore takes them from the INI
  // file or the current association.
  associate.RestoreAssociations();
}

void TfrmAssociate::btnCancelClick(TObject*) { Close(); }

void ShowAssociateDialog(const std::string& OpenWith, const std::string& IniFileName) {
  TOwnedPtr<TfrmAssociate> form(new TfrmAssociate(Application));
  form->OpenWith = OpenWith;
  form->IniFileName = IniFileName;
  form->ShowModal();
}
