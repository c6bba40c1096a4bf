#include "platform/gui/controls/combowidget.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/gui/controls/listmessages.h"
#include "platform/gui/controls/owneritems.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/dispatch.h"

// Rows of an owner-drawn list are drawn by the control.
TComboWidget::TComboWidget()
    : delegate_(new TOwnerDrawDelegate(
          [this](QImage& Image, int Row, UINT State) {
            if (control_) control_->DrawOn(Image, Row, State);
          },
          [this] { return QSize(width(), itemHeight_); })),
      qtDelegate_(view()->itemDelegate()) {
  // The list drops down below the box, as the platform's does, in every style.
  setStyleSheet("QComboBox { combobox-popup: 0; }");
  // A list as wide as its items shows them whole.
  view()->setTextElideMode(Qt::ElideNone);
  view()->installEventFilter(this);
  view()->viewport()->installEventFilter(this);
}

TComboWidget::~TComboWidget() { delete delegate_; }

void TComboWidget::SetOwnerDraw(bool Value) {
  if (Value == ownerDraw_) return;
  ownerDraw_ = Value;
  view()->setItemDelegate(Value ? delegate_ : qtDelegate_);
  update();
}

void TComboWidget::SetItemHeight(int Value) {
  itemHeight_ = Value;
  view()->doItemsLayout();
  update();
}

void TComboWidget::showPopup() {
  if (control_) control_->Notify(CBN_DROPDOWN);
  choosing_ = false;
  chosenRow_ = -1;
  open_ = true;
  QComboBox::showPopup();
  // The list is at least as wide as asked, also when the box is narrower.
  QWidget* popup = view()->window();
  if (popup != window() && droppedWidth_ > popup->width()) popup->resize(droppedWidth_, popup->height());
}

void TComboWidget::hidePopup() {
  const bool wasOpen = open_;
  open_ = false;
  QComboBox::hidePopup();
  if (!wasOpen || !control_) return;
  // Qt takes the choice after closing; the control is told with it in place.
  if (choosing_ && chosenRow_ >= 0) setCurrentIndex(chosenRow_);
  control_->Notify(choosing_ ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (control_) control_->Notify(CBN_CLOSEUP);
}

bool TComboWidget::eventFilter(QObject* Watched, QEvent* Event) {
  // Seen before the list acts on it (Qt closes on the key's shortcut check
  // already): this Enter or this release on an item closes it with a choice.
  if (Event->type() == QEvent::MouseButtonRelease && Watched == view()->viewport()) {
    const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
    chosenRow_ = view()->indexAt(at).row();
    choosing_ = chosenRow_ >= 0;
  } else if ((Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride) && Watched == view()) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      chosenRow_ = view()->currentIndex().row();
      choosing_ = chosenRow_ >= 0;
    }
  }
  return QComboBox::eventFilter(Watched, Event);
}

void TComboWidget::keyPressEvent(QKeyEvent* Event) {
  if (extendedUI_ && Event->key() == Qt::Key_Down && !(Event->modifiers() & Qt::AltModifier)) {
    showPopup();
    return;
  }
  if (extendedUI_ && Event->key() == Qt::Key_F4) return;
  QComboBox::keyPressEvent(Event);
}

bool TComboWidget::EraseOn(QImage& Image) {
  control_->dc_.SetImage(&Image);
  LRESULT erased = 0;
  GuardedCall([&] { erased = control_->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(control_->dc_.Handle()), 0); });
  control_->dc_.SetImage(nullptr);
  return erased != 0;
}

void TComboWidget::paintEvent(QPaintEvent* Event) {
  if (!ownerDraw_ || !control_) {
    QComboBox::paintEvent(Event);
    return;
  }
  QStylePainter painter(this);
  QImage background(size(), QImage::Format_RGB32);
  if (EraseOn(background)) painter.drawImage(0, 0, background);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (field.isEmpty()) return;
  QImage image(field.size(), QImage::Format_RGB32);
  UINT state = ODS_COMBOBOXEDIT;
  if (hasFocus() && !open_) state |= ODS_SELECTED | ODS_FOCUS;
  if (!isEnabled()) state |= ODS_DISABLED;
  control_->DrawOn(image, currentIndex(), state);
  painter.drawImage(field.topLeft(), image);
}
