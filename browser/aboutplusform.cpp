/*
 * Builds the about box in code: the constructor sets up the form, places a title, a read-only
 * feature list and two buttons, and then calls DoCreate. The buttons' handlers close the box or
 * pass the click on to a button that belongs to another window.
 */
#include "browser/aboutplusform.h"

#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"

namespace {

// The room inside the box's 8-pixel border.
constexpr int kBorder = 8, kInnerWidth = 401, kInnerHeight = 339;

// Left and Top count from inside the border, so the memo's (0, 26) lands at (8, 34) on the form.
template <class T>
T* Place(TfrmPlusAbout* Form, int Left, int Top, int Width, int Height) {
  T* control = new T(Form);
  control->SetParent(Form);
  control->SetBounds(kBorder + Left, kBorder + Top, Width, Height);
  return control;
}

// Two lines end in a blank, as they always have.
const char* const kFeatures[] = {
    "- View all images in a folder with a tap of the spacebar !",
    "- Built-in Email to send images to your friends !",
    "- Built-in FTP to upload images to your website !",
    "- Built-in Zip to put your images where you want !",
    "- Built-in Thumbnail Wizard to create Web pages for your images !",
    "- Search your computer for images by filename",
    "- Slice your Images and auto create a Web friendly page ",
    "- Supports .GIF, .JPG, .BMP, Animated GIFs, .PNG, and more ",
    "- Zoom, Rotate, Flip, Crop, Convert, Resize, and more ...",
    "",
    "Description:",
    "",
    "Tavrin Lumora is a fast image viewer and browser. Browse your",
    "folders in a tree and see the pictures of a folder as thumbnails;",
    "a double click opens one in the viewer. Select a group of images",
    "and send them by e-mail, upload them to your web site by FTP or",
    "put them into a zip archive, all without leaving the program.",
    "Search your disks for images by file name, and turn a folder of",
    "pictures into HTML thumbnail pages ready for the Web with a few",
    "clicks of the Thumbnail Wizard.",
};

}  // namespace

TfrmPlusAbout::TfrmPlusAbout(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmPlusAbout");
  SetCaption("About");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);
  // The border is added on both sides: 401 + 16 = 417 wide and, below, 339 + 16 = 355 high.
  SetClientWidth(kInnerWidth + 2 * kBorder);
  SetClientHeight(kInnerHeight + 2 * kBorder);

  lblAppName = Place<TLabel>(this, 0, 0, kInnerWidth, 24);
  lblAppName->Font().SetName("Arial");
  lblAppName->Font().SetHeight(-16);
  lblAppName->Font().SetStyle(TFontStyles{fsBold});
  lblAppName->SetCaption("Tavrin Lumora");

  // Ends at 26 + 279 = 305, which leaves 9 pixels above the buttons, whose top is 339 - 25 = 314.
  // A change to one height needs the others checked.
  memoFeatures = Place<TMemo>(this, 0, 26, kInnerWidth, 279);
  memoFeatures->SetReadOnly(true);
  memoFeatures->SetScrollBars(ssVertical);
  for (const char* line : kFeatures) memoFeatures->Lines().Add(line);

  btnMoreSoftware = Place<TButton>(this, 0, kInnerHeight - 25, 177, 25);
  btnMoreSoftware->SetCaption("Visit Tavrin-Software");
  btnMoreSoftware->OnClick = [this](TObject* Sender) { btnMoreSoftwareClick(Sender); };
  btnClose = Place<TButton>(this, kInnerWidth - 75, kInnerHeight - 25, 75, 25);
  btnClose->SetCaption("Close");
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };
  // Comes last, so that whatever it sets off finds the controls and their handlers in place.
  DoCreate();
}

void TfrmPlusAbout::btnCloseClick(TObject*) { Close(); }

// The box stays open over the page.
void TfrmPlusAbout::btnMoreSoftwareClick(TObject*) {
  // MoreSoftware is null until the creator of the form sets it, and until then the click does
  // nothing. The button it points to must live as long as this box can be clicked.
  if (MoreSoftware) MoreSoftware->Click();
}
