#pragma once
// TfrmPlusAbout: the browser's about box: the product's name, its features
// and description, a button to the maker's web site and Close.

#include "platform/gui/window/form.h"

class TButton;
class TLabel;
class TMemo;

class TfrmPlusAbout : public TForm {
public:
  explicit TfrmPlusAbout(TComponent* AOwner);

  TLabel* lblAppName;
  TMemo* memoFeatures;
  TButton *btnMoreSoftware, *btnClose;
  // The main window's button that opens the maker's site; the web-site
  // button clicks it.
  TButton* MoreSoftware = nullptr;

  void btnCloseClick(TObject* Sender);
  void btnMoreSoftwareClick(TObject* Sender);
};
