#pragma once
// TScCustomTreeView: the base of the shell tree. On top of the class
// library's tree view it adds custom drawing through a TScCustomDraw
// wrapper, and a context menu per node that a right click, the context-menu
// key and Shift+F10 all open and OnNodeContextMenu may replace or withhold.

#include <functional>
#include <memory>

#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/treeview.h"
#include "shellctl/sctreelistdraw.h"

class TScCustomTreeView;

// The menu about to pop up for aNode (nullptr: the tree's empty space) at
// aPos (client coordinates); the handler may change both, nullptr: no menu.
using TScTvOnNodeContextMenuEvent =
    std::function<void(TObject* aSender, TTreeNode* aNode, TPoint& aPos, TPopupMenu*& aMenu)>;
// A custom-draw wrapper with the node of an item stage (nullptr otherwise).
using TScTvCustomDrawEvent = std::function<void(TObject* aSender, TScCustomDraw* aCD, TTreeNode* aNode)>;

class TScCustomTreeView : public TCustomTreeView {
public:
  explicit TScCustomTreeView(TComponent* AOwner);
  ~TScCustomTreeView() override;

  TScTvOnNodeContextMenuEvent OnNodeContextMenu;

protected:
  // Drawing for the shell tree: at item prepaint, and at every stage.
  TScTvCustomDrawEvent OnScCustomDraw, OnScCustomDrawEx;

  virtual std::unique_ptr<TScCustomDraw> CreateCustomDraw(NMCUSTOMDRAW* Record, LRESULT* Answer);
  // Answers a custom-draw notification; the wrapper made for it (or nullptr).
  virtual std::unique_ptr<TScCustomDraw> DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer);
  // The selected node's menu at the middle of its label; without a
  // selection PopupMenu at the client origin.
  virtual void KeyboardContextMenu();
  virtual void ContextMenuAt(TTreeNode* Node, TPoint At);
  virtual void DoNodeContextMenu(TTreeNode* Node, TPoint& At, TPopupMenu*& Menu);

  void CreateParams(TCreateParams& Params) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

private:
  void PopupAt(TPopupMenu& Menu, TPoint At);
  void RightClicked(const NMMOUSE& Click);

  bool menuShown_ = false;
  std::unique_ptr<TScCustomDraw> customDraw_;
};
