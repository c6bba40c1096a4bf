#pragma once
// The class library's tree view over a Qt tree view. Nodes are TTreeNode
// objects owned by the view's TTreeNodes. A node may show an expand button
// before it has children (HasChildren), so children can be added when it is
// first expanded: OnExpanding (CanExpand) runs before the expansion and may
// fill it or refuse it, OnExpanded (Expand) after; likewise for collapsing.
// Selecting asks OnChanging (CanChange) first and tells OnChange (Change)
// after. A label edit asks OnEditing (CanEdit) and ends in Edit, which tells
// OnEdited and takes the text. Node images come from Images, asked for
// through GetImageIndex and GetSelectedIndex each time a node is drawn.
//
// Each node is drawn through the custom-draw notification (CN_NOTIFY,
// NM_CUSTOMDRAW with an NMTVCUSTOMDRAW); the base answers it with
// OnCustomDraw and OnCustomDrawItem.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QRect>
#include <QString>

#include "platform/gui/controls/itemviewcontrol.h"

class QKeyEvent;
class QModelIndex;
class TCustomTreeView;
class TImageList;
class TTreeModel;
class TTreeNodes;
class TTreeWidget;

class TTreeNode;
// Negative, zero or positive as Node1 sorts before, with or after Node2.
using TTVCompare = std::function<int(TTreeNode* Node1, TTreeNode* Node2, LPARAM Data)>;

class TTreeNode {
public:
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  TTreeNodes* Owner() const { return owner_; }
  TCustomTreeView* TreeView() const;
  // The platform's handle of the node (its item in the custom-draw records).
  uintptr_t ItemId() const { return reinterpret_cast<uintptr_t>(this); }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  void* Data() const { return data_; }
  void SetData(void* Value) { data_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int Value);
  // An overlay number of the image list (-1 for none).
  int OverlayIndex() const { return overlayIndex_; }
  void SetOverlayIndex(int Value);
  // Drawn ghosted, as an item on the clipboard to be moved.
  bool Cut() const { return cut_; }
  void SetCut(bool Value);
  // Drawn highlighted as where a drag would drop.
  bool DropTarget() const { return dropTarget_; }
  void SetDropTarget(bool Value);

  // True with children, or when set so before they exist.
  bool HasChildren() const { return hasChildren_ || !children_.empty(); }
  void SetHasChildren(bool Value);
  int Count() const { return static_cast<int>(children_.size()); }
  // Raises EListError outside 0..Count()-1.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  // nullptr for a top-level node.
  TTreeNode* Parent() const;
  int Index() const { return index_; }
  int Level() const;
  // The position in the depth-first order of all nodes.
  int AbsoluteIndex() const;
  bool HasAsParent(const TTreeNode* Value) const;

  TTreeNode* getFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // Depth first, whether shown or not.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next node shown (its parents expanded).
  TTreeNode* GetNextVisible() const;

  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  // Shown: every parent expanded.
  bool IsVisible() const;
  // Expands the parents and scrolls the node into view.
  void MakeVisible();
  // In client coordinates: the row, or with TextOnly the label.
  TRect DisplayRect(bool TextOnly) const;

  // Opens the label editor (OnEditing may refuse); EndEdit closes it,
  // keeping the text unless Cancel.
  bool EditText();
  void EndEdit(bool Cancel);

  // Deletes the node with its children (OnDeletion for each, children first).
  void Delete();
  void DeleteChildren();
  bool AlphaSort(bool Recurse = false);
  bool CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse = false);

private:
  friend class TTreeNodes;
  friend class TTreeModel;
  friend class TCustomTreeView;

  explicit TTreeNode(TTreeNodes* Owner) : owner_(Owner) {}
  void Changed(bool Relayout = false);
  void Renumber(size_t From);

  TTreeNodes* owner_;
  TTreeNode* parent_ = nullptr;  // the hidden root for top-level nodes
  std::vector<std::unique_ptr<TTreeNode>> children_;
  int index_ = 0;
  std::string text_;
  void* data_ = nullptr;
  int imageIndex_ = -1, selectedIndex_ = -1, overlayIndex_ = -1;
  bool hasChildren_ = false, expanded_ = false, cut_ = false, dropTarget_ = false;
};

class TTreeNodes {
public:
  explicit TTreeNodes(TCustomTreeView& Owner);
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  TCustomTreeView* Owner() const { return &owner_; }
  // Every node, at any depth.
  int Count() const { return count_; }
  // By depth-first position; raises EListError outside 0..Count()-1.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const;

  // A sibling of Sibling (a top-level node for nullptr): last, first or
  // before it (Insert).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const std::string& S) { return AddObjectFirst(Sibling, S, nullptr); }
  TTreeNode* AddObjectFirst(TTreeNode* Sibling, const std::string& S, void* Ptr);
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S) { return InsertObject(Sibling, S, nullptr); }
  TTreeNode* InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  // A child of Parent (a top-level node for nullptr): last or first.
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const std::string& S) { return AddChildObjectFirst(Parent, S, nullptr); }
  TTreeNode* AddChildObjectFirst(TTreeNode* Parent, const std::string& S, void* Ptr);

  void Delete(TTreeNode* Node);
  void Clear();
  // Changes in between are shown at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TTreeNode;
  friend class TTreeModel;
  friend class TCustomTreeView;

  TTreeNode* InternalAdd(TTreeNode* Parent, size_t Position, const std::string& S, void* Ptr);
  TTreeNode* Container(TTreeNode* Sibling) const;

  TCustomTreeView& owner_;
  std::unique_ptr<TTreeNode> root_;
  int count_ = 0;
  int updateDepth_ = 0;
};

using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::string& S)>;
using TTVCompareEvent = std::function<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, LPARAM Data, int& Compare)>;
using TTVCustomDrawEvent = std::function<void(TCustomTreeView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTVCustomDrawItemEvent =
    std::function<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;

// Tree-view styles of CreateParams; RecreateWnd applies them.
enum : uint32_t {
  TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4, TVS_EDITLABELS = 0x8,
  TVS_DISABLEDRAGDROP = 0x10, TVS_SHOWSELALWAYS = 0x20, TVS_NOTOOLTIPS = 0x80, TVS_TRACKSELECT = 0x200,
  TVS_FULLROWSELECT = 0x1000,
};

class TCustomTreeView : public TItemViewControl {
public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes& Items() { return *items_; }
  TTreeNode* Selected() const;
  // nullptr clears the selection.
  void SetSelected(TTreeNode* Value);
  // The first node shown at the top.
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Value);
  // The node of the row at the client point.
  TTreeNode* GetNodeAt(int X, int Y) const;

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* Value);
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return showLines_; }
  void SetShowLines(bool Value);
  // Lines and buttons at the top level too.
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool Value);
  // The selection covers the whole row.
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool Value);
  // A right click selects the node it is on.
  bool RightClickSelect() const { return rightClickSelect_; }
  void SetRightClickSelect(bool Value) { rightClickSelect_ = Value; }
  // Selecting a node expands it and collapses the one left.
  bool AutoExpand() const { return autoExpand_; }
  void SetAutoExpand(bool Value) { autoExpand_ = Value; }
  int Indent() const;
  void SetIndent(int Value);

  // Sorts the top level (and with Recurse every level) by OnCompare, or by
  // the texts ignoring case when it is not assigned.
  bool AlphaSort(bool Recurse = true);
  bool CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse = true);
  void FullExpand();
  void FullCollapse();

  TTVExpandingEvent OnExpanding;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnExpanded, OnCollapsed;
  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVCompareEvent OnCompare;
  TTVExpandedEvent OnDeletion, OnGetImageIndex, OnGetSelectedIndex;
  TTVCustomDrawEvent OnCustomDraw;
  TTVCustomDrawItemEvent OnCustomDrawItem;

protected:
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  // A label edit ended with Text: OnEdited may change it, then the node takes it.
  virtual void Edit(TTreeNode* Node, const std::string& Text);
  // The node is about to go: OnDeletion.
  virtual void Delete(TTreeNode* Node);
  // Asked before a node is drawn: OnGetImageIndex / OnGetSelectedIndex.
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);

  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  QAbstractItemView& CurrentView() const override;
  LRESULT NotifyControlDraw(uint32_t Stage, const TRect& Rect) override;
  QSize ItemSizeHint(const QModelIndex& Index) const override;
  QRect EditorRect(const QModelIndex& Index) const override;
  bool EditAllowed(const QModelIndex& Index) override;
  void EditDone(const QModelIndex& Index, const std::string& Text) override;
  void NotifyBeginDrag(const QModelIndex& Index, bool RightButton, TPoint At) override;
  bool RightClickSelects() const override { return rightClickSelect_; }

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  friend class TTreeWidget;
  friend class TTreeSelection;
  friend class TTreeModel;
  friend class TTreeRowKeeper;

  // The class library's answer to NM_CUSTOMDRAW.
  LRESULT CustomDrawNotify(NMTVCUSTOMDRAW& Record);
  void PaintRow(QPainter& Painter, const QRect& Row, const QModelIndex& Index);
  void DrawBranches(TCanvas& DC, const QRect& Row, TTreeNode& Node);
  void DrawNode(QPainter& Painter, TTreeNode& Node, const QRect& Row, const NMTVCUSTOMDRAW& Record, bool UseDCFont);
  // The parts of a node's row, viewport coordinates.
  QRect ImageRect(const TTreeNode& Node, const QRect& Row) const;
  QRect LabelRect(const TTreeNode& Node, const QRect& Row) const;
  QRect RowRect(const TTreeNode& Node) const;
  int IndentOf(const TTreeNode& Node) const;
  int TextWidth(const std::string& Text) const;
  // Toggles, expands or collapses from the user (button, keys, double click).
  void ToggleNode(TTreeNode& Node);
  bool ExpandNode(TTreeNode& Node);
  bool CollapseNode(TTreeNode& Node);
  bool KeyExpand(const QKeyEvent& Event);
  QString NodeToolTip(const TTreeNode& Node) const;
  void SelectionMoved(TTreeNode* Node);
  bool ButtonHit(const TTreeNode& Node, QPoint At) const;
  void MakeNodeVisible(TTreeNode& Node);
  TRect NodeDisplayRect(const TTreeNode& Node, bool TextOnly) const;
  bool EditNode(TTreeNode& Node);
  void EndNodeEdit(TTreeNode& Node, bool Cancel);
  void NodeRemoving(TTreeNode& Node);

  std::unique_ptr<TTreeNodes> items_;
  std::unique_ptr<TTreeModel> model_;
  TTreeWidget* view_;
  TImageList* images_ = nullptr;
  bool showButtons_ = true, showLines_ = true, showRoot_ = true, rowSelect_ = false;
  bool rightClickSelect_ = false, autoExpand_ = false;
  bool deleting_ = false;
};
