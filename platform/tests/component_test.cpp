/*
 * Exercises ownership, free notifications and loading state of components. TAttached watches a
 * TView and copies the view's heap members when told of its removal, so a notification that came
 * too late would read freed memory. TLoadRecorder logs its name from Loaded, which makes the order
 * and number of those calls visible. The tests free components through their owner, directly or by
 * owned pointer, and expect the same notifications each way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"

namespace {

// A component with heap members that a late notification would read freed.
class TView : public TComponent {
public:
  // The optional counter belongs to the test and must outlive the view, since the destructor
  // increments it.
  explicit TView(TComponent* owner, int* destroyed = nullptr) : TComponent(owner), destroyed_(destroyed) {}
  ~TView() override {
    if (destroyed_) ++*destroyed_;
  }
  std::string label = std::string(64, 'v');
  std::vector<int> pixels = std::vector<int>(100, 7);

private:
  int* destroyed_;
};

// Attaches to a view and records what it saw when the view went.
class TAttached : public TComponent {
public:
  // With callBase false the handler skips TComponent::Notification, which stands for a component
  // that forgets to call its base.
  explicit TAttached(TComponent* owner, bool callBase = true) : TComponent(owner), callBase_(callBase) {}
  // The pointer is stored before asking for the notification, because Notification ignores
  // components other than view_.
  void Attach(TView* view) {
    view_ = view;
    view->FreeNotification(this);
  }
  TView* view() const { return view_; }
  std::string seenLabel;
  std::string* labelOut = nullptr;  // outlives this component
  int seenPixelSum = 0;
  bool sawDestroying = false;
  std::vector<TOperation> operations;

protected:
  // Records operations on the attached view alone. On opRemove it reads the label, the pixels and
  // the state while the view should still be whole, then drops the pointer so that it does not
  // dangle.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (callBase_) TComponent::Notification(AComponent, Operation);
    if (AComponent != view_) return;
    operations.push_back(Operation);
    if (Operation == opRemove) {
      seenLabel = view_->label;
      if (labelOut) *labelOut = view_->label;
      for (int p : view_->pixels) seenPixelSum += p;
      sawDestroying = view_->ComponentState().Contains(csDestroying);
      view_ = nullptr;
    }
  }

private:
  bool callBase_;
  TView* view_ = nullptr;
};

// Takes a log shared by several components, so the entries show the order in which their Loaded
// calls came.
class TLoadRecorder : public TComponent {
public:
  TLoadRecorder(TComponent* owner, std::vector<std::string>* log, std::string name) : TComponent(owner), log_(log) {
    SetName(name);
  }

protected:
  // The flags are checked before the base call, so they show the state in which Loaded is entered:
  // still loading, but no longer reading.
  void Loaded() override {
    EXPECT_TRUE(ComponentState().Contains(csLoading)) << Name();
    EXPECT_FALSE(ComponentState().Contains(csReading)) << Name();
    TComponent::Loaded();
    log_->push_back(Name());
  }

private:
  std::vector<std::string>* log_;
};

}  // namespace

// Counts destructions across two levels of ownership. Freeing a gives 1; deleting the form then
// takes b and the view b owns, which gives 3.
TEST(Component, OwnerFreesWhatItOwnsAndAComponentFreedDirectlyLeavesItsOwner) {
  int destroyed = 0;
  auto* form = new TComponent(nullptr);
  auto* a = new TView(form, &destroyed);
  auto* b = new TView(form, &destroyed);
  new TView(b, &destroyed);  // owned by an owned one
  ASSERT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->Components(1), b);
  EXPECT_EQ(b->Owner(), form);
  // Valid indexes run from 0 to ComponentCount() - 1, so with two components both 2 and -1 raise.
  EXPECT_THROW(form->Components(2), EListError);
  EXPECT_THROW(form->Components(-1), EListError);

  a->Free();
  EXPECT_EQ(destroyed, 1);
  ASSERT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0), b);

  delete form;  // not through Free: the owned ones still go, once each
  EXPECT_EQ(destroyed, 3);
}

TEST(Component, InsertComponentMovesAComponentBetweenOwnersAndNotifiesBoth) {
  TOwnedPtr<TComponent> first(new TComponent(nullptr)), second(new TComponent(nullptr));
  auto* watcherInFirst = new TAttached(first.get());
  auto* watcherInSecond = new TAttached(second.get());
  auto* view = new TView(nullptr);
  // Both watchers attach before the view has an owner; otherwise they would ignore the insert
  // notification.
  watcherInFirst->Attach(view);
  watcherInSecond->Attach(view);
  first->InsertComponent(view);
  EXPECT_EQ(watcherInFirst->operations, std::vector<TOperation>{opInsert});
  second->InsertComponent(view);
  EXPECT_EQ(view->Owner(), second.get());
  // The first owner is back to its watcher alone, while the second holds its watcher and the view.
  EXPECT_EQ(first->ComponentCount(), 1);
  EXPECT_EQ(second->ComponentCount(), 2);
  EXPECT_EQ(watcherInFirst->operations, (std::vector<TOperation>{opInsert, opRemove}));
  EXPECT_EQ(watcherInSecond->operations, std::vector<TOperation>{opInsert});
}

// Each way a linked component can end reaches the watcher while the dying
// object's own members are still there (ASan reports any late read).
TEST(Component, FreeNotificationArrivesWhileTheDyingObjectIsWhole) {
  struct Case {
    const char* how;
    std::function<void(TView* view, TComponent* viewOwner)> end;
  };
  const Case cases[] = {
      {"Free", [](TView* view, TComponent*) { view->Free(); }},
      {"owned pointer", [](TView* view, TComponent*) { TOwnedPtr<TView> owned(view); }},
      {"owner freed", [](TView*, TComponent* owner) { owner->Free(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The watcher lives under a separate owner, so news of the view can reach it only through the
    // link made by FreeNotification.
    TOwnedPtr<TComponent> watcherOwner(new TComponent(nullptr));
    auto* viewOwner = new TComponent(nullptr);
    auto* view = new TView(viewOwner);
    auto* watcher = new TAttached(watcherOwner.get());
    watcher->Attach(view);
    c.end(view, viewOwner);
    EXPECT_EQ(watcher->view(), nullptr);
    EXPECT_EQ(watcher->seenLabel, std::string(64, 'v'));
    // 100 pixels of 7 each.
    EXPECT_EQ(watcher->seenPixelSum, 700);
    EXPECT_TRUE(watcher->sawDestroying);
    // In the "owner freed" case the owner is already gone, and freeing it again would be a double
    // free.
    if (std::string(c.how) != "owner freed") viewOwner->Free();
  }
}

TEST(Component, SiblingsLearnOfEachOthersEndThroughTheOwner) {
  for (bool ownerFreed : {false, true}) {
    SCOPED_TRACE(ownerFreed ? "owner freed" : "view freed");
    // Declared in the test because the watcher itself dies with the form; its own seenLabel could
    // not be read afterwards.
    std::string seen;
    auto* form = new TComponent(nullptr);
    auto* watcher = new TAttached(form);  // created first, so freed after the view
    auto* view = new TView(form);
    watcher->labelOut = &seen;
    watcher->Attach(view);  // same owner: no link, the owner tells
    if (ownerFreed) {
      form->Free();
    } else {
      view->Free();
      EXPECT_EQ(watcher->view(), nullptr);
      form->Free();
    }
    EXPECT_EQ(seen, std::string(64, 'v'));
  }
}

TEST(Component, TheLinkGoesBothWaysAndSurvivesAHandlerThatSkipsTheBase) {
  auto* view = new TView(nullptr);
  auto* watcher = new TAttached(nullptr, /*callBase=*/false);
  watcher->Attach(view);
  view->Free();
  EXPECT_EQ(watcher->seenPixelSum, 700);
  watcher->Free();  // must not call back into the freed view

  auto* view2 = new TView(nullptr);
  auto* watcher2 = new TAttached(nullptr);
  watcher2->Attach(view2);
  watcher2->Free();  // the watcher goes first: the view forgets it
  view2->Free();
}

TEST(Component, DestroyingIsSetOnTheWholeTreeBeforeNotifications) {
  auto* view = new TView(nullptr);
  auto* child = new TComponent(view);
  // Looks at the view's child at the moment the view's removal is announced, which shows whether
  // the destroying flag has reached owned components by then.
  struct TChecker : TAttached {
    using TAttached::TAttached;
    TComponent* child = nullptr;
    bool childDestroying = false;

  protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
      // Has to come before TAttached::Notification, which clears the attached view and would make
      // this comparison fail.
      if (Operation == opRemove && AComponent == view())
        childDestroying = child->ComponentState().Contains(csDestroying);
      TAttached::Notification(AComponent, Operation);
    }
  };
  TOwnedPtr<TChecker> checker(new TChecker(nullptr));
  checker->child = child;
  checker->Attach(view);
  EXPECT_FALSE(view->ComponentState().Contains(csDestroying));
  view->Free();
  EXPECT_TRUE(checker->sawDestroying);
  EXPECT_TRUE(checker->childDestroying);
}

TEST(Component, LoadingScopeMarksTheTreeAndCallsLoadedOnceEachRootFirst) {
  std::vector<std::string> log;
  TOwnedPtr<TLoadRecorder> form(new TLoadRecorder(nullptr, &log, "form"));
  auto* early = new TLoadRecorder(form.get(), &log, "early");
  TLoadRecorder* late = nullptr;
  {
    // The scope sets both flags on the form and on what it already owns. Loaded is held back until
    // the block ends, so the log is still empty inside it.
    TLoadingScope scope(*form);
    for (TComponent* c : {static_cast<TComponent*>(form.get()), static_cast<TComponent*>(early)}) {
      EXPECT_TRUE(c->ComponentState().Contains(csLoading));
      EXPECT_TRUE(c->ComponentState().Contains(csReading));
    }
    late = new TLoadRecorder(form.get(), &log, "late");  // joins the read
    EXPECT_TRUE(late->ComponentState().Contains(csLoading));
    EXPECT_TRUE(log.empty());
  }
  // The root comes first, then its components in the order of creation, including the one added
  // during the read.
  EXPECT_EQ(log, (std::vector<std::string>{"form", "early", "late"}));
  for (TComponent* c : {static_cast<TComponent*>(form.get()), static_cast<TComponent*>(early),
                        static_cast<TComponent*>(late)})
    EXPECT_TRUE(c->ComponentState().Empty());
}

TEST(Component, LoadingScopeLeftByAnExceptionClearsTheFlagsWithoutLoaded) {
  std::vector<std::string> log;
  TOwnedPtr<TLoadRecorder> form(new TLoadRecorder(nullptr, &log, "form"));
  try {
    TLoadingScope scope(*form);
    // The scope is destroyed by stack unwinding here, and must clear its flags without calling
    // Loaded on a half-read tree.
    throw EReadError("broken");
  } catch (const EReadError&) {
  }
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(form->ComponentState().Empty());
}
