#pragma once
// TToolBar and its TToolButton: a row of buttons showing pictures of an
// image list, laid out left to right in the order they were placed on the
// bar. A button linked to a TAction shows the action's hint, picture and
// enabled state and executes it when clicked. Flat buttons show their edge only under the mouse or when down; a
// check button stays down after a click until clicked again. Edge lines at
// the top or bottom take their room above and below the buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/window/control.h"

class TAction;
class TImageList;
class TMenuItem;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

enum TEdgeBorder : uint8_t { ebLeft = 0x01, ebTop = 0x02, ebRight = 0x04, ebBottom = 0x08 };
using TEdgeBorders = uint8_t;

class TToolButton : public TControl {
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  // Placing a button on a bar puts it after the bar's last button.
  void SetParent(TWinControl* AParent) override;

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle Value);
  bool Down() const { return down_; }
  void SetDown(bool Value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value) { caption_ = Value; }
  // A button with no OnClick of its own clicks this menu item.
  TMenuItem* MenuItem() const { return menuItem_; }
  void SetMenuItem(TMenuItem* Value);
  // Linking takes the action's hint, picture and enabled state, now and
  // whenever they change; nullptr lets go.
  TAction* Action() const { return action_; }
  void SetAction(TAction* Value);

  // A check button toggles Down first. Then OnClick runs, or else the
  // action is executed, or else the menu item clicked.
  void Click() override;

protected:
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;
  bool WidgetEvent(QEvent* Event) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TToolBar;
  TToolBar* Bar() const;
  void ActionChanged(const TAction& Action);

  int imageIndex_ = -1;
  TToolButtonStyle style_ = tbsButton;
  bool down_ = false, hot_ = false, pressed_ = false;
  std::string caption_;
  TMenuItem* menuItem_ = nullptr;
  TAction* action_ = nullptr;
};

class TToolBar : public TWinControl {
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TToolButton* Buttons(int Index) const;

  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* Value);
  TEdgeBorders EdgeBorders() const { return edgeBorders_; }
  void SetEdgeBorders(TEdgeBorders Value);
  // Room before the first button.
  int Indent() const { return indent_; }
  void SetIndent(int Value);

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override;
  void WMSize(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TToolButton;
  void AddButton(TToolButton* Button);
  void RemoveButton(TToolButton* Button);
  void ArrangeButtons();

  std::vector<TToolButton*> buttons_;
  int buttonWidth_ = 23, buttonHeight_ = 22, indent_ = 0;
  bool flat_ = false;
  TEdgeBorders edgeBorders_ = ebTop;
  TImageList* images_ = nullptr;
};
