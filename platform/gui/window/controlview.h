#pragma once
// A Qt item view that belongs to a tree or list view control: its viewport
// events go through the control, every key stops at it (the control has had
// it as a message already), and labels can be edited on request. The view
// is made before its control and may outlive it briefly; it serves the
// control only while attached. Internal to the view code.

#include <QAbstractItemView>
#include <QKeyEvent>

#include "platform/gui/controls/itemviewcontrol.h"

class IControlView {
public:
  virtual ~IControlView() = default;
  virtual bool BeginEdit(const QModelIndex& Index) = 0;
};

template <class View>
class TControlView : public View, public IControlView {
public:
  void Attach(TItemViewControl* Control) { control_ = Control; }

  bool BeginEdit(const QModelIndex& Index) override {
    return View::edit(Index, QAbstractItemView::AllEditTriggers, nullptr) && View::indexWidget(Index);
  }

protected:
  bool viewportEvent(QEvent* Event) override {
    if (!control_) return View::viewportEvent(Event);
    return control_->ViewportEvent(*this, Event, [&] { return View::viewportEvent(Event); });
  }
  // Keys Qt leaves would otherwise go on to the control's widget, which
  // would send them as messages a second time.
  void keyPressEvent(QKeyEvent* Event) override {
    View::keyPressEvent(Event);
    Event->accept();
  }
  void keyReleaseEvent(QKeyEvent* Event) override {
    View::keyReleaseEvent(Event);
    Event->accept();
  }
  void PaintViewport(const QRegion& Region, const std::function<void(QPainter&)>& DrawItems) {
    if (control_) control_->PaintViewport(*this, Region, DrawItems);
  }

private:
  TItemViewControl* control_ = nullptr;
};
