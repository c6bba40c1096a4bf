#pragma once
// The class library's actions: a TAction is one command of a window (its
// caption, hint, picture, shortcut, enabled, checked and visible state, and
// what it does) that menu items and tool buttons link to, so the items and
// buttons of one command cannot disagree. A linked client takes the action's
// state at once and again whenever it changes, and runs the action when
// clicked. OnUpdate is the command's rule for its state; a TActionList runs
// the rules of all its actions at once.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/gui/window/shortcuts.h"

class TActionList;
class TImageList;

class TAction : public TComponent {
public:
  explicit TAction(TComponent* AOwner);
  ~TAction() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool Checked() const { return checked_; }
  void SetChecked(bool Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);

  TActionList* ActionList() const { return actionList_; }
  void SetActionList(TActionList* Value);

  // Runs OnExecute, the action as Sender, when the action is enabled; false
  // when nothing ran.
  bool Execute();
  // Runs OnUpdate; false when there is none.
  bool Update();
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Client follows the action: Changed runs now and after every change of the
  // action's state, until the client unregisters or either of them ends.
  using TChangeLink = std::function<void(const TAction& Action)>;
  void RegisterChanges(TComponent* Client, TChangeLink Changed);
  void UnRegisterChanges(TComponent* Client);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TActionList;
  template <class T>
  void Set(T& Field, const T& Value);
  void Change();

  struct TClient {
    TComponent* Component;
    TChangeLink Changed;
  };
  std::string caption_, hint_;
  int imageIndex_ = -1;
  TShortCut shortCut_ = 0;
  bool enabled_ = true, checked_ = false, visible_ = true;
  TActionList* actionList_ = nullptr;
  std::vector<TClient> clients_;
};

class TActionList : public TComponent {
public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  // Raises EListError outside 0..ActionCount()-1.
  TAction* Actions(int Index) const;

  // Runs the update of every action, in the order they joined the list.
  void UpdateActions();

  // The pictures the actions' ImageIndex names; not owned.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TAction;
  std::vector<TAction*> actions_;
  TImageList* images_ = nullptr;
};
