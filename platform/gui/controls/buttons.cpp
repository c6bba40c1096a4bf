/*
 * Wraps Qt's push button, check box and radio button as controls. A user's click arrives through
 * Qt's clicked signal and goes on to NativeClicked, while a state set by program calls Click
 * itself, because setChecked does not emit clicked. Captions live in the Qt widget and are
 * converted on each read and write. The push button also answers the dialog keys, and radio
 * buttons keep their group through their common parent.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/qtstring.h"

// ------------------------------------------------------------------ TButton

TButton::TButton(TComponent* AOwner) : TWidgetControl(AOwner, new QPushButton), button_(static_cast<QPushButton*>(Native())) {
  // Otherwise Qt would make a button in a dialog the default one just by giving it focus; here
  // only SetDefault decides.
  button_->setAutoDefault(false);
  QObject::connect(button_, &QPushButton::clicked, [this] { NativeClicked(); });
  SetBounds(0, 0, 75, 25);
}

std::string TButton::Caption() const { return FromQString(button_->text()); }

void TButton::SetCaption(const std::string& Value) { button_->setText(ToQString(Value)); }

void TButton::SetDefault(bool Value) {
  default_ = Value;
  button_->setDefault(Value);
}

void TButton::Click() {
  // The form gets its result before the inherited Click runs, so code run from there finds it set
  // and may still change it. With mrNone the form is left alone.
  if (TCustomForm* form = GetParentForm(this); form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
  TWidgetControl::Click();
}

// The caption between the button's frame and the margins its style keeps.
int TButton::CaptionWidth() const {
  const QStyle& style = *button_->style();
  return CaptionTextWidth(button_->font(), Caption()) + style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, button_) +
         2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button_);
}

void TButton::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
    // Enter belongs to the focused button; the default button takes it only while the focus is on
    // something other than a TButton. With the focus in an edit field the default button clicks,
    // with it on another TButton that one does.
    const bool active = focused == this || (default_ && !dynamic_cast<TButton*>(focused));
    if ((Message.WParam == VK_RETURN && active) || (Message.WParam == VK_ESCAPE && cancel_)) {
      Click();
      // A result of 1 tells the sender that the key was used; otherwise Result stays as it came.
      Message.Result = 1;
    }
    return;
  }
  TWidgetControl::WndProc(Message);
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWidgetControl(AOwner, new QCheckBox), box_(static_cast<QCheckBox*>(Native())) {
  QObject::connect(box_, &QCheckBox::clicked, [this] { NativeClicked(); });
  SetBounds(0, 0, 97, 17);
}

std::string TCheckBox::Caption() const { return FromQString(box_->text()); }

void TCheckBox::SetCaption(const std::string& Value) { box_->setText(ToQString(Value)); }

bool TCheckBox::Checked() const { return box_->isChecked(); }

int TCheckBox::CaptionWidth() const { return box_->sizeHint().width(); }

void TCheckBox::SetChecked(bool Value) {
  // Setting the present state runs nothing, so a handler that sets the same value again does not
  // loop.
  if (Value == Checked()) return;
  box_->setChecked(Value);
  Click();
}

// ------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner)
    : TWidgetControl(AOwner, new QRadioButton), button_(static_cast<QRadioButton*>(Native())) {
  // Each button lies in a widget of its own: the group is kept here, by parent.
  button_->setAutoExclusive(false);
  QObject::connect(button_, &QRadioButton::clicked, [this] {
    // A click on a checked radio button leaves it checked.
    button_->setChecked(true);
    // The siblings go off before the click is passed on, so a handler finds one button of the
    // group checked.
    TurnSiblingsOff();
    NativeClicked();
  });
  SetBounds(0, 0, 113, 17);
}

std::string TRadioButton::Caption() const { return FromQString(button_->text()); }

void TRadioButton::SetCaption(const std::string& Value) { button_->setText(ToQString(Value)); }

bool TRadioButton::Checked() const { return button_->isChecked(); }

void TRadioButton::SetChecked(bool Value) {
  if (Value == Checked()) return;
  button_->setChecked(Value);
  // Switching a button off by program neither touches the siblings nor counts as a click.
  if (!Value) return;
  TurnSiblingsOff();
  Click();
}

int TRadioButton::CaptionWidth() const { return button_->sizeHint().width(); }

void TRadioButton::TurnSiblingsOff() {
  // Without a parent there is no group. The siblings are cleared in their Qt buttons directly,
  // which runs no Click for them.
  if (!Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
      other->button_->setChecked(false);
}
