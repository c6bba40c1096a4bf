/*
 * Shows a fixed table of shortcuts in a read-only memo. The constructor turns each row into one
 * line through Line, which pads with tabs so that the keys share a column, and
 * ShowKeyboardShortcuts runs the form modally.
 */
#include "viewer/keyboardform.h"

#include <string>

#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"

namespace {

// The texts as the list has always shown them (Save says "S", though its
// shortcut is Ctrl+S).
const struct {
  // Null keys mark a heading or a blank row, which Line returns as bare text without tabs.
  const char *text, *keys;
} kShortcuts[] = {
    {"Keyboard Shortcuts:", nullptr}, {"", nullptr},
    {"View", nullptr}, {"====", nullptr},
    {"Next File in Directory", "Space or ->"}, {"Previous File in Directory", "BkSpc or <-"},
    {"First File in Directory", "Ctrl+F"}, {"Last File in Directory", "Ctrl+L"},
    {"Random File in Directory", "Ctrl+M"}, {"Refresh", "F5"},
    {"Zoom In", "= or Shift <-"}, {"Zoom Out", "- or Shift ->"},
    {"Original Size", "Ctrl+H"}, {"Information", "I"},
    {"", nullptr},
    {"File Menu", nullptr}, {"=========", nullptr},
    {"Open", "O"}, {"Re-Open", "Shift+R"}, {"Save", "S"}, {"Save As", "Ctrl+Alt+S"},
    {"", nullptr},
    {"Edit Menu", nullptr}, {"=========", nullptr},
    {"Undo", "Ctrl+Z"}, {"Crop Selection", "Ctrl+Y"}, {"Copy", "Ctrl+C"}, {"Cut", "Ctrl+X"},
    {"Rotate Left", "L"}, {"Rotate Right", "R"}, {"Flip Vertical", "V"}, {"Flip Horizontal", "H"},
    {"Negative", "N"}, {"Special Effects", "X"}, {"Greyscale", "G"}, {"Enhance Colors", "Ctrl-G"},
    {"", nullptr},
};

// The keys line up in one column: tabs from the text to the first stop past
// the longest text.
constexpr size_t kTabWidth = 8, kKeysColumn = 32;

std::string Line(const char* Text, const char* Keys) {
  std::string line = Text;
  if (!Keys) return line;
  size_t column = line.size();
  // At least one tab is added, so text and keys never touch. Each tab moves to the next multiple
  // of 8: "Zoom In" (7 characters) goes 8, 16, 24, 32 and gets four tabs, while "Previous File in
  // Directory" (26) gets one.
  do {
    line += '\t';
    column = (column / kTabWidth + 1) * kTabWidth;
  } while (column < kKeysColumn);
  return line + Keys;
}

}  // namespace

TfrmKeyboard::TfrmKeyboard(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmKeyboard");
  SetCaption("Keyboard Shortcuts");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(356);
  SetClientHeight(349);

  Memo1 = new TMemo(this);
  Memo1->SetParent(this);
  Memo1->SetBounds(8, 8, 340, 300);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssVertical);
  Memo1->SetColor(static_cast<TColor>(11075583));
  // The column only lines up in a fixed-width font, because Line counts characters, not pixels.
  Memo1->Font().SetName("Courier New");
  Memo1->Font().SetSize(8);
  for (const auto& row : kShortcuts) Memo1->Lines().Add(Line(row.text, row.keys));

  btnClose = new TButton(this);
  btnClose->SetParent(this);
  btnClose->SetBounds(140, 316, 75, 25);
  btnClose->SetCaption("Close");
  btnClose->SetTag(6001);
  btnClose->SetDefault(true);
  btnClose->SetCancel(true);
  // The modal result ends ShowModal by itself, so the button needs no click handler.
  btnClose->SetModalResult(mrOk);
  DoCreate();
}

void ShowKeyboardShortcuts(TComponent* Owner) {
  TOwnedPtr<TfrmKeyboard> form(new TfrmKeyboard(Owner));
  form->ShowModal();
}
