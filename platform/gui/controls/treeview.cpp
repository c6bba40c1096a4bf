/*
 * Connects the node tree to a Qt tree view and turns what happens there into the control's events.
 * Nodes call ExpandNode, CollapseNode, EditNode and the like, which ask the matching Can method,
 * change the node and the view, and then report. The node's expanded_ flag and the view's own
 * state are changed together there. Selection is held by the view's selection model, and its
 * changes arrive through SelectionMoved. For painting, PaintRow offers each row to the custom-draw
 * handler and then draws branches, image and label, using the same rectangles as hit testing and
 * editing.
 */
#include "platform/gui/controls/treeview.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "platform/gui/controls/classcustomdraw.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/itemdraw.h"
#include "platform/gui/controls/treewidget.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

namespace {

// Room between the image and the label.
constexpr int kImageGap = 3;
// Shown in place of the platform's hot-tracking colour.
constexpr TColor kHotColor = clNavy;

}  // namespace

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TItemViewControl(AOwner, new TTreeWidget),
      items_(std::make_unique<TTreeNodes>(*this)),
      model_(std::make_unique<TTreeModel>(*this, *items_)),
      view_(static_cast<TTreeWidget*>(Native())) {
  view_->setModel(model_.get());
  auto* selection = new TTreeSelection(*model_, *this);
  // Comes after setModel, which installs a selection model of its own. SetSelected and
  // SelectionMoved cast the view's selection model to TTreeSelection, so no other kind may take
  // its place.
  view_->setSelectionModel(selection);
  QObject::connect(selection, &QItemSelectionModel::currentChanged, view_,
                   [this](const QModelIndex& Current) { SelectionMoved(model_->NodeOf(Current)); });
  view_->setIndentation(19);
  view_->AttachTree(this);
  AttachView(*view_);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TCustomTreeView::~TCustomTreeView() {
  // Set first, so that OnDeletion and OnChange stay silent during teardown. The view is then cut
  // off from the control, the selection signal and the model before the members are destroyed.
  deleting_ = true;
  view_->AttachTree(nullptr);
  view_->selectionModel()->disconnect(view_);
  view_->setModel(nullptr);
}

QAbstractItemView& TCustomTreeView::CurrentView() const { return *view_; }

// The properties are turned into style bits here, which is why setters such as SetShowLines call
// RecreateWnd. NodeToolTip and NotifyBeginDrag read the bits back from Params(), so a bit set by a
// derived class counts as well.
void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TItemViewControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (showButtons_) Params.Style |= TVS_HASBUTTONS;
  if (showLines_) Params.Style |= TVS_HASLINES;
  if (showRoot_) Params.Style |= TVS_LINESATROOT;
  if (!ReadOnly()) Params.Style |= TVS_EDITLABELS;
  if (!HideSelection()) Params.Style |= TVS_SHOWSELALWAYS;
  if (!ToolTips()) Params.Style |= TVS_NOTOOLTIPS;
  if (HotTrack()) Params.Style |= TVS_TRACKSELECT;
  if (rowSelect_) Params.Style |= TVS_FULLROWSELECT;
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TItemViewControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}

// ------------------------------------------------------------ properties

TTreeNode* TCustomTreeView::Selected() const {
  // The current index may be valid without being selected; such a node does not count as selected.
  const QModelIndex current = view_->selectionModel()->currentIndex();
  return view_->selectionModel()->isSelected(current) ? model_->NodeOf(current) : nullptr;
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  auto* selection = static_cast<TTreeSelection*>(view_->selectionModel());
  if (Value) selection->setCurrentIndex(model_->IndexOf(Value), QItemSelectionModel::ClearAndSelect);
  else if (selection->currentIndex().isValid()) selection->Unselect();
}

TTreeNode* TCustomTreeView::TopItem() const { return GetNodeAt(0, 0); }

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (Value) view_->scrollTo(model_->IndexOf(Value), QAbstractItemView::PositionAtTop);
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  const QPoint at = ClientToViewport(*view_, TPoint{X, Y});
  if (!view_->viewport()->rect().contains(at)) return nullptr;
  // Any point of a row hits its node, left or right of the label too.
  const int left = view_->columnViewportPosition(0);
  // Moves the probe into the first column, as near to 0 as possible. A column scrolled to -40 and
  // 300 wide spans -40 to 259 and is probed at 0. The max keeps the clamp's bounds in order when
  // the width is zero.
  const int x = std::clamp(0, left, left + std::max(0, view_->columnWidth(0) - 1));
  return model_->NodeOf(view_->indexAt(QPoint(x, at.y())));
}

void TCustomTreeView::SetImages(TImageList* Value) {
  if (Value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  // Row height and label position depend on the image size, so a repaint alone would not do.
  model_->Relayout();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  showButtons_ = Value;
  RecreateWnd();
}

void TCustomTreeView::SetShowLines(bool Value) {
  showLines_ = Value;
  RecreateWnd();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  showRoot_ = Value;
  view_->setRootIsDecorated(Value);
  RecreateWnd();
}

void TCustomTreeView::SetRowSelect(bool Value) {
  rowSelect_ = Value;
  RecreateWnd();
}

int TCustomTreeView::Indent() const { return view_->indentation(); }

void TCustomTreeView::SetIndent(int Value) { view_->setIndentation(std::max(0, Value)); }

// The hidden root's children are the top-level nodes, so sorting the root sorts the whole tree
// from the top.
bool TCustomTreeView::AlphaSort(bool Recurse) { return items_->root_->AlphaSort(Recurse); }

bool TCustomTreeView::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  return items_->root_->CustomSort(SortProc, Data, Recurse);
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->getNextSibling()) node->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* node = items_->GetFirstNode(); node; node = node->getNextSibling()) node->Collapse(true);
}

// ---------------------------------------------------------------- events

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  // Without a handler the answer is yes; a handler refuses by clearing allow. The other Can
  // methods work the same way.
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool allow = true;
  if (OnEditing) OnEditing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, const std::string& Text) {
  // The handler gets a copy that it may change, and whatever it leaves there becomes the node's
  // text. Setting it to the old text again thus undoes the edit.
  std::string text = Text;
  if (OnEdited) OnEdited(this, Node, text);
  Node->SetText(text);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}

// Called by the nodes just before they are removed, while the handler can still read them.
void TCustomTreeView::NodeRemoving(TTreeNode& Node) {
  if (!deleting_) Delete(&Node);
}

// Node is nullptr when no node is current any more, and OnChange is told so.
void TCustomTreeView::SelectionMoved(TTreeNode* Node) {
  if (deleting_) return;
  auto* selection = static_cast<TTreeSelection*>(view_->selectionModel());
  // A removed node hands the current mark on; the selection goes with it.
  if (Node && !selection->isSelected(model_->IndexOf(Node))) selection->setCurrentIndex(model_->IndexOf(Node), {});
  GuardedCall([&] { Change(Node); });
}

// -------------------------------------------------------- expanding

bool TCustomTreeView::ExpandNode(TTreeNode& Node) {
  // The order matters: OnExpanding is asked only for a closed node that claims to have children,
  // and it may create them on the spot. The list is therefore checked after the handler; if it is
  // still empty, the node stays closed and OnExpanded does not run.
  if (Node.expanded_ || !Node.HasChildren() || !CanExpand(&Node) || Node.children_.empty()) return false;
  Node.expanded_ = true;
  view_->expand(model_->IndexOf(&Node));
  Expand(&Node);
  return true;
}

bool TCustomTreeView::CollapseNode(TTreeNode& Node) {
  if (!Node.expanded_ || !CanCollapse(&Node)) return false;
  // Changed before the view is told, so code that runs during the collapse already sees the node
  // as closed.
  Node.expanded_ = false;
  view_->collapse(model_->IndexOf(&Node));
  // The selection may not stay hidden below a collapsed node.
  if (TTreeNode* selected = Selected(); selected && selected->HasAsParent(&Node)) SetSelected(&Node);
  Collapse(&Node);
  return true;
}

void TCustomTreeView::ToggleNode(TTreeNode& Node) {
  if (Node.expanded_) CollapseNode(Node);
  else ExpandNode(Node);
}

// Right and Left open and close a node, then move into it or to its
// parent; the keypad's +, - and * expand, collapse and expand everything below.
bool TCustomTreeView::KeyExpand(const QKeyEvent& Event) {
  TTreeNode* node = Selected();
  // The keypad flag is masked out so that arrows from the keypad work too, while Shift, Ctrl or
  // Alt leave the key to others. The flag is looked at separately for +, - and *, which on the
  // main keyboard are not taken.
  const Qt::KeyboardModifiers modifiers = Event.modifiers() & ~Qt::KeypadModifier;
  if (!node || modifiers != Qt::NoModifier) return false;
  const bool keypad = (Event.modifiers() & Qt::KeypadModifier) != 0;
  switch (Event.key()) {
    case Qt::Key_Right:
      if (!node->expanded_) ExpandNode(*node);
      else if (TTreeNode* child = node->getFirstChild()) SetSelected(child);
      // The key counts as handled even if nothing opened, as with a node without children.
      return true;
    case Qt::Key_Left:
      if (node->expanded_) CollapseNode(*node);
      else if (TTreeNode* parent = node->Parent()) SetSelected(parent);
      return true;
    case Qt::Key_Plus:
      if (!keypad) return false;
      ExpandNode(*node);
      return true;
    case Qt::Key_Minus:
      if (!keypad) return false;
      CollapseNode(*node);
      return true;
    case Qt::Key_Asterisk:
      if (!keypad) return false;
      node->Expand(true);
      return true;
    default: return false;
  }
}

bool TCustomTreeView::ButtonHit(const TTreeNode& Node, QPoint At) const {
  // One column per level, plus one for top-level nodes if the root is shown. The button sits in
  // the last column: at level 1 with root and an indentation of 19, it covers x 19 to 37 from the
  // column's left edge. Only x is tested, so the caller must already have found the row.
  const int columns = Node.Level() + (showRoot_ ? 1 : 0);
  if (columns == 0 || !showButtons_ || !Node.HasChildren()) return false;
  const int left = view_->columnViewportPosition(0) + (columns - 1) * view_->indentation();
  return At.x() >= left && At.x() < left + view_->indentation();
}

// ----------------------------------------------------------- geometry

int TCustomTreeView::IndentOf(const TTreeNode& Node) const {
  // At level 2 with an indentation of 19 this is 57 with the root shown and 38 without.
  return view_->indentation() * (Node.Level() + (showRoot_ ? 1 : 0));
}

int TCustomTreeView::TextWidth(const std::string& Text) const {
  // Font() is not const, hence the cast; the font is just read for measuring.
  return QFontMetrics(QtFont(const_cast<TCustomTreeView*>(this)->Font().Data())).horizontalAdvance(ToQString(Text));
}

QRect TCustomTreeView::RowRect(const TTreeNode& Node) const {
  const QRect cell = view_->visualRect(model_->IndexOf(&Node));
  // Spans the full viewport width, whatever the column's scroll position. It is empty when the
  // view has no row for the node, as below a closed parent, and callers test for that.
  return cell.isEmpty() ? QRect() : QRect(0, cell.top(), view_->viewport()->width(), cell.height());
}

QRect TCustomTreeView::ImageRect(const TTreeNode& Node, const QRect& Row) const {
  const int left = view_->columnViewportPosition(0) + IndentOf(Node);
  // Without images the rectangle has no width but still marks where the label begins.
  if (!images_) return QRect(left, Row.top(), 0, Row.height());
  // Centred in the row: a 16 pixel image in a 20 pixel row starts 2 pixels down.
  return QRect(left, Row.top() + (Row.height() - images_->Height()) / 2, images_->Width(), images_->Height());
}

QRect TCustomTreeView::LabelRect(const TTreeNode& Node, const QRect& Row) const {
  const QRect image = ImageRect(Node, Row);
  // Follows the image after kImageGap, or starts one pixel in without images. ItemSizeHint adds up
  // the same parts, so the two have to change together.
  const int left = image.left() + (images_ ? image.width() + kImageGap : 1);
  return QRect(left, Row.top(), TextWidth(Node.Text()) + 2 * kLabelPadding, Row.height());
}

QSize TCustomTreeView::ItemSizeHint(const QModelIndex& Index) const {
  const TTreeNode* node = model_->NodeOf(Index);
  const QFontMetrics metrics(QtFont(const_cast<TCustomTreeView*>(this)->Font().Data()));
  const int imageWidth = images_ ? images_->Width() + kImageGap : 1, imageHeight = images_ ? images_->Height() : 0;
  const int text = node ? TextWidth(node->Text()) : 0;
  // The taller of font and image decides the height: a 13 pixel font with 16 pixel images gives
  // 18.
  return QSize(imageWidth + text + 2 * kLabelPadding + 1, std::max(metrics.height(), imageHeight) + 2);
}

TRect TCustomTreeView::NodeDisplayRect(const TTreeNode& Node, bool TextOnly) const {
  const QRect row = RowRect(Node);
  if (row.isEmpty()) return TRect{};
  const QRect r = TextOnly ? LabelRect(Node, row) : row;
  // The row is in viewport coordinates, while callers expect those of the control.
  const TPoint topLeft = ViewportToClient(*view_, r.topLeft());
  return Bounds(topLeft.X, topLeft.Y, r.width(), r.height());
}

void TCustomTreeView::MakeNodeVisible(TTreeNode& Node) {
  std::vector<TTreeNode*> parents;
  for (TTreeNode* p = Node.Parent(); p; p = p->Parent()) parents.push_back(p);
  // The parents were collected from the inside out and are opened in reverse, the outermost first.
  // Going through ExpandNode gives each one its expand events.
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) ExpandNode(**it);
  view_->scrollTo(model_->IndexOf(&Node));
}

QString TCustomTreeView::NodeToolTip(const TTreeNode& Node) const {
  if ((Params().Style & TVS_NOTOOLTIPS) || !ToolTips()) return QString();
  const QRect row = RowRect(Node);
  // Only a label that runs off the right edge gets a tip. QRect::right() is the last pixel inside,
  // so in a viewport 100 wide a label ending at 99 fits and one ending at 100 is cut.
  return !row.isEmpty() && LabelRect(Node, row).right() >= view_->viewport()->width() ? ToQString(Node.Text()) : QString();
}

// ------------------------------------------------------------ editing

bool TCustomTreeView::EditNode(TTreeNode& Node) {
  SetFocus();
  return StartEdit(model_->IndexOf(&Node));
}

void TCustomTreeView::EndNodeEdit(TTreeNode& Node, bool Cancel) { EndEdit(model_->IndexOf(&Node), Cancel); }

bool TCustomTreeView::EditAllowed(const QModelIndex& Index) {
  TTreeNode* node = model_->NodeOf(Index);
  // OnEditing is asked last, so it does not run for a read-only tree or an index without a node.
  return node && !ReadOnly() && CanEdit(node);
}

void TCustomTreeView::NotifyBeginDrag(const QModelIndex& Index, bool RightButton, TPoint At) {
  TTreeNode* node = model_->NodeOf(Index);
  if (!node || (Params().Style & TVS_DISABLEDRAGDROP)) return;
  NMTREEVIEW record;
  record.itemNew.hItem = node->ItemId();
  // The handler gets the node itself in lParam, next to its item id, and can cast it back to
  // TTreeNode.
  record.itemNew.lParam = reinterpret_cast<LPARAM>(node);
  record.ptDrag = At;
  Notify(record.hdr, RightButton ? TVN_BEGINRDRAG : TVN_BEGINDRAG);
}

void TCustomTreeView::EditDone(const QModelIndex& Index, const std::string& Text) {
  if (TTreeNode* node = model_->NodeOf(Index)) Edit(node, Text);
}

QRect TCustomTreeView::EditorRect(const QModelIndex& Index) const {
  const TTreeNode* node = model_->NodeOf(Index);
  if (!node) return QRect();
  QRect label = LabelRect(*node, RowRect(*node));
  // Leaves room to type: a label of 100 gets an editor 116 wide, and one of 30 gets the minimum of
  // 64.
  label.setWidth(std::max(label.width() + 16, 64));
  return label;
}

// ----------------------------------------------------------- painting

void TCustomTreeView::WndProc(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    auto& header = *reinterpret_cast<NMHDR*>(Message.LParam);
    if (header.code == NM_CUSTOMDRAW) {
      // The cast requires the sender to have passed the header of a whole NMTVCUSTOMDRAW, as
      // PaintRow does. The message ends here and does not reach the base class.
      Message.Result = CustomDrawNotify(reinterpret_cast<NMTVCUSTOMDRAW&>(header));
      return;
    }
  }
  TItemViewControl::WndProc(Message);
}

LRESULT TCustomTreeView::NotifyControlDraw(uint32_t Stage, const TRect& Rect) {
  NMTVCUSTOMDRAW record;
  record.nmcd.dwDrawStage = Stage;
  record.nmcd.hdc = &Canvas();
  record.nmcd.rc = Rect;
  return Notify(record.nmcd.hdr, NM_CUSTOMDRAW);
}

LRESULT TCustomTreeView::CustomDrawNotify(NMTVCUSTOMDRAW& Record) {
  return ClassLibraryCustomDraw<TCustomTreeView, TTreeNode>(this, Record);
}

void TCustomTreeView::PaintRow(QPainter& Painter, const QRect& Row, const QModelIndex& Index) {
  TTreeNode* node = model_->NodeOf(Index);
  if (!node) return;
  const bool selected = node == Selected();
  const TItemColors colors = ItemColors(selected, node->dropTarget_);
  NMTVCUSTOMDRAW record;
  record.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  record.nmcd.hdc = &Canvas();
  record.nmcd.rc = ToTRect(Row);
  record.nmcd.dwItemSpec = node->ItemId();
  record.nmcd.uItemState = ItemState(Index, selected);
  record.nmcd.lItemlParam = reinterpret_cast<LPARAM>(node);
  // The record starts with the default colours. A handler may replace them, and DrawNode paints
  // the label with whatever the record then holds.
  record.clrText = ColorToRGB(colors.Text);
  record.clrTextBk = ColorToRGB(colors.Back);
  record.iLevel = node->Level();
  PrepareDC(colors.Text, colors.Back);
  // With nobody to notify, the row takes the default path.
  const LRESULT answer = ItemDrawNotified() ? Notify(record.nmcd.hdr, NM_CUSTOMDRAW) : CDRF_DODEFAULT;
  // Skipping the default drawing suppresses branches, image and label, but a postpaint call
  // requested in the same answer is still made.
  if (!(answer & CDRF_SKIPDEFAULT)) {
    DrawBranches(Canvas(), Row, *node);
    // CDRF_NEWFONT says that the handler put a font on the canvas; DrawNode then uses it instead
    // of the control's own.
    DrawNode(Painter, *node, Row, record, (answer & CDRF_NEWFONT) != 0);
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) {
    record.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    PrepareDC(static_cast<TColor>(record.clrText), static_cast<TColor>(record.clrTextBk));
    Notify(record.nmcd.hdr, NM_CUSTOMDRAW);
  }
}

void TCustomTreeView::DrawBranches(TCanvas& DC, const QRect& Row, TTreeNode& Node) {
  const int columns = Node.Level() + (showRoot_ ? 1 : 0);
  if (columns == 0) return;
  const int indent = view_->indentation(), left = view_->columnViewportPosition(0);
  // QRect::bottom() is the last row inside, while TRect ends one past it, hence the + 1.
  auto column = [&](int c) { return TRect{left + c * indent, Row.top(), left + (c + 1) * indent, Row.bottom() + 1}; };
  TTreeBranch branch;
  // Only the very first top-level node has nothing above it to connect to.
  branch.LineUp = Node.Parent() || Node.getPrevSibling();
  branch.LineDown = Node.getNextSibling() != nullptr;
  branch.LineRight = true;
  branch.Button = showButtons_ && Node.HasChildren();
  branch.Expanded = Node.expanded_;
  DrawTreeBranch(DC, column(columns - 1), branch, showLines_, Color());
  if (!showLines_) return;
  // The lines of ancestors whose later siblings lie below.
  int c = columns - 2;
  // The node's own column is done, so its parent belongs one column to the left. For a level 2
  // node with the root shown, the parent uses column 1 and the grandparent column 0. Without the
  // root, top-level ancestors have no column and c runs out before them.
  for (const TTreeNode* a = Node.Parent(); a && c >= 0; a = a->Parent(), --c)
    if (a->getNextSibling()) DrawTreeLine(DC, column(c));
}

void TCustomTreeView::DrawNode(QPainter& Painter, TTreeNode& Node, const QRect& Row, const NMTVCUSTOMDRAW& Record,
                               bool UseDCFont) {
  TCanvas& dc = Canvas();
  const bool selected = (Record.nmcd.uItemState & CDIS_SELECTED) != 0;
  if (images_) {
    // Asked before the index is read, so that a handler can set the picture at the moment it is
    // needed.
    if (selected) GetSelectedIndex(&Node);
    else GetImageIndex(&Node);
    const TItemImageStyle style =
        Node.cut_ ? TItemImageStyle::Cut : Node.dropTarget_ ? TItemImageStyle::Selected : TItemImageStyle::Normal;
    DrawItemImage(Painter, *images_, selected ? Node.selectedIndex_ : Node.imageIndex_, Node.overlayIndex_,
                  ImageRect(Node, Row).topLeft(), style, Color());
  }
  QRect label = LabelRect(Node, Row);
  // With row select the background, and the focus frame below, reach to the right edge of the row.
  if (rowSelect_) label.setRight(Row.right());
  TFont font;
  // A copy, so that the colour and underline set here do not change the control's font.
  font.Assign(UseDCFont ? dc.Font() : Font());
  font.SetColor(static_cast<TColor>(Record.clrText));
  // The hot look overrides the handler's text colour, but not on a selected node, which keeps its
  // selection colours.
  if (IsHot(model_->IndexOf(&Node)) && !selected) {
    font.SetStyle(TFontStyles(font.Style()).Include(fsUnderline));
    font.SetColor(kHotColor);
  }
  dc.Brush().SetStyle(bsSolid);
  dc.Brush().SetColor(static_cast<TColor>(Record.clrTextBk));
  dc.FillRect(ToTRect(label));
  dc.Font().Assign(font);
  // The background is already filled, so the text is drawn with a clear brush and adds only its
  // letters.
  dc.Brush().SetStyle(bsClear);
  dc.TextOut(label.left() + kLabelPadding, label.top() + (label.height() - dc.TextHeight(Node.text_)) / 2, Node.text_);
  if (Record.nmcd.uItemState & CDIS_FOCUS) DrawFocusRect(dc, ToTRect(label));
}
