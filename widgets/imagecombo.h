#pragma once
// TScImageCombo: an owner-drawn drop-down list whose items carry an image
// (with an overlay), an indent level and a caption, so that a path shows as
// an indented chain of folders. In the list each item is indented by its
// level; the selection field draws every item without indent. The combo
// owns its items and frees them as they leave it, telling OnDeleteItem
// first; Down opens the list.
//
// TScCustomCombobox turns the list's closing into OnSelEndOk or
// OnSelEndCancel, then OnCloseUp, and hands items with data that leave it
// to DeleteItem, which tells OnDeleteData. The image combo erases its
// background in its owner form's colour (clWindow when no form owns it).

#include <functional>
#include <string>

#include "platform/gui/controls/stdctrls.h"

class TImageList;
class TScCustomImageCombo;

class TScCustomCombobox : public TComboBox {
public:
  using TComboBox::TComboBox;

  void WndProc(TMessage& Message) override;

  TNotifyEvent OnCloseUp, OnSelEndCancel, OnSelEndOk;
  // The data of an item that leaves the combo.
  std::function<void(TObject* Sender, void* ItemData)> OnDeleteData;

protected:
  // An item's data (its object) leaves the combo: OnDeleteData.
  virtual void DeleteItem(void* ItemData);
};

class TScImageComboItem : public TObject {
public:
  TScCustomImageCombo* Combo = nullptr;
  int Index = 0;
  int Indent = 0;
  int ImageIndex = -1;
  int OverlayIndex = -1;  // none
  std::string Caption;
  void* Data = nullptr;  // free for the item's user
};

using TScDeleteImageComboItemEvent = std::function<void(TObject* aSender, TScImageComboItem* aItem)>;
using TScImageComboGetItemDataEvent = std::function<void(TObject* aSender, TScImageComboItem* aItem)>;

class TScCustomImageCombo : public TScCustomCombobox {
public:
  explicit TScCustomImageCombo(TComponent* AOwner);
  ~TScCustomImageCombo() override;

  // A new item (overlay none) added at the end.
  virtual TScImageComboItem* AddItem(const std::string& Caption, int ImageIndex, int Indent);
  // Raises EInvalidCast for a position whose object is no item.
  TScImageComboItem* GetImageComboItem(int Index);

  bool AutoSizeHeight() const { return autoSizeHeight_; }
  void SetAutoSizeHeight(bool Value) { autoSizeHeight_ = Value; }
  TImageList* ImageList() const { return imageList_; }
  void SetImageList(TImageList* Value);
  int IndentPixels() const { return indentPixels_; }
  void SetIndentPixels(int Value);

  void WndProc(TMessage& Message) override;

  TScDeleteImageComboItemEvent OnDeleteItem;
  TScImageComboGetItemDataEvent OnGetItemData;

protected:
  virtual void DoGetItemData(TScImageComboItem* Item);
  // Item height: the font's text height + 2, or the images' height when larger.
  void AdjustHeight(const TFont& Font);

  void DeleteItem(void* ItemData) override;
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool autoSizeHeight_ = true;
  TImageList* imageList_ = nullptr;
  int indentPixels_ = 12;
  bool settingFont_ = false;
};

class TScImageCombo : public TScCustomImageCombo {
public:
  using TScCustomImageCombo::TScCustomImageCombo;
};
