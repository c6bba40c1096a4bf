/*
 * Turns a table of command rows into actions, with the menu items and tool buttons that show them.
 * MakeCommands gives each command row one TAction and links its controls to it, skipping places
 * whose pointer is null. PlaceButtons must run afterwards, since the button pointers passed to it
 * are filled in by MakeCommands.
 */
#include "appcore/commandtable.h"

#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/toolbar.h"

namespace {

constexpr int kSeparatorWidth = 8;

void AddLine(TComponent* Owner, const TMenuPlace& Place) {
  if (Place.Menu) AddMenuItem(Owner, Place.Menu, "-");
}

void AddItem(TComponent* Owner, const TMenuPlace& Place, TAction& Action) {
  if (!Place.Menu) return;
  auto* item = new TMenuItem(Owner);
  item->SetTag(Action.Tag());
  item->SetAction(&Action);
  Place.Menu->Add(item);
  if (Place.Item) *Place.Item = item;
}

void AddButton(TComponent* Owner, const TButtonPlace& Place, TAction& Action) {
  if (!Place.Button) return;
  auto* button = new TToolButton(Owner);
  button->SetTag(Action.Tag());
  button->SetAction(&Action);
  *Place.Button = button;
}

}  // namespace

void MakeCommands(TComponent* Owner, TActionList& List, const std::vector<TCommandRow>& Rows) {
  for (const TCommandRow& row : Rows) {
    // A caption of exactly "-" makes a separator row: only its two menu places are used, and no
    // action is made.
    if (row.Caption == "-") {
      AddLine(Owner, row.Menu);
      AddLine(Owner, row.Popup);
      continue;
    }
    auto* action = new TAction(Owner);
    action->SetCaption(row.Caption);
    action->SetTag(row.Tag);
    action->SetShortCut(row.ShortCut);
    action->SetHint(row.Button.Hint);
    action->SetImageIndex(row.Button.ImageIndex);
    // The lambda holds its own copy of the function, so the row table may be destroyed once
    // MakeCommands returns.
    if (row.Execute) action->OnExecute = [run = row.Execute](TObject*) { run(); };
    if (row.Enabled)
      action->OnUpdate = [action, rule = row.Enabled](TObject*) { action->SetEnabled(rule()); };
    action->SetActionList(&List);
    AddItem(Owner, row.Menu, *action);
    AddItem(Owner, row.Popup, *action);
    AddButton(Owner, row.Button, *action);
  }
}

void PlaceButtons(TToolBar& Bar, std::initializer_list<TToolButton*> Buttons) {
  for (TToolButton* button : Buttons) {
    // A null entry becomes a new separator owned by the bar's owner, so a button whose row was
    // never made would show up as a gap.
    if (!button) {
      button = new TToolButton(Bar.Owner());
      button->SetStyle(tbsSeparator);
      button->SetWidth(kSeparatorWidth);
    }
    button->SetParent(&Bar);
  }
}
