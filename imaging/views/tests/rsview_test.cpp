// The image views' base: change handlers, the border and the end of a view
// with components still attached.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/views/rasterview.h"

namespace {

// Checks a view's change notification, its border and its teardown by recording what reaches the
// outside: handler calls, client widths and pointers. A probe subclass counts window creations, so
// a border change that rebuilds the window shows up as a further CreateParams call. A small
// component links itself to a view twice: its change handler refreshes a bitmap pointer, and the
// free notification makes it drop that pointer and the view. Whichever side goes first must undo
// the link, because the handler captures the component.
class TBorderProbe : public TRsView {
public:
  using TRsView::TRsView;
  int createParams = 0;
  // Taken after the inherited call, so it holds the style that call left; 0 until the first
  // creation.
  uint32_t classStyle = 0;

protected:
  void CreateParams(TCreateParams& Params) override {
    TRsView::CreateParams(Params);
    ++createParams;
    classStyle = Params.WindowClass.style;
  }
};

TEST(RsView, ChangeHandlersRunInOrderAndLeaveByObject) {
  TOwnedPtr<TRsView> view(new TRsView(nullptr));
  TObject a, b;
  std::vector<std::string> calls;
  view->RegisterChangeHandler(&a, [&](TObject* s) { calls.push_back(s == view.get() ? "a1" : "?"); });
  view->RegisterChangeHandler(&b, [&](TObject*) { calls.push_back("b"); });
  view->RegisterChangeHandler(&a, [&](TObject*) { calls.push_back("a2"); });
  view->NotifyChange();
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));

  calls.clear();
  view->UnregisterChangeHandler(&a);  // the first of a's entries only
  TObject stranger;
  // An object without entries leaves the list as it is.
  view->UnregisterChangeHandler(&stranger);
  view->NotifyChange();
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a2"}));
}

TEST(RsView, HandlerMayUnregisterWhileCalled) {
  TOwnedPtr<TRsView> view(new TRsView(nullptr));
  TObject a, b;
  int bCalls = 0;
  view->RegisterChangeHandler(&a, [&](TObject*) { view->UnregisterChangeHandler(&a); });
  view->RegisterChangeHandler(&b, [&](TObject*) { ++bCalls; });
  view->NotifyChange();
  view->NotifyChange();
  // One call per round: b must not be skipped in the first round, when a's entry disappears ahead
  // of it.
  EXPECT_EQ(bCalls, 2);
}

TEST(RsView, BorderStylesAndRecreation) {
  TOwnedPtr<TBorderProbe> view(new TBorderProbe(nullptr));
  view->SetBounds(0, 0, 50, 40);
  EXPECT_EQ(view->Background(), clBtnFace);
  EXPECT_EQ(view->BorderStyle(), bsSingle);
  // Two pixels on each side: 50 - 2 * 2 = 46.
  EXPECT_EQ(view->ClientWidth(), 46);  // a 3D client edge
  EXPECT_EQ(view->classStyle & (CS_HREDRAW | CS_VREDRAW), 0u);
  const int created = view->createParams;
  view->SetBorderStyle(bsSingle);
  // Setting the style it already has must not recreate the window.
  EXPECT_EQ(view->createParams, created);
  view->SetCtl3D(false);
  EXPECT_EQ(view->ClientWidth(), 48);  // a flat border
  view->SetBorderStyle(bsNone);
  EXPECT_EQ(view->ClientWidth(), 50);
  EXPECT_GT(view->createParams, created);
  view->SetDpi(300, 72);
  EXPECT_EQ(view->DpiX(), 300);
  EXPECT_EQ(view->DpiY(), 72);
  EXPECT_EQ(view->GetBitmap(), nullptr);
}

// A component attached the way the I/O component attaches: registered for
// changes and linked by free notification.
class TAttached : public TComponent {
public:
  explicit TAttached(TRsView* View) : TComponent(nullptr), view_(View) {
    view_->RegisterChangeHandler(this, [this](TObject*) { bitmap_ = view_->GetBitmap(); });
    view_->FreeNotification(this);
    bitmap_ = view_->GetBitmap();
  }
  ~TAttached() override {
    // view_ is null once the view has gone, so a destroyed view is not called here.
    if (view_) view_->UnregisterChangeHandler(this);
  }
  TRsView* View() const { return view_; }
  TBitmap* Bitmap() const { return bitmap_; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Removals of other components can arrive here too, hence the pointer comparison.
    if (Operation == opRemove && AComponent == view_) {
      view_->UnregisterChangeHandler(this);
      view_ = nullptr;
      bitmap_ = nullptr;
    }
  }

private:
  TRsView* view_;
  TBitmap* bitmap_ = nullptr;
};

TEST(RsView, FreeingTheViewFirstClearsAttachedComponents) {
  // A raw pointer, because the test itself frees the view while second is still attached.
  auto* view = new TRasterView(nullptr);
  TOwnedPtr<TAttached> first(new TAttached(view)), second(new TAttached(view));
  EXPECT_EQ(first->Bitmap(), &view->Bitmap());
  first.reset();  // detaching one leaves the other notified
  view->NotifyChange();
  EXPECT_EQ(second->Bitmap(), &view->Bitmap());
  view->Free();
  EXPECT_EQ(second->View(), nullptr);
  EXPECT_EQ(second->Bitmap(), nullptr);
}

}  // namespace
