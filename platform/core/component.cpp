#include "platform/core/component.h"

#include <algorithm>
#include <exception>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {
void Erase(std::vector<TComponent*>& list, TComponent* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Reached without Free (plain delete, a stack object, a unique_ptr with the
  // default deleter): notify now, late as it is.
  BeginDestruction();
  while (!components_.empty()) {
    TComponent* c = components_.back();
    c->Free();
    // A child already on its way out stays listed; let it go rather than spin.
    if (!components_.empty() && components_.back() == c) {
      components_.pop_back();
      c->owner_ = nullptr;
    }
  }
}

void TComponent::Free() {
  if (destructionBegun_) return;  // already on its way out
  BeginDestruction();
  delete this;
}

void TComponent::BeginDestruction() {
  if (destructionBegun_) return;
  destructionBegun_ = true;
  Destroying();
  // The link is dropped on both sides before the call, so a handler that does
  // not call the base cannot leave a pointer to this object behind.
  while (!freeNotifies_.empty()) {
    TComponent* linked = freeNotifies_.back();
    Unlink(linked);
    linked->Notification(this, opRemove);
  }
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError(Format(SysConst::SListIndexError, Index));
  return components_[static_cast<size_t>(Index)];
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ == this) return;
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  if (state_.Contains(csReading)) {
    AComponent->state_.Include(csLoading);
    AComponent->state_.Include(csReading);
  }
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  Notification(AComponent, opRemove);
  Erase(components_, AComponent);
  AComponent->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (owner_ && AComponent->owner_ == owner_) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) != freeNotifies_.end()) return;
  freeNotifies_.push_back(AComponent);
  AComponent->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent) Unlink(AComponent);
}

void TComponent::Unlink(TComponent* AComponent) {
  Erase(freeNotifies_, AComponent);
  Erase(AComponent->freeNotifies_, this);
}

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Last first; a handler may remove components, so re-clamp the index.
  for (size_t i = components_.size(); i > 0;) {
    --i;
    components_[i]->Notification(AComponent, Operation);
    i = std::min(i, components_.size());
  }
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::CollectTree(std::vector<TComponent*>& out) {
  out.push_back(this);
  for (TComponent* c : components_) c->CollectTree(out);
}

TLoadingScope::TLoadingScope(TComponent& root) : root_(root), uncaughtAtStart_(std::uncaught_exceptions()) {
  std::vector<TComponent*> tree;
  root_.CollectTree(tree);
  for (TComponent* c : tree) {
    c->state_.Include(csLoading);
    c->state_.Include(csReading);
  }
}

TLoadingScope::~TLoadingScope() noexcept(false) {
  std::vector<TComponent*> tree;
  root_.CollectTree(tree);
  for (TComponent* c : tree) c->state_.Exclude(csReading);
  bool unwinding = std::uncaught_exceptions() > uncaughtAtStart_;
  std::exception_ptr firstError;
  if (!unwinding) {
    for (TComponent* c : tree) {
      try {
        c->Loaded();
      } catch (...) {
        if (!firstError) firstError = std::current_exception();
      }
    }
  }
  // An override that skipped the base, or failed, must not leave a component loading.
  for (TComponent* c : tree) c->state_.Exclude(csLoading);
  if (firstError) std::rethrow_exception(firstError);
}
