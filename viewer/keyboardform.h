#pragma once
// TfrmKeyboard: the read-only list of the viewer's keyboard shortcuts.

#include "platform/gui/window/form.h"

class TButton;
class TMemo;

class TfrmKeyboard : public TForm {
public:
  explicit TfrmKeyboard(TComponent* AOwner);

  TMemo* Memo1;
  TButton* btnClose;
};

// The Keyboard Shortcuts command: a window of its own, shown modally and let go.
void ShowKeyboardShortcuts(TComponent* Owner);
