/*
 * Stores the settings that a view shares with its attached components and passes change notices on
 * to registered handlers. The setters only store, except the border style, which recreates the
 * window so that CreateParams runs with the new value. ImageChange and Update are empty here, for
 * derived views to override.
 */
#include "imaging/views/rsview.h"

#include <algorithm>

TRsView::TRsView(TComponent* AOwner) : TCustomControl(AOwner) {}

void TRsView::SetBackground(TColor Value) { background_ = Value; }

TBitmap* TRsView::GetBitmap() { return nullptr; }

void TRsView::SetDpiX(int32_t Value) { dpiX_ = Value; }

void TRsView::SetDpiY(int32_t Value) { dpiY_ = Value; }

void TRsView::SetDpi(int32_t X, int32_t Y) {
  // Goes through the virtual setters, so an override of either one also sees values set as a pair.
  SetDpiX(X);
  SetDpiY(Y);
}

void TRsView::ImageChange() {}

void TRsView::Update() {}

void TRsView::SetBorderStyle(TBorderStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  RecreateWnd();
}

void TRsView::RegisterChangeHandler(TObject* Object, TNotifyEvent Handler) {
  changeHandlers_.push_back({Object, std::move(Handler)});
}

void TRsView::UnregisterChangeHandler(TObject* Object) {
  auto it = std::find_if(changeHandlers_.begin(), changeHandlers_.end(),
                         [Object](const THandlerEntry& e) { return e.Object == Object; });
  if (it != changeHandlers_.end()) changeHandlers_.erase(it);
}

void TRsView::NotifyChange() {
  // A handler may unregister itself or others meanwhile: walk a copy.
  const std::vector<THandlerEntry> handlers = changeHandlers_;
  // A handler removed during the walk is still called this time; one added waits for the next
  // call.
  for (const THandlerEntry& e : handlers)
    if (e.Handler) e.Handler(this);
}

void TRsView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (borderStyle_ == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // A resize must not invalidate the whole window.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}
