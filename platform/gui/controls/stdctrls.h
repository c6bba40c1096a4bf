#pragma once
// The class library's standard controls. Buttons, check boxes, radio
// buttons, edits, combo boxes and list boxes are Qt's own widgets inside the
// control; labels and group boxes paint themselves. Setting Checked by
// program clicks the box as a user would, as on the platform.

#include <string>

#include "platform/core/stringlist.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/widgetcontrol.h"

class QCheckBox;
class QComboBox;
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

enum TComboBoxStyle { csDropDown, csDropDownList };

// Items is the list shown; change it freely, the box follows.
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

  // The user chose an item or typed.
  TNotifyEvent OnChange;

private:
  void ItemsChanged();

  QComboBox* combo_;
  TStringList items_;
  TComboBoxStyle style_ = csDropDown;
  bool filling_ = false;
};

// Items is the list shown; change it freely, the box follows. OnClick runs
// when the user changes the selection.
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

protected:
  QListWidget* List() const { return list_; }
  // The list shows Items anew.
  virtual void ItemsRefilled() {}

private:
  void ItemsChanged();

  QListWidget* list_;
  TStringList items_;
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
