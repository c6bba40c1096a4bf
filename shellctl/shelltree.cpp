// The shell tree's life: construction, the locators and the linked list,
// options, the window and its messages, node data.

#include "shellctl/shelltree.h"

#include "platform/core/scopeexit.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/screen.h"
#include "platform/shell/shellapi.h"
#include "shellctl/devicechangehandler.h"
#include "shellctl/shellicons.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"
#include "shellctl/shellsendto.h"

namespace {


}  // namespace

TScCustomShellTree::TScCustomShellTree(TComponent* AOwner)
    : TScCustomTreeView(AOwner),
      baseFolder_(std::make_unique<TScShellLocator>()),
      selectedFolder_(std::make_unique<TScShellLocator>()),
      timer_(std::make_unique<TTimer>(nullptr)),
      images_(std::make_unique<TImageList>(nullptr)) {
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject* Sender) { TimerFired(Sender); };
  baseFolder_->OnChange = [this](TObject* Sender) { BaseFolderChanged(Sender); };
  selectedFolder_->OnChange = [this](TObject* Sender) { SelectedFolderChanged(Sender); };
  SetShowRoot(false);
  ShareSystemIcons(*images_, ilsSmall);
  SetImages(images_.get());
  // The handler captures this tree, so the registration must end before the tree does; the
  // destructor does that first.
  DeviceChangeHandler()->RegisterHandler(this, [this](TObject* Sender, TMessage& Message) {
    DeviceChanged(Sender, Message);
  });
}

// The order matters: outside callers are cut off first (device messages, drops, the linked list),
// then the timer and the change thread stop, and the nodes go last, when nothing can ask for a
// refresh of them.
TScCustomShellTree::~TScCustomShellTree() {
  DeviceChangeHandler()->UnregisterHandler(this);
  // Drops are registered while this option is set, so clearing it makes the update below end the
  // registration. The field is changed directly because SetOptions would do more than that.
  options_ &= ~(1u << ptstoOleDrop);
  UpdateDropRegistration();
  DragLeave();
  if (TScCustomShellList* list = shellList_) {
    // Cleared before the list is told, so that a list calling back finds no link left to undo.
    shellList_ = nullptr;
    list->RemoveFreeNotification(this);
    list->SetTree(nullptr);
  }
  timer_->SetEnabled(false);
  changeThread_.reset();
  // The nodes' data goes while the tree still knows it.
  ClearNodes();
  // images_ is a member and is destroyed before the base class, which must not be left pointing to
  // it.
  SetImages(nullptr);
}

// ------------------------------------------------------------ properties

void TScCustomShellTree::SetBaseFolder(TScShellLocator* Value) {
  if (!ComponentState().Contains(csLoading)) baseFolder_->Assign(Value);
}

void TScCustomShellTree::SetSelectedFolder(TScShellLocator* Value) {
  // While loading or inside a TSyncScope, Value is not assigned; the list is given the folder the
  // tree already holds.
  if (ComponentState().Contains(csLoading) || syncDepth_ > 0) CopySelectedFolderToList();
  else selectedFolder_->Assign(Value);
}

void TScCustomShellTree::SetShellList(TScCustomShellList* Value) {
  if (Value == shellList_) return;
  // Each side is told before the other is, so a list that links back finds
  // the tree already linked.
  if (TScCustomShellList* old = shellList_) {
    shellList_ = nullptr;
    old->RemoveFreeNotification(this);
    old->SetTree(nullptr);
  }
  shellList_ = Value;
  if (!shellList_) return;
  shellList_->FreeNotification(this);
  shellList_->SetTree(this);
  CopySelectedFolderToList();
}

void TScCustomShellTree::SetOptions(TScShellTreeOptions Value) {
  // The exclusive or keeps the bits that differ: from 0110 to 0011 it is 0101. Options that stay
  // the same cause no work below.
  const TScShellTreeOptions changed = options_ ^ Value;
  options_ = Value;
  // Without a window the options are just stored; CreateParams and FirstShown read them later.
  if (!HandleAllocated()) return;
  // Dragging depends on a window style that CreateParams sets, so the window has to be made anew.
  if (changed & (1u << ptstoOleDrag)) RecreateWnd();
  if (changed & (1u << ptstoOleDrop)) UpdateDropRegistration();
  // The watch's filter follows what the tree shows.
  if (changed & (1u << ptstoDynamicRefresh | 1u << ptstoIncludeNonFolders)) {
    if (HasOption(options_, ptstoDynamicRefresh)) WatchDrives();
    else StopWatching();
  }
}

TScShTreeData* TScCustomShellTree::GetNodeData(TTreeNode* Node) const {
  // A lookup with find adds nothing to the map. A null node, as when nothing is selected, simply
  // has no entry, which GetSelectedPath counts on.
  const auto found = nodeData_.find(Node);
  return found == nodeData_.end() ? nullptr : found->second.get();
}

std::string TScCustomShellTree::GetSelectedPath() {
  TScShTreeData* data = GetNodeData(Selected());
  return data ? data->GetPath() : std::string();
}

void TScCustomShellTree::SelectParent(int Levels) {
  TTreeNode* node = Selected();
  if (!node || !node->Parent()) return;
  // The climb stops at a top node: from two levels below it, Levels 5 ends there too.
  for (int i = 0; i < Levels && node->Parent(); ++i) node = node->Parent();
  // Set before the selection changes, so the list follows this move at once instead of after the
  // keyboard delay.
  immediateSync_ = true;
  SetSelected(node);
}

void TScCustomShellTree::SetBusy(bool Value) {
  busy_ = Value;
  // A refresh asked for while the tree was busy is made up for here, so each SetBusy(true) needs
  // its SetBusy(false).
  if (!busy_) RunPendingRefresh();
}

// ------------------------------------------------------------- locators

void TScCustomShellTree::BaseFolderChanged(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  // The old selection belonged to the previous base folder. It is dropped even when the tree does
  // not fill itself.
  selectedFolder_->Clear();
  if (!HasOption(options_, ptstoAutoFill)) return;
  immediateSync_ = true;
  FillTree();
}

void TScCustomShellTree::SelectedFolderChanged(TObject*) {
  // An empty tree has no node to select; the locator keeps the folder meanwhile.
  if (Items().Count() > 0) SelectPidl(selectedFolder_->GetPidl());
}

// ----------------------------------------------------- component, window

void TScCustomShellTree::Loaded() {
  {
    // The inner block ends the lock before FillTree below runs, and the scope guard lowers it even
    // if the inherited Loaded raises.
    ++expandLock_;
    TScopeExit unlock{[this] { --expandLock_; }};
    TScCustomTreeView::Loaded();
  }
  if (!HasOption(options_, ptstoAutoFill)) return;
  if (Items().Count() == 0) FillTree();
  CopySelectedFolderToList();
}

void TScCustomShellTree::Notification(TComponent* AComponent, TOperation Operation) {
  TScCustomTreeView::Notification(AComponent, Operation);
  // The list is being destroyed: the pointer is just forgotten, with no call into the list. This
  // relies on the FreeNotification made in SetShellList.
  if (Operation == opRemove && AComponent == shellList_) shellList_ = nullptr;
}

void TScCustomShellTree::CreateParams(TCreateParams& Params) {
  TScCustomTreeView::CreateParams(Params);
  if (!HasOption(options_, ptstoOleDrag)) Params.Style |= TVS_DISABLEDRAGDROP;
}

// The platform makes the window with the control, before a subclass could
// hear of it: the first show stands for the window's creation; it fills from
// a posted message.
void TScCustomShellTree::FirstShown() {
  shown_ = true;
  if (HasOption(options_, ptstoAutoFill) && Items().Count() == 0) PostMessage(Handle(), kAutoFillMessage, 0, 0);
  CopySelectedFolderToList();
  UpdateDropRegistration();
}

void TScCustomShellTree::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SHOWINGCHANGED:
      // WParam is nonzero when the control is being shown; shown_ keeps later showings from
      // repeating the setup. During loading shown_ stays false, so a later showing can still do
      // it.
      if (Message.WParam && !shown_ && !ComponentState().Contains(csLoading)) FirstShown();
      break;
    case kChangeMessage: FolderChangeNotified(static_cast<uint64_t>(Message.LParam)); return;
    case kAutoFillMessage:
      // Checked again because the tree may have been filled between the posting and the arrival of
      // this message.
      if (Items().Count() == 0) FillTree();
      return;
    case kPendingRefreshMessage: RunPendingRefresh(); return;
    case CN_NOTIFY: {
      const auto& header = *reinterpret_cast<NMHDR*>(Message.LParam);
      // Just a mark: the message goes on to the inherited handling, and the selection change that
      // uses the mark moves the list without delay.
      if (header.code == NM_CLICK) immediateSync_ = true;
      // A drag of a node is an OLE drag; the class library does not see it.
      if ((header.code == TVN_BEGINDRAG || header.code == TVN_BEGINRDRAG) && HasOption(options_, ptstoOleDrag)) {
        BeginDragNotified(reinterpret_cast<const NMTREEVIEW&>(header), header.code == TVN_BEGINRDRAG);
        return;
      }
      break;
    }
    default: break;
  }
  TScCustomTreeView::WndProc(Message);
  // Runs after the inherited handling so that its Result replaces the default one. Unless a shell
  // menu is being tracked, currentMenu_ is null and this does nothing.
  ShellMenuMessage(currentMenu_, this, images_.get(), OnPopupHint, Message);
}

HWND TScCustomShellTree::OwnerWindow() {
  TCustomForm* form = GetParentForm(this);
  return form ? form->Handle() : Handle();
}

// ------------------------------------------------------------------ nodes

void TScCustomShellTree::Delete(TTreeNode* Node) {
  // Both pointers refer to nodes they do not own, so they are cleared before the node goes;
  // otherwise a drag still under way would use a deleted node.
  if (Node == dropNode_) dropNode_ = nullptr;
  if (Node == draggedNode_) draggedNode_ = nullptr;
  if (const auto found = nodeData_.find(Node); found != nodeData_.end()) {
    // The event comes first, while the data is still alive for the handler. The node's own pointer
    // is then cleared before erase frees what it points to.
    if (OnDeleteItem) OnDeleteItem(this, Node, found->second.get());
    Node->SetData(nullptr);
    nodeData_.erase(Node);
  }
  TScCustomTreeView::Delete(Node);
}

void TScCustomShellTree::ClearNodes() {
  // Clearing the nodes can change the selection again and again; the scope keeps those changes
  // from the list and from OnChange.
  TSyncScope sync(*this);
  Items().Clear();
}
