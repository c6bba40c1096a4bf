// The shell tree in OLE drag and drop: as a drop target it hands each call
// to the drop target of the node under the point; as a source it drags one
// node.

#include "platform/shell/idlist.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelldataobject.h"
#include "shellctl/shellnaming.h"
#include "shellctl/shelltree.h"

void TScCustomShellTree::UpdateDropRegistration() {
  // With the option off or no window yet, the registration is given handle 0 in place of the
  // window.
  const bool wanted = HasOption(options_, ptstoOleDrop) && HandleAllocated();
  dropRegistration_.Update(wanted ? Handle() : 0, this);
}

void TScCustomShellTree::HighlightDropNode(TTreeNode* Node) {
  // At most one node is marked at a time: the old mark goes before the new one is set, and
  // repeated calls for the same node do nothing.
  if (Node == dropNode_) return;
  if (dropNode_) dropNode_->SetDropTarget(false);
  dropNode_ = Node;
  if (dropNode_) dropNode_->SetDropTarget(true);
}

IDropTarget* TScCustomShellTree::NodeDropTarget(TTreeNode* Node) {
  TScShTreeData* data = GetNodeData(Node);
  return data ? data->GetDropTarget(OwnerFormHandle(this)) : nullptr;
}

HRESULT TScCustomShellTree::DragEnter(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  dragOver_.Begin(DataObj, KeyState);
  const TPoint at = ScreenToClient(Pt);
  TTreeNode* node = GetNodeAt(at.X, at.Y);
  // A point beside the nodes, or on the root, offers no drop here. The highlight then falls back
  // to the dragged node, which is null unless this tree started the drag, so for a foreign drag it
  // just disappears.
  if (!GetNodeData(node) || !node->Parent()) {
    HighlightDropNode(draggedNode_);
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  TScReleasing<IDropTarget> target(NodeDropTarget(node));
  HighlightDropNode(node);
  if (!target.get()) {
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const HRESULT hr = target->DragEnter(DataObj, KeyState, Pt, Effect);
  // The target is released when this call returns and DragOver fetches its own, so the enter is
  // closed at once to leave no target half entered.
  target->DragLeave();
  return hr;
}

HRESULT TScCustomShellTree::DragOver(uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  const TPoint at = ScreenToClient(Pt);
  TTreeNode* node = GetNodeAt(at.X, at.Y);
  HRESULT hr = S_OK;
  if (GetNodeData(node)) {
    TScReleasing<IDropTarget> target(NodeDropTarget(node));
    // OLE passes no data object to DragOver, so the one stored by DragEnter is used.
    if (target.get()) hr = AskTargetOver(*target.get(), dragOver_.Data(), KeyState, Pt, Effect);
    else *Effect = DROPEFFECT_NONE;
    HighlightDropNode(node);
  } else {
    *Effect = DROPEFFECT_NONE;
    HighlightDropNode(draggedNode_);
  }
  DragAutoScroll(*this, at, dragOver_.Tick());
  *Effect |= DROPEFFECT_SCROLL;
  return hr;
}

HRESULT TScCustomShellTree::DragLeave() {
  dragOver_.Forget();
  HighlightDropNode(nullptr);
  return S_OK;
}

HRESULT TScCustomShellTree::Drop(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  const TPoint at = ScreenToClient(Pt);
  TTreeNode* node = GetNodeAt(at.X, at.Y);
  HRESULT hr = S_OK;
  // The target is looked up afresh from the drop point; nothing is carried over from the last
  // DragOver.
  TScReleasing<IDropTarget> target(GetNodeData(node) ? NodeDropTarget(node) : nullptr);
  if (target.get()) {
    // The mouse button is already up when OLE reports the drop, so the keys remembered during the
    // drag go along with KeyState.
    hr = DropOnTarget(*target.get(), DataObj, KeyState, dragOver_.Keys(), Pt, Effect);
    RefreshNodes();
  } else {
    *Effect = DROPEFFECT_NONE;
  }
  // Has to come after DropOnTarget, because it makes dragOver_ forget what the drop still reads.
  DragLeave();
  return hr;
}

// Every path that cannot get an answer from the shell returns kAllEffects, leaving the decision to
// the drop target.
uint32_t TScCustomShellTree::GetAllowedEffects(TTreeNode* Node) {
  TScShTreeData* data = GetNodeData(Node);
  if (!data) return kAllEffects;
  IShellFolder* parent = Node->Parent() ? data->GetParentFolder() : nullptr;
  PCIDL item = data->RelPidl();
  // The root's item is the desktop's folder on disk, in its own parent.
  TOwnedPidl rootParent, rootItem;
  if (!Node->Parent()) {
    PIDL parentPidl = nullptr, last = nullptr;
    if (FAILED(SplitDesktopPidl(&parentPidl, &last))) return kAllEffects;
    rootParent.reset(parentPidl);
    rootItem.reset(last);
    if (FAILED(BindToShellFolder(parentPidl, &parent))) return kAllEffects;
    item = last;
  } else if (parent) {
    // GetParentFolder lends its pointer while BindToShellFolder hands over a reference. The extra
    // AddRef makes both cases equal, so that held can release either.
    parent->AddRef();
  }
  if (!parent) return kAllEffects;
  TScReleasing<IShellFolder> held(parent);
  uint32_t attributes = kAllEffects;
  PCIDL items[] = {item};
  // The shell's copy, move and link attributes have the same bit values as the drop effects 1, 2
  // and 4, so the answer needs only masking. An item that may be copied and linked but not moved
  // gives 1 + 4 = 5.
  return SUCCEEDED(parent->GetAttributesOf(1, items, &attributes)) ? attributes & kAllEffects : kAllEffects;
}

void TScCustomShellTree::BeginDragNotified(const NMTREEVIEW& Record, bool RightButton) {
  auto* node = reinterpret_cast<TTreeNode*>(Record.itemNew.lParam);
  draggedNode_ = node;
  HighlightDropNode(node);
  struct TEnd {
    TScCustomShellTree& tree;
    ~TEnd() {
      // Cleared on every way out, exceptions included; a draggedNode_ left behind would be
      // highlighted by later drags from elsewhere.
      tree.draggedNode_ = nullptr;
      tree.HighlightDropNode(nullptr);
    }
  } end{*this};
  if (GetNodeData(node) && node->Parent()) BeginOleDrag(node, RightButton ? 1 : 0);
}

void TScCustomShellTree::BeginOleDrag(TTreeNode* Node, int Button) {
  TScShTreeData* data = GetNodeData(Node);
  TScShTreeData* parentData = Node ? GetNodeData(Node->Parent()) : nullptr;
  if (!data || !parentData) return;
  // Refreshes wait for the drag's end; then one runs when it dropped or one was asked for.
  struct TEnd {
    TScCustomShellTree& tree;
    bool dropped = false;
    ~TEnd() {
      // The pending flag is read before it is reset, and busy_ is cleared before RefreshNodes,
      // since FillTree only defers while busy_ is set. As end is declared before object and
      // source, this runs after both have been released.
      const bool pending = tree.refreshPending_;
      tree.busy_ = tree.refreshPending_ = false;
      if (dropped || pending) tree.RefreshNodes();
    }
  } end{*this};
  busy_ = true;
  TScReleasing<IDataObject> object(
      NewShellItemsDataObject(parentData->GetAbsIdList(), data->GetParentFolder(), {data->RelPidl()}));
  TScReleasing<IDropSource> source(NewShellDropSource(Button));
  uint32_t effect = DROPEFFECT_NONE;
  // Only a completed drop counts as a change; a cancelled drag refreshes nothing unless a refresh
  // was deferred meanwhile.
  end.dropped = DoDragDrop(object.get(), source.get(), GetAllowedEffects(Node), &effect) == DRAGDROP_S_DROP;
}
