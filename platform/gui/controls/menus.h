#pragma once
// The class library's menus over Qt's: a tree of TMenuItem under a
// TMainMenu (a form's menu bar) or a TPopupMenu. Each item carries its
// command's Tag and OnClick, or is linked to the command's TAction and takes
// its caption, shortcut and state from it; an item with children opens a
// submenu, and its own OnClick runs each time that submenu opens, so a menu
// can update its items first. Captions use '&' for the access key and "-"
// for a separator. Shortcuts are matched by the form that shows the menu, not
// by Qt.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/gui/window/shortcuts.h"

class QAction;
class QMenu;
class QMenuBar;
class TAction;
class TMenu;

class EMenuError : public Exception {
public:
  using Exception::Exception;
};

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value);
  // Checking a radio item unchecks the radio items of its group among its siblings.
  bool Checked() const { return checked_; }
  void SetChecked(bool Value);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool Value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  // Shown in bold: the command a double click would run.
  bool Default() const { return default_; }
  void SetDefault(bool Value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value);
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EMenuError outside 0..Count()-1.
  TMenuItem* Items(int Index) const;
  TMenuItem* operator[](int Index) const { return Items(Index); }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  int IndexOf(const TMenuItem* Item) const;
  // An item belongs to one parent at a time; adding it elsewhere raises EMenuError.
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out of the list without freeing it.
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  // Frees every child.
  void Clear();

  // When the item is enabled: runs OnClick, or else executes the action.
  virtual void Click();
  TNotifyEvent OnClick;

  // The command the item shows; nullptr for none. Linking takes the action's
  // caption, shortcut, enabled, checked and visible state, now and whenever
  // they change.
  TAction* Action() const { return action_; }
  void SetAction(TAction* Value);
  // Runs the update of each child's action; a menu that refreshes its items
  // as it opens calls it from its OnClick.
  void UpdateActions();

  // The item as Qt shows it: its action in the parent's menu (the submenu's
  // own action when it has children), and the submenu, made on demand.
  QAction* QtAction();
  QMenu* SubMenu();
  // The actions of the children, in order.
  std::vector<QAction*> ChildActions();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TMenu;

  void ActionChanged(const TAction& Action);
  void ApplyState();
  void ChildrenChanged();
  void Triggered();
  void TurnSiblingsOff();

  std::string caption_, hint_;
  TShortCut shortCut_ = 0;
  bool checked_ = false, radioItem_ = false, enabled_ = true, visible_ = true, default_ = false;
  int groupIndex_ = 0;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  TAction* action_ = nullptr;
  std::unique_ptr<QAction> qtAction_;
  std::unique_ptr<QMenu> menu_;
  // The root item tells its menu when its children change.
  std::function<void()> rootChanged_;
};

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The invisible root whose children are the menu's entries.
  TMenuItem* Items() const { return items_; }

  // Finds the item of the shortcut; when there is one, clicks it (each parent
  // first, whose OnClick may update the item) unless it or a parent is
  // disabled. True when an item has the shortcut, clicked or not: the key
  // belongs to the menu.
  bool IsShortCut(TShortCut ShortCut);

protected:
  virtual void MenuChanged() {}

private:
  TMenuItem* items_;
};

// A form's menu bar. The form shows it through Attach.
class TMainMenu : public TMenu {
public:
  using TMenu::TMenu;
  ~TMainMenu() override;

  // Fills Bar with the top-level items and keeps it up to date; nullptr lets go.
  void Attach(QMenuBar* Bar);

protected:
  void MenuChanged() override;

private:
  QMenuBar* bar_ = nullptr;
};

class TPopupMenu : public TMenu {
public:
  using TMenu::TMenu;

  // Shows the menu at a screen point and runs the item chosen. OnPopup runs first.
  void Popup(int X, int Y);
  TNotifyEvent OnPopup;
  // The control that last popped the menu up as its context menu.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* Value) { popupComponent_ = Value; }

  // Tests answer instead of a shown menu: the hook returns the item to click,
  // or nullptr for none. An empty hook restores real menus.
  using TPopupHook = std::function<TMenuItem*(TPopupMenu& Menu, int X, int Y)>;
  static void SetPopupHook(TPopupHook Hook);

private:
  TComponent* popupComponent_ = nullptr;
};

// A new item of Owner at the end of Menu ("-" makes a separator).
TMenuItem* AddMenuItem(TComponent* Owner, TMenuItem* Menu, const std::string& Caption, intptr_t Tag = 0,
                       TShortCut ShortCut = 0, TNotifyEvent OnClick = nullptr);
