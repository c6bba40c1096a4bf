#pragma once
// TScCustomListView: the base of the shell list. On top of the class
// library's list view it adds custom drawing through a TScCustomDraw
// wrapper; a context menu for the selection that a right click, the
// context-menu key and Shift+F10 all open and OnItemContextMenu may replace
// or withhold; and a report header that draws its items itself, with an
// arrow on the sort column placed as HeaderSortDisplayMode says. A divider
// drag ends within the column's MinWidth and MaxWidth.

#include <functional>
#include <memory>

#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/menus.h"
#include "shellctl/sctreelistdraw.h"

// The menu about to pop up for aItem (the focused item) at aPos (client
// coordinates); the handler may change both, nullptr: no menu.
using TScLvOnItemContextMenuEvent =
    std::function<void(TObject* aSender, TListItem* aItem, TPoint& aPos, TPopupMenu*& aMenu)>;
// A custom-draw wrapper with the item of an item stage (nullptr otherwise).
using TScLvCustomDrawEvent = std::function<void(TObject* aSender, TScCustomDraw* aCD, TListItem* aItem)>;

enum TScLvHeaderSortDisplayMode { ptlvNone, ptlvLeftAlign, ptlvRightOfText, ptlvRightAlign };

class TScCustomListView : public TCustomListView {
public:
  explicit TScCustomListView(TComponent* AOwner);
  ~TScCustomListView() override;

  TScLvHeaderSortDisplayMode HeaderSortDisplayMode() const { return headerSortDisplayMode_; }
  // Common controls before 4.70 cannot draw the header: ptlvNone then.
  void SetHeaderSortDisplayMode(TScLvHeaderSortDisplayMode Value);
  // -1 for none.
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int Value);
  bool SortAscending() const { return sortAscending_; }
  void SetSortAscending(bool Value);
  // Going to the report style draws the header anew.
  void SetViewStyle(TViewStyle Value) override;

  TScLvOnItemContextMenuEvent OnItemContextMenu;

protected:
  // Drawing for the shell list: at item prepaint, and at every stage.
  TScLvCustomDrawEvent OnScCustomDraw, OnScCustomDrawEx;

  virtual std::unique_ptr<TScCustomDraw> CreateCustomDraw(NMCUSTOMDRAW* Record, LRESULT* Answer);
  virtual std::unique_ptr<TScCustomDraw> DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer);
  // The menu of the focused item (or the first selected one) at the middle
  // of its icon; PopupMenu at At when there is nothing to show it for.
  virtual void ContextMenuForSelection(TPoint At);
  virtual void ContextMenuAt(TPoint At);
  virtual void DoItemContextMenu(TListItem* Item, TPoint& At, TPopupMenu*& Menu);
  // Every header item drawn by the list (or, with ptlvNone, as plain text).
  void UpdateHeaderFormats();

  void CreateWnd() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

private:
  void PopupAt(TPopupMenu& Menu, TPoint At);
  void HeaderNotify(TMessage& Message);
  void DrawHeaderItem(DRAWITEMSTRUCT& Draw);
  void DrawSortArrow(TCanvas& Canvas, int Column, const TRect& R);
  void InvalidateHeaderItem(int Column);

  bool menuShown_ = false;
  std::unique_ptr<TScCustomDraw> customDraw_;
  int sortColumn_ = -1;
  bool sortAscending_ = false;
  TScLvHeaderSortDisplayMode headerSortDisplayMode_ = ptlvRightOfText;
  bool drawHeader_ = true;
  int headerUpdates_ = 0;
};
