/*
 * Mirrors a tree of menu items onto Qt actions and menus. Each item holds its own state and pushes
 * it to its plain action and, once it has a submenu, to the submenu's action as well. A change of
 * structure climbs from the changed item to the root, each level refilling its Qt menu, and the
 * root's callback then lets a main menu refill its bar. Clicks from Qt, shortcuts and the popup
 * hook all end in Click.
 */
#include "platform/gui/controls/menus.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/gui/controls/actions.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

namespace {

// One hook shared by all popup menus, created on first use.
TPopupMenu::TPopupHook& PopupHook() {
  static TPopupMenu::TPopupHook hook;
  return hook;
}

// Refills the widget from scratch so the order matches. Removing an action only unlinks it; the
// menu items keep ownership.
void SetActions(QWidget& Widget, const std::vector<QAction*>& Actions) {
  for (QAction* a : Widget.actions()) Widget.removeAction(a);
  for (QAction* a : Actions) Widget.addAction(a);
}

}  // namespace

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), qtAction_(std::make_unique<QAction>()) {
  QObject::connect(qtAction_.get(), &QAction::triggered, [this] { Triggered(); });
  ApplyState();
}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) {
    TMenuItem* child = items_.back();
    items_.pop_back();
    // Without a parent, the child's destructor does not call Remove on the list being emptied
    // here.
    child->parent_ = nullptr;
    child->Free();
  }
  // The parent refills its Qt menu without this item while the item's own actions still exist.
  if (parent_) parent_->Remove(this);
  SetAction(nullptr);
  // The submenu goes first: its own action may still be shown by the parent's menu.
  menu_.reset();
  qtAction_.reset();
}

void TMenuItem::SetCaption(const std::string& Value) {
  caption_ = Value;
  ApplyState();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  shortCut_ = Value;
  ApplyState();
}

void TMenuItem::SetChecked(bool Value) {
  checked_ = Value;
  if (Value && radioItem_) TurnSiblingsOff();
  ApplyState();
}

void TMenuItem::SetRadioItem(bool Value) {
  radioItem_ = Value;
  if (checked_ && radioItem_) TurnSiblingsOff();
  ApplyState();
}

void TMenuItem::SetGroupIndex(int Value) {
  groupIndex_ = Value;
  // A checked item that enters another group wins over the one checked there. Qt shows nothing of
  // the group, so ApplyState is not needed.
  if (checked_ && radioItem_) TurnSiblingsOff();
}

void TMenuItem::SetEnabled(bool Value) {
  enabled_ = Value;
  ApplyState();
}

void TMenuItem::SetVisible(bool Value) {
  visible_ = Value;
  ApplyState();
}

void TMenuItem::SetDefault(bool Value) {
  default_ = Value;
  ApplyState();
}

void TMenuItem::SetHint(const std::string& Value) {
  hint_ = Value;
  ApplyState();
}

// With A (group 1) and C (group 2) checked, checking B of group 1 clears A and leaves C. An item
// without a parent has no siblings yet; Insert calls this once it has.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ && sibling->checked_) {
      sibling->checked_ = false;
      sibling->ApplyState();
    }
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return items_[static_cast<size_t>(Index)];
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->parent_) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  // Refuses this item itself or one of its ancestors, which would close the tree into a loop. All
  // checks come before the first change, so a raised error leaves the tree as it was.
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (p == Item) throw EMenuError("Menu inserted twice");
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  if (Item->checked_ && Item->radioItem_) Item->TurnSiblingsOff();
  ChildrenChanged();
}

void TMenuItem::Delete(int Index) {
  // Items raises the error for a bad index before anything is changed.
  TMenuItem* item = Items(Index);
  items_.erase(items_.begin() + Index);
  item->parent_ = nullptr;
  ChildrenChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int index = IndexOf(Item);
  if (index < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(index);
}

// Each freed child takes itself out of items_ in its destructor, which is what ends the loop.
void TMenuItem::Clear() {
  while (!items_.empty()) Items(Count() - 1)->Free();
}

void TMenuItem::Click() {
  // Tested here because shortcuts and the popup hook reach Click without passing Qt's disabled
  // actions.
  if (!enabled_) return;
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->Execute();
}

void TMenuItem::SetAction(TAction* Value) {
  if (Value == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  if (action_) action_->RegisterChanges(this, [this](const TAction& Action) { ActionChanged(Action); });
}

// Writes the fields directly, so that Qt is updated once at the end and not after each value.
void TMenuItem::ActionChanged(const TAction& Action) {
  caption_ = Action.Caption();
  shortCut_ = Action.ShortCut();
  enabled_ = Action.Enabled();
  visible_ = Action.Visible();
  if (Action.Checked() != checked_) {
    checked_ = Action.Checked();
    if (checked_ && radioItem_) TurnSiblingsOff();
  }
  ApplyState();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Forgets an action that is going away, so neither Click nor the destructor uses it later.
  if (Operation == opRemove && AComponent == action_) action_ = nullptr;
}

void TMenuItem::UpdateActions() {
  for (TMenuItem* item : items_)
    if (item->action_) item->action_->Update();
}

// The submenu's action stands in from the moment the submenu is made, and still does after the
// last child has gone, because menu_ is kept.
QAction* TMenuItem::QtAction() { return menu_ ? menu_->menuAction() : qtAction_.get(); }

QMenu* TMenuItem::SubMenu() {
  if (!menu_) {
    menu_ = std::make_unique<QMenu>();
    // Opening the submenu is this item's click, as on the platform.
    QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] { GuardedCall([this] { Click(); }); });
    SetActions(*menu_, ChildActions());
    // The new submenu's action carries none of the item's state yet.
    ApplyState();
    // The parent's Qt menu may still hold the plain action; refilling it swaps in the submenu's.
    // menu_ is already set, so the call back into this item does not create a second one.
    if (parent_) parent_->ChildrenChanged();
  }
  return menu_.get();
}

std::vector<QAction*> TMenuItem::ChildActions() {
  std::vector<QAction*> actions;
  for (TMenuItem* item : items_) actions.push_back(item->QtAction());
  return actions;
}

void TMenuItem::ChildrenChanged() {
  // A parent shows a submenu whenever it has children; the submenu's action
  // then stands for the item in its own parent.
  if (!items_.empty() || menu_) SetActions(*SubMenu(), ChildActions());
  if (parent_) parent_->ChildrenChanged();
  if (rootChanged_) rootChanged_();
}

void TMenuItem::ApplyState() {
  QString text = ToQString(caption_);
  // Qt menus show the text after a tab in the shortcut column. The action gets no real key
  // sequence, so Qt does not act on the key itself.
  if (shortCut_) text += '\t' + ToQString(ShortCutToText(shortCut_));
  for (QAction* a : {qtAction_.get(), menu_ ? menu_->menuAction() : nullptr}) {
    if (!a) continue;
    a->setSeparator(IsLine());
    // Qt would show a separator's text as a section heading.
    a->setText(IsLine() ? QString() : text);
    // Checkable only while checked, so an unchecked item shows no empty box. This must precede
    // setChecked, as Qt does not show a check on an action that is not checkable.
    a->setCheckable(checked_);
    a->setChecked(checked_);
    a->setEnabled(enabled_);
    a->setVisible(visible_);
    a->setStatusTip(ToQString(hint_));
    QFont font = a->font();
    font.setBold(default_);
    a->setFont(font);
  }
  if (menu_) menu_->setTitle(text);
}

void TMenuItem::Triggered() {
  // Qt flips a checkable action; the item keeps its own state.
  qtAction_->setChecked(checked_);
  GuardedCall([this] { Click(); });
}

// -------------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {
  items_->rootChanged_ = [this] { MenuChanged(); };
}

TMenu::~TMenu() {
  // The root is owned and freed as a component; its changes no longer matter.
  items_->rootChanged_ = nullptr;
}

bool TMenu::IsShortCut(TShortCut ShortCut) {
  // 0 is the value of items without a shortcut, so searching for it would match the first of them.
  if (ShortCut == 0) return false;
  // Searches depth first, each item before its children; of two items with the same shortcut the
  // first one found wins, even if disabled.
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    for (TMenuItem* item : parent->items_) {
      if (item->shortCut_ == ShortCut) return item;
      if (TMenuItem* found = find(item)) return found;
    }
    return nullptr;
  };
  TMenuItem* item = find(items_);
  if (!item) return false;
  // Parents first, top down: a parent's click may enable, disable or even remove the item.
  std::vector<TMenuItem*> chain;
  // Inserting at the front turns the climb into top-down order; the root is left out.
  for (TMenuItem* p = item->parent_; p && p != items_; p = p->parent_) chain.insert(chain.begin(), p);
  for (TMenuItem* p : chain) {
    // Tested just before each click, so a parent disabled by an earlier handler counts. The key is
    // still used up.
    if (!p->enabled_) return true;
    p->Click();
  }
  // A handler may have freed the item, so its pointer is only compared until a new search finds it
  // in the tree again. If the shortcut now leads to another item, nothing is clicked.
  if (find(items_) == item && item->enabled_) item->Click();
  return true;
}

// ---------------------------------------------------------------- TMainMenu

TMainMenu::~TMainMenu() { Attach(nullptr); }

// Empties the old bar before filling the new one. The bar must outlive the attachment, since the
// destructor also comes through here.
void TMainMenu::Attach(QMenuBar* Bar) {
  if (bar_) SetActions(*bar_, {});
  bar_ = Bar;
  MenuChanged();
}

void TMainMenu::MenuChanged() {
  if (bar_) SetActions(*bar_, Items()->ChildActions());
}

// --------------------------------------------------------------- TPopupMenu

void TPopupMenu::Popup(int X, int Y) {
  // Runs before the menu is shown, so the handler can still change the items.
  if (OnPopup) OnPopup(this);
  if (PopupHook()) {
    if (TMenuItem* item = PopupHook()(*this, X, Y)) item->Click();
    return;
  }
  // The chosen item's click arrives through its action's triggered signal, so the result of exec
  // is not needed.
  Items()->SubMenu()->exec(QPoint(X, Y));
}

void TPopupMenu::SetPopupHook(TPopupHook Hook) { PopupHook() = std::move(Hook); }

TMenuItem* AddMenuItem(TComponent* Owner, TMenuItem* Menu, const std::string& Caption, intptr_t Tag,
                       TShortCut ShortCut, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  item->SetTag(Tag);
  item->SetShortCut(ShortCut);
  item->OnClick = std::move(OnClick);
  // Added last, so the menu receives an item that is already filled in.
  Menu->Add(item);
  return item;
}
