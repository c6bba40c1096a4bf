#pragma once
// TfrmAboutViewer: the viewer's about box, with a link to the maker's site.

#include "platform/gui/window/form.h"

class TBevel;
class TButton;
class TImage;
class TLabel;
class TMemo;

class TfrmAboutViewer : public TForm {
public:
  explicit TfrmAboutViewer(TComponent* AOwner);

  TImage* Image1;
  TBevel* Bevel1;
  TLabel *Label1, *Label2, *Label3;
  TMemo* Memo1;
  TButton* btnClose;

  void btnCloseClick(TObject* Sender);
  // Opens the maker's web site.
  void Label3Click(TObject* Sender);
};

// The About command: the box captioned with the program's name, shown modally and let go.
void ShowAboutViewer();
