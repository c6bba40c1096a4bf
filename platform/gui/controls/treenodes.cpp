// The nodes of a tree view: the tree of TTreeNode objects, and how their
// changes reach the Qt views through the model.

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/safesort.h"
#include "platform/gui/controls/treeview.h"
#include "platform/gui/controls/treewidget.h"

namespace {

// Shared by the two Item methods, so a bad index raises the same exception for a node's children
// and for the whole tree.
[[noreturn]] void NodeIndexError(int Index) { throw EListError(Format(SysConst::SListIndexError, Index)); }

}  // namespace

// ------------------------------------------------------------- TTreeNode

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return &owner_->owner_; }

// Without Relayout just this node is reported to the model; with it the model lays out anew, as is
// needed when more than the node's own look changes.
void TTreeNode::Changed(bool Relayout) {
  TTreeModel& model = *owner_->owner_.model_;
  if (Relayout) model.Relayout();
  else model.NodeChanged(*this);
}

void TTreeNode::SetText(const std::string& Value) {
  if (Value == text_) return;
  text_ = Value;
  Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  if (Value == imageIndex_) return;
  imageIndex_ = Value;
  Changed();
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (Value == selectedIndex_) return;
  selectedIndex_ = Value;
  Changed();
}

void TTreeNode::SetOverlayIndex(int Value) {
  if (Value == overlayIndex_) return;
  overlayIndex_ = Value;
  Changed();
}

void TTreeNode::SetCut(bool Value) {
  if (Value == cut_) return;
  cut_ = Value;
  Changed();
}

void TTreeNode::SetDropTarget(bool Value) {
  if (Value == dropTarget_) return;
  dropTarget_ = Value;
  Changed();
}

void TTreeNode::SetHasChildren(bool Value) {
  if (Value == hasChildren_) return;
  hasChildren_ = Value;
  // The flag lets a node without children be opened, so that an OnExpanding handler can fill it
  // in. Once there are children the value is stored without a relayout.
  if (children_.empty()) Changed(true);
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) NodeIndexError(Index);
  return children_[static_cast<size_t>(Index)].get();
}

// The hidden root is never handed out: a top-level node has the root as parent_ but reports
// nullptr. The upward walks in this class end because of that.
TTreeNode* TTreeNode::Parent() const { return parent_ == owner_->root_.get() ? nullptr : parent_; }

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = Parent(); p; p = p->Parent()) ++level;
  return level;
}

// Counts in GetNext order: with A holding B, followed by C, the results are 0, 1 and 2. The cost
// grows with the number of nodes before this one.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (const TTreeNode* node = owner_->GetFirstNode(); node && node != this; node = node->GetNext()) ++index;
  return index;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  if (!Value) return false;
  for (const TTreeNode* p = Parent(); p; p = p->Parent())
    if (p == Value) return true;
  return false;
}

TTreeNode* TTreeNode::getFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }

TTreeNode* TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }

// Uses parent_ and not Parent(), so that top-level nodes find their siblings under the hidden
// root. It depends on index_ matching the position in children_, which Renumber maintains.
TTreeNode* TTreeNode::getNextSibling() const {
  const size_t next = static_cast<size_t>(index_) + 1;
  return parent_ && next < parent_->children_.size() ? parent_->children_[next].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  return parent_ && index_ > 0 ? parent_->children_[static_cast<size_t>(index_) - 1].get() : nullptr;
}

// Depth first: the first child, else the next sibling of this node or of its nearest ancestor that
// has one. After the last node the climb runs out at the top level and gives nullptr.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  for (const TTreeNode* node = this; node; node = node->Parent())
    if (TTreeNode* sibling = node->getNextSibling()) return sibling;
  return nullptr;
}

// The reverse of GetNext: the last, deepest descendant of the previous sibling, or the parent if
// there is no such sibling.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* node = getPrevSibling();
  if (!node) return Parent();
  while (!node->children_.empty()) node = node->children_.back().get();
  return node;
}

// Like GetNext, but does not enter a closed node. It does not check that this node is itself
// visible.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (expanded_ && !children_.empty()) return children_.front().get();
  for (const TTreeNode* node = this; node; node = node->Parent())
    if (TTreeNode* sibling = node->getNextSibling()) return sibling;
  return nullptr;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
  owner_->owner_.ExpandNode(*this);
  if (!Recurse) return;
  // The children are visited even if this node was already open or its expansion was refused. The
  // size is read again on each pass because the expand events may add or remove children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  owner_->owner_.CollapseNode(*this);
  if (!Recurse) return;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Collapse(true);
}

bool TTreeNode::Selected() const { return owner_->owner_.Selected() == this; }

void TTreeNode::SetSelected(bool Value) {
  // Clearing affects the selection only if this node holds it; another node's selection stays.
  if (Value) owner_->owner_.SetSelected(this);
  else if (Selected()) owner_->owner_.SetSelected(nullptr);
}

bool TTreeNode::Focused() const { return Selected() && owner_->owner_.Focused(); }

// Visible means that every ancestor is expanded; the node may still be scrolled out of sight.
bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->expanded_) return false;
  return true;
}

void TTreeNode::MakeVisible() { owner_->owner_.MakeNodeVisible(*this); }

TRect TTreeNode::DisplayRect(bool TextOnly) const { return owner_->owner_.NodeDisplayRect(*this, TextOnly); }

bool TTreeNode::EditText() { return owner_->owner_.EditNode(*this); }

void TTreeNode::EndEdit(bool Cancel) { owner_->owner_.EndNodeEdit(*this, Cancel); }

// Children first, each told to the view before it goes.
void TTreeNode::DeleteChildren() {
  if (children_.empty()) return;
  TCustomTreeView& view = owner_->owner_;
  // Each child's own subtree is removed in a separate step first, so the range removed below
  // consists of nodes without children.
  for (size_t i = children_.size(); i-- > 0;) {
    children_[i]->DeleteChildren();
    view.NodeRemoving(*children_[i]);
  }
  view.model_->BeginRemoveRange(*this, 0, Count() - 1);
  // Only the direct children are subtracted, since the recursion has already counted the deeper
  // ones: for three children with two grandchildren, two go there and three here. Count() must be
  // read before the clear.
  owner_->count_ -= Count();
  children_.clear();
  expanded_ = false;
  view.model_->EndRemove();
}

// Must not be called on the hidden root, which has no parent to be taken from; Clear uses
// DeleteChildren for that reason. The node is destroyed on return, so callers may not use it
// afterwards.
void TTreeNode::Delete() {
  TCustomTreeView& view = owner_->owner_;
  DeleteChildren();
  view.NodeRemoving(*this);
  TTreeNode* parent = parent_;
  const int row = index_;
  view.model_->BeginRemoveRange(*parent, row, row);
  // Takes ownership out of the list, so that erasing the entry does not destroy this object while
  // the method is still running. The node lives until after EndRemove.
  std::unique_ptr<TTreeNode> self = std::move(parent->children_[static_cast<size_t>(row)]);
  parent->children_.erase(parent->children_.begin() + row);
  // Closes the gap: after removing row 1 of four, the old rows 2 and 3 become 1 and 2.
  parent->Renumber(static_cast<size_t>(row));
  --owner_->count_;
  if (parent->children_.empty()) parent->expanded_ = false;
  view.model_->EndRemove();
}

bool TTreeNode::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

bool TTreeNode::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  TCustomTreeView& view = owner_->owner_;
  // SortProc wins over OnCompare, and without either the texts are compared ignoring case. A
  // negative result puts A before B; a handler that leaves the result alone reports the two as
  // equal.
  const TTVCompare compare = SortProc ? SortProc : [&view](TTreeNode* A, TTreeNode* B, LPARAM D) {
    if (!view.OnCompare) return CompareTextIgnoringCase(A->text_, B->text_);
    int result = 0;
    view.OnCompare(&view, A, B, D, result);
    return result;
  };
  std::vector<TTreeNode*> order;
  order.reserve(children_.size());
  for (const auto& child : children_) order.push_back(child.get());
  SafeStableSort(order, [&](TTreeNode* A, TTreeNode* B) { return compare(A, B, Data) < 0; });
  view.model_->Reorder(*this, order);
  // Passes on SortProc and not the chosen comparison, so each level makes the same choice again.
  if (Recurse)
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->CustomSort(SortProc, Data, true);
  return true;
}

// Restores the rule that index_ equals the position in children_, from the first changed position
// onward.
void TTreeNode::Renumber(size_t From) {
  for (size_t i = From; i < children_.size(); ++i) children_[i]->index_ = static_cast<int>(i);
}

// ------------------------------------------------------------ TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView& Owner) : owner_(Owner), root_(new TTreeNode(this)) {}

TTreeNodes::~TTreeNodes() = default;

// Walks from the first node on each call, so a loop over indexes takes quadratic time;
// GetFirstNode and GetNext visit the same nodes in one pass.
TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0 || Index >= count_) NodeIndexError(Index);
  TTreeNode* node = GetFirstNode();
  for (int i = 0; i < Index; ++i) node = node->GetNext();
  return node;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return root_->getFirstChild(); }

// A null sibling stands for the top level.
TTreeNode* TTreeNodes::Container(TTreeNode* Sibling) const { return Sibling ? Sibling->parent_ : root_.get(); }

// Appends to the end of the list Sibling is in, not next to Sibling.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  TTreeNode* parent = Container(Sibling);
  return InternalAdd(parent, parent->children_.size(), S, Ptr);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return InternalAdd(Container(Sibling), 0, S, Ptr);
}

// The new node takes Sibling's index and pushes it down by one; without a sibling it goes to the
// end of the top level.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  if (!Sibling) return AddObject(nullptr, S, Ptr);
  return InternalAdd(Sibling->parent_, static_cast<size_t>(Sibling->index_), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  TTreeNode* parent = Parent ? Parent : root_.get();
  return InternalAdd(parent, parent->children_.size(), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent ? Parent : root_.get(), 0, S, Ptr);
}

// All the adding methods end here. Position may run from 0 to the number of children. The parent's
// list owns the node, and the returned pointer is valid until the node is deleted.
TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, size_t Position, const std::string& S, void* Ptr) {
  std::unique_ptr<TTreeNode> node(new TTreeNode(this));
  node->text_ = S;
  node->data_ = Ptr;
  node->parent_ = Parent;
  TTreeNode* added = node.get();
  TTreeModel& model = *owner_.model_;
  // Qt models must announce an insertion before the data changes and close it after, so the list,
  // the indexes and the count are updated between the two calls.
  model.BeginInsert(*Parent, static_cast<int>(Position));
  Parent->children_.insert(Parent->children_.begin() + static_cast<ptrdiff_t>(Position), std::move(node));
  Parent->Renumber(Position);
  ++count_;
  model.EndInsert();
  return added;
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) Node->Delete();
}

void TTreeNodes::Clear() {
  // Dropped first, so that the selection is not handed from node to node, with an OnChange each
  // time, as the nodes go.
  owner_.SetSelected(nullptr);
  root_->DeleteChildren();
}

void TTreeNodes::BeginUpdate() {
  // Calls nest: with two BeginUpdate calls, the first stops painting and only the second EndUpdate
  // resumes it.
  if (updateDepth_++ == 0) owner_.view_->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  // A surplus EndUpdate is ignored and does not take the depth below zero.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  owner_.view_->setUpdatesEnabled(true);
  owner_.view_->viewport()->update();
}
