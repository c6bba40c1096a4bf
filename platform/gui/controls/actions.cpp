/*
 * Carries a command's state to the controls that show it. Each state setter goes through Set,
 * which calls Change only for a new value, and Change hands the action to every registered client.
 * The action and its list point at each other without owning, so either one's destructor unhooks
 * the other. Free notifications drop clients and the image list once they are destroyed.
 */
#include "platform/gui/controls/actions.h"

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/imagelist.h"

// ------------------------------------------------------------------ TAction

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

// Linked clients hear of the end through free notification.
TAction::~TAction() { SetActionList(nullptr); }

// Clients hear only of real changes: rules set every state on each update.
template <class T>
void TAction::Set(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Change();
}

void TAction::SetCaption(const std::string& Value) { Set(caption_, Value); }
void TAction::SetHint(const std::string& Value) { Set(hint_, Value); }
void TAction::SetImageIndex(int Value) { Set(imageIndex_, Value); }
void TAction::SetShortCut(TShortCut Value) { Set(shortCut_, Value); }
void TAction::SetEnabled(bool Value) { Set(enabled_, Value); }
void TAction::SetChecked(bool Value) { Set(checked_, Value); }
void TAction::SetVisible(bool Value) { Set(visible_, Value); }

void TAction::SetActionList(TActionList* Value) {
  if (Value == actionList_) return;
  // The old list is left before the new one is joined, so an action stands in one list at most; it
  // joins at the end.
  if (actionList_) std::erase(actionList_->actions_, this);
  actionList_ = Value;
  if (actionList_) actionList_->actions_.push_back(this);
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TAction::RegisterChanges(TComponent* Client, TChangeLink Changed) {
  // Registering again replaces the earlier link, so a client is never called twice for one change.
  UnRegisterChanges(Client);
  clients_.push_back({Client, std::move(Changed)});
  FreeNotification(Client);
  // This first call gives the client the current state without waiting for a change.
  clients_.back().Changed(*this);
}

void TAction::UnRegisterChanges(TComponent* Client) {
  const auto erased = std::erase_if(clients_, [Client](const TClient& c) { return c.Component == Client; });
  if (erased) RemoveFreeNotification(Client);
}

void TAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) std::erase_if(clients_, [AComponent](const TClient& c) { return c.Component == AComponent; });
}

void TAction::Change() {
  // Clients run in the order they registered. A callback must not register or unregister on this
  // same action, since that would alter clients_ during the loop.
  for (const TClient& client : clients_) client.Changed(*this);
}

// -------------------------------------------------------------- TActionList

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  // The field is cleared directly because SetActionList would erase from actions_ while this loop
  // walks it.
  for (TAction* action : actions_) action->actionList_ = nullptr;
}

TAction* TActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EListError(Format(SysConst::SListIndexError, Index));
  return actions_[static_cast<size_t>(Index)];
}

void TActionList::UpdateActions() {
  for (TAction* action : actions_) action->Update();
}

void TActionList::SetImages(TImageList* Value) {
  // The old image list is released first, so its later end no longer concerns this list.
  if (images_) RemoveFreeNotification(images_);
  images_ = Value;
  if (images_) FreeNotification(images_);
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}
