#pragma once
// Components: an owner that frees what it owns, and free notification so that
// components holding a reference to another learn of its end in time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateItem : uint8_t { csLoading = 0x01, csReading = 0x02, csDestroying = 0x04 };

// A set of TComponentStateItem.
class TComponentState {
public:
  constexpr TComponentState() = default;
  constexpr bool Contains(TComponentStateItem item) const { return (bits_ & item) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(TComponentStateItem item) { bits_ = static_cast<uint8_t>(bits_ | item); }
  constexpr void Exclude(TComponentStateItem item) { bits_ = static_cast<uint8_t>(bits_ & ~item); }

private:
  uint8_t bits_ = 0;
};

class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Sends every free notification while the whole object is still alive, then
  // deletes it. Prefer it to delete: the destructor can only notify once the
  // derived members are gone.
  void Free();

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& Value) { name_ = Value; }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t Value) { tag_ = Value; }
  TComponentState ComponentState() const { return state_; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Raises EListError for an index outside 0..ComponentCount()-1.
  TComponent* Components(int Index) const;

  // Takes AComponent over from its previous owner, if any.
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // Links this component and AComponent both ways: whichever ends first is
  // reported to the other by Notification(dying, opRemove). Components of one
  // owner need no link, the owner's RemoveComponent tells them.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Marks this component and, recursively, what it owns as being destroyed.
  void Destroying();

protected:
  // Every insertion into and removal from this owner, and the end of each
  // linked component. The base forwards to every owned component and, on
  // opRemove, drops the link to AComponent.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called once a loading scope ends; the base clears csLoading.
  virtual void Loaded();

private:
  friend class TLoadingScope;

  // Destroying, free notifications and removal from the owner, once.
  void BeginDestruction();
  void Unlink(TComponent* AComponent);
  void CollectTree(std::vector<TComponent*>& out);

  TComponent* owner_ = nullptr;
  std::string name_;
  intptr_t tag_ = 0;
  TComponentState state_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  bool destructionBegun_ = false;
};

// Deleter for std::unique_ptr that frees through TComponent::Free.
struct TComponentFree {
  void operator()(TComponent* component) const {
    if (component) component->Free();
  }
};
template <class T>
using TOwnedPtr = std::unique_ptr<T, TComponentFree>;

// Marks a component and everything it owns (and everything inserted into them
// meanwhile) as loading and reading; at the end of the scope clears csReading
// and calls Loaded on each, the root first. When the scope ends by an
// exception only the flags are cleared.
class TLoadingScope {
public:
  explicit TLoadingScope(TComponent& root);
  ~TLoadingScope() noexcept(false);
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
  TComponent& root_;
  int uncaughtAtStart_;
};
