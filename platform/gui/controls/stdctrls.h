#pragma once
// The class library's standard controls. Buttons, check boxes, radio
// buttons, edits, combo boxes and list boxes are Qt's own widgets inside the
// control; labels and group boxes paint themselves. Setting Checked by
// program clicks the box as a user would, as on the platform.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/stringlist.h"
#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/widgetcontrol.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Text painted on its parent; by default as large as its caption.
class TLabel : public TControl {
public:
  explicit TLabel(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TFont& Font() { return font_; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout Value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  // The parent shows through where no text is.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);

  // A wrapping label needs room for its longest word.
  int CaptionWidth() const override;

protected:
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;

private:
  void Changed();

  std::string caption_;
  TFont font_;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool autoSize_ = true, wordWrap_ = false, transparent_ = false;
};

class TButton : public TWidgetControl {
public:
  explicit TButton(TComponent* AOwner);

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  // Clicking the button sets its form's ModalResult to this (mrNone: nothing).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult Value) { modalResult_ = Value; }
  // Enter presses the default button unless another button has the focus;
  // Escape presses the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool Value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool Value) { cancel_ = Value; }

  void Click() override;
  int CaptionWidth() const override;

protected:
  void WndProc(TMessage& Message) override;

private:
  QPushButton* button_;
  TModalResult modalResult_ = mrNone;
  bool default_ = false, cancel_ = false;
};

class TCheckBox : public TWidgetControl {
public:
  explicit TCheckBox(TComponent* AOwner);

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  bool Checked() const;
  // A change runs OnClick.
  void SetChecked(bool Value);

  int CaptionWidth() const override;

private:
  QCheckBox* box_;
};

// Radio buttons on one parent form a group: checking one unchecks the others.
class TRadioButton : public TWidgetControl {
public:
  explicit TRadioButton(TComponent* AOwner);

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  bool Checked() const;
  // Checking runs OnClick; unchecking does not.
  void SetChecked(bool Value);

  int CaptionWidth() const override;

private:
  void TurnSiblingsOff();

  QRadioButton* button_;
};

class TEdit : public TWidgetControl {
public:
  explicit TEdit(TComponent* AOwner);

  std::string Text() const;
  void SetText(const std::string& Value);
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // Shown for every character when not 0.
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char Value);
  void SelectAll();

  // Every change of the text, typed or set.
  TNotifyEvent OnChange;

private:
  QLineEdit* edit_;
  int maxLength_ = 0;
  char passwordChar_ = 0;
};

// csOwnerDrawFixed is a drop-down list whose items (and the selection field)
// the control draws itself, all ItemHeight high.
enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed };

enum TOwnerDrawStateItem : uint16_t {
  odSelected = 0x1, odGrayed = 0x2, odDisabled = 0x4, odChecked = 0x8, odFocused = 0x10, odDefault = 0x20,
  odComboBoxEdit = 0x1000,
};
// A set of TOwnerDrawStateItem.
using TOwnerDrawState = uint16_t;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TComboWidget;

// Items is the list shown; change it freely, the box follows. An item with
// an object that leaves the list (deleted, cleared) is told to the control
// as WM_DELETEITEM (a DELETEITEMSTRUCT in LParam, the object as itemData).
// Owner-drawn items reach the control as CN_DRAWITEM (a DRAWITEMSTRUCT),
// whose handling sets up Canvas and calls DrawItem; the selection field is
// drawn with odComboBoxEdit. Opening and closing the list arrive as
// CN_COMMAND: CBN_DROPDOWN (DropDown, OnDropDown) before it opens;
// CBN_SELENDOK or CBN_SELENDCANCEL as it closes with or without a choice,
// then CBN_CLOSEUP. CB_SETDROPPEDWIDTH sets the list's least width,
// CB_SETEXTENDEDUI lets Down open the list.
class TComboBox : public TWidgetControl {
public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;

  TStringList& Items() { return items_; }
  // -1: none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  std::string Text() const;
  void SetText(const std::string& Value);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const;
  void SetDropDownCount(int Value);
  TFont& Font() { return font_; }
  // Rows of an owner-drawn list; the selection field follows.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  // Draws on the item being drawn, while it is.
  TCanvas& Canvas() { return dc_.Canvas(); }

  void WndProc(TMessage& Message) override;

  // The user chose an item or typed.
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  // Draws an owner-drawn item in place of the default text.
  TDrawItemEvent OnDrawItem;

protected:
  virtual void DropDown();
  // OnDrawItem, or the item's text on the brush colour.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  bool OwnerDrawn() const { return style_ == csOwnerDrawFixed; }
  // The pixels Canvas draws on while an item is drawn, for Qt's painter.
  QImage* DrawingImage() const { return dc_.Image(); }

private:
  friend class TComboWidget;

  void ItemsChanging();
  void ItemsChanged();
  void FontChanged();
  // From the widget: a notification to reflect, an item to draw on Image.
  void Notify(uint16_t Code);
  void DrawOn(QImage& Image, int Index, UINT State);

  TComboWidget* combo_;
  TStringList items_;
  TFont font_;
  TImageDC dc_;
  std::vector<TObject*> objectsBefore_;
  TComboBoxStyle style_ = csDropDown;
  int itemHeight_ = 16;
  bool filling_ = false;
};

class TListBoxWidget;
class QAbstractItemDelegate;
class TOwnerDrawDelegate;

// lbOwnerDrawFixed: the control draws its items itself, all ItemHeight high.
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

// Items is the list shown; change it freely, the box follows. OnClick runs
// when the user changes the selection. Owner-drawn items reach the control
// as CN_DRAWITEM (a DRAWITEMSTRUCT), whose handling sets up Canvas and calls
// DrawItem. Every change of the items reaches
// the control as the platform's list messages (LB_ADDSTRING,
// LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT); LB_SETHORIZONTALEXTENT
// sets how far it scrolls sideways (0: not at all), and a font change
// arrives as WM_SETFONT.
class TListBox : public TWidgetControl {
public:
  explicit TListBox(TComponent* AOwner);
  ~TListBox() override;

  TStringList& Items() { return items_; }
  const TStringList& Items() const { return items_; }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool Value);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool Value);
  void Clear() { items_.Clear(); }
  TFont& Font() { return font_; }
  // Pixels a tab character stands for; 0 for the default.
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int Value) { tabWidth_ = Value; }
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle Value);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int Value);
  // Draws on the item being drawn, while it is.
  TCanvas& Canvas() { return dc_.Canvas(); }

  void WndProc(TMessage& Message) override;

  // Draws an owner-drawn item in place of the default text.
  TDrawItemEvent OnDrawItem;

protected:
  QListWidget* List() const;
  // OnDrawItem, or the item's text on the brush colour.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  // The list shows Items anew.
  virtual void ItemsRefilled() {}

private:
  void ItemsChanging();
  void ItemsChanged();

  void DrawOn(QImage& Image, int Index, UINT State);

  TListBoxWidget* list_;
  std::unique_ptr<TOwnerDrawDelegate> delegate_;
  QAbstractItemDelegate* qtDelegate_;  // Qt's own, for the standard style
  TStringList items_;
  TFont font_;
  TImageDC dc_;
  std::vector<std::string> stringsBefore_;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
  int tabWidth_ = 0;
  bool multiSelect_ = false, filling_ = false;
};

// A captioned frame around a group of controls; aligned children stay
// inside the frame, below the caption.
class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);

  int CaptionWidth() const override;

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override;
  void AdjustClientRect(TRect& Rect) override;

private:
  int CaptionHeight() const;

  std::string caption_;
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A text in a window of its own, with an optional frame; by default as
// large as its caption.
class TStaticText : public TWinControl {
public:
  explicit TStaticText(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TStaticBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TStaticBorderStyle Value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);
  TFont& Font() { return font_; }

  int CaptionWidth() const override;

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override;

private:
  void Changed();
  int FrameWidth() const;

  std::string caption_;
  TFont font_;
  TAlignment alignment_ = taLeftJustify;
  TStaticBorderStyle borderStyle_ = sbsNone;
  bool autoSize_ = true;
};
