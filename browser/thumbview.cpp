/*
 * Shows a folder's pictures as child panels in a scrolling grid. The first paint posts a message
 * that starts the scan; from then on a change of folder or order scans again at once. A scan lists
 * the files, replaces the panels, places each by the computed grid and selects the first, while
 * the layout setters only move existing panels. The highlighted set lives in the panels' title
 * colours, and selected_ holds the last item chosen, from which a Shift selection extends.
 * Notification keeps items_ and selected_ in step when a panel is freed elsewhere.
 */
#include "browser/thumbview.h"

#include <algorithm>

#include "platform/graphics/numberhelpers.h"
#include "browser/thumbnail.h"
#include "platform/core/filesearch.h"
#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/messageloop.h"

namespace {

// Posted by the first paint: the folder is scanned once the box shows.
constexpr UINT WM_THUMBVIEWSCAN = WM_USER + 2;

// In this order; .jpeg and .png are left out.
constexpr const char* kPictureMasks[] = {"*.BMP", "*.JPG", "*.WMF", "*.EMF", "*.ico", "*.gif"};

// The room a line takes less what a scroll bar may need.
constexpr int kBarRoom = 20;

}  // namespace

TThumbview::TThumbview(TComponent* AOwner) : TScrollBox(AOwner) {
  SetBounds(Left(), Top(), 600, 480);
  HorzScrollBar().SetTracking(true);
  VertScrollBar().SetTracking(true);
}

TThumbview::~TThumbview() = default;

TThumbNail* TThumbview::Items(int Index) const {
  // Null outside the range lets callers pass a selected_ of -1 directly, as SelectedFile does.
  return Index >= 0 && Index < Count() ? items_[static_cast<size_t>(Index)] : nullptr;
}

void TThumbview::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  auto it = std::find(items_.begin(), items_.end(), AComponent);
  if (it == items_.end()) return;
  const int index = static_cast<int>(it - items_.begin());
  items_.erase(it);
  // With item 5 selected, removing item 2 makes it 4, removing item 5 makes it -1, and removing
  // item 7 changes nothing.
  if (selected_ >= index) selected_ = selected_ == index ? -1 : selected_ - 1;
}

// ------------------------------------------------------------- properties

void TThumbview::SetMaxWidth(int Value) {
  maxWidth_ = std::max(0, Value);
  PlaceItems();
}

void TThumbview::SetMaxHeight(int Value) {
  maxHeight_ = std::max(0, Value);
  PlaceItems();
}

void TThumbview::SetSize(int Value) {
  size_ = std::clamp(Value, 0, 100);
  PlaceItems();
}

void TThumbview::SetScrollMode(Tscrollmode Value) {
  scrollMode_ = Value;
  PlaceItems();
}

void TThumbview::SetAlignView(Tviewtype Value) {
  alignView_ = Value;
  PlaceItems();
}

void TThumbview::SetThumbGap(uint8_t Value) {
  thumbGap_ = Value;
  PlaceItems();
}

void TThumbview::SetDirectory(const std::string& Value) {
  if (Value == directory_) return;
  directory_ = Value;
  // Before the first paint the folder is just remembered, and the scan that follows the paint
  // picks it up. SetSorted works the same way.
  if (painted_) Scan();
}

void TThumbview::SetSorted(bool Value) {
  if (Value == sorted_) return;
  sorted_ = Value;
  if (painted_) Scan();
}

std::string TThumbview::SelectedFile() const {
  const TThumbNail* item = Items(selected_);
  return item ? item->Filename() : std::string();
}

void TThumbview::SetSelectedFile(const std::string& Value) {
  const std::string folder = ExtractFilePath(Value);
  // ExtractFilePath leaves the trailing slash on, so the stored folder is compared with one added.
  if (IncludeTrailingSlash(directory_) != folder) SetDirectory(folder);
  // The folder shows now, painted or not.
  if (!painted_) {
    // Setting the flag here also keeps the first paint from posting a second scan.
    painted_ = true;
    Scan();
  }
  const std::string name = ExtractFileName(Value);
  auto named = [&](bool exact) {
    for (int i = 0; i < Count(); ++i) {
      const std::string itemName = ExtractFileName(items_[static_cast<size_t>(i)]->Filename());
      if (exact ? itemName == name : SameText(itemName, name)) return i;
    }
    return -1;
  };
  // An exact match goes first, so that of "a.jpg" and "A.jpg" the one named is chosen; otherwise
  // the first match ignoring case is taken. Without a match the selection stays as it is.
  const int index = named(true) >= 0 ? named(true) : named(false);
  if (index >= 0) Choose(index, false, false);
}

void TThumbview::SetSelected(int Value) {
  // An index past the end is ignored by Choose; a negative one clears the highlights and the
  // selection.
  if (Value >= 0) {
    Choose(Value, false, false);
    return;
  }
  for (int i = 0; i < Count(); ++i) Highlight(i, false);
  selected_ = -1;
}

// ---------------------------------------------------------------- scanning

// The first paint starts the scan, once the view shows.
void TThumbview::WndProc(TMessage& Message) {
  if (Message.Msg == WM_THUMBVIEWSCAN) {
    Scan();
    return;
  }
  TScrollBox::WndProc(Message);
  // The base class has painted by now, and posting rather than calling lets this message finish
  // before the scan begins. painted_ makes it happen once.
  if (Message.Msg == WM_PAINT && !painted_) {
    painted_ = true;
    PostMessage(Handle(), WM_THUMBVIEWSCAN, 0, 0);
  }
}

std::vector<std::string> TThumbview::FolderPictures() const {
  std::vector<std::string> found;
  if (directory_.empty()) return found;
  const std::string folder = IncludeTrailingSlash(directory_);
  for (const char* mask : kPictureMasks) {
    TSearchRec f;
    if (FindFirst(folder + mask, faAnyFile, f) != 0) continue;
    do {
      // A folder can match a mask by its name, so directories are dropped here along with system
      // files.
      if (!(f.Attr & (faDirectory | faSysFile))) found.push_back(folder + f.Name);
    } while (FindNext(f) == 0);
    FindClose(f);
  }
  // Unsorted, the files stay grouped in the order of the masks. Sorting compares bare names
  // without regard to case, and the stable sort keeps names that compare equal in the order found.
  if (sorted_)
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
      return CompareText(ExtractFileName(a), ExtractFileName(b)) < 0;
    });
  return found;
}

void TThumbview::Scan() {
  // The handlers called below may lead back here; a nested call returns at once instead of
  // deleting the panels being built.
  if (scanning_) return;
  scanning_ = true;
  TScopeExit done{[this] { scanning_ = false; }};
  std::vector<std::string> files = FolderPictures();
  if (files.size() > kMaxItems) files.resize(kMaxItems);
  {
    // The automatic scroll range is off while panels come and go. The inner block ends before
    // OnStopScanning and Choose, so that scrolling to the first item works with the range on
    // again, and the scope exit restores it even when a handler throws.
    DisableAutoRange();
    TScopeExit range{[this] { EnableAutoRange(); }};
    ClearItems();
    // Passes the last index, not the count: 0 for one file and -1 for an empty folder.
    if (OnStartScanning) OnStartScanning(this, static_cast<int>(files.size()) - 1);
    for (size_t i = 0; i < files.size(); ++i) {
      bool stop = false;
      if (OnScanProgress) OnScanProgress(this, static_cast<int>(i), stop);
      // Stopping keeps the panels made so far, and the first of them is still selected.
      if (stop) break;
      AddItem(files[i]);
    }
  }
  if (OnStopScanning) OnStopScanning(this);
  if (!items_.empty()) Choose(0, false, false);
}

void TThumbview::AddItem(const std::string& FileName) {
  // Sized by this box as its owner.
  auto* item = new TThumbNail(this);
  item->SetParent(this);
  item->SetFilename(FileName);
  if (OnGetTitle) {
    // The handler receives the panel's current colour and font and the bare file name, and
    // whatever it leaves in them is applied.
    TColor color = item->TitleColor();
    TFont font;
    font.Assign(item->TitleFont());
    std::string title = ExtractFileName(FileName);
    OnGetTitle(this, FileName, color, font, title);
    item->SetTitleInfo(title, font, color);
  }
  // The panel and the image on it both get the handler, so a click on either reaches it. A handler
  // set on the box later applies to panels made after that.
  item->OnClick = item->Image().OnClick = OnClick;
  item->OnDblClick = item->Image().OnDblClick = OnDblClick;
  items_.push_back(item);
  // The item must be in the list first, as PlaceItem looks it up by index. The grid does not
  // depend on the count, so earlier panels need no move.
  PlaceItem(Count() - 1, Grid());
}

void TThumbview::ClearItems() {
  std::vector<TThumbNail*> items;
  // The list is emptied before the deletes, so the notifications they cause find nothing to erase
  // and the loop walks a vector that does not change.
  items.swap(items_);
  selected_ = -1;
  for (TThumbNail* item : items) delete item;
}

// ------------------------------------------------------------------ layout

TThumbview::TGrid TThumbview::Grid() const {
  // "Along" runs within a line and "across" from line to line, so one calculation serves rows and
  // columns.
  const int along = LinesAreRows() ? ItemWidth() : ItemHeight();
  const int across = LinesAreRows() ? ItemHeight() : ItemWidth();
  const int room = (LinesAreRows() ? Width() : Height()) - kBarRoom;
  TGrid g{};
  // At the default height of 480, columns of 200 high items with a gap of 4 have 460 / 204 = 2 per
  // line. The inner maximum prevents a division by zero when gap and size are both 0; the outer
  // one keeps an item per line in a box too small for it.
  g.perLine = std::max(1, room / std::max(1, thumbGap_ + along));
  g.lineStart = thumbGap_;
  g.linePitch = thumbGap_ + across;
  g.itemStart = thumbGap_;
  g.itemPitch = thumbGap_ + along;
  // Continuing those numbers, centring shifts the start by (460 - 412) / 2 = 24 to 28. Fitting to
  // the screen spreads the spare 60 over three gaps, giving a start of 20 and a pitch of 220.
  if (alignView_ == VTCenter) {
    g.itemStart += std::max(0, room - (g.perLine * g.itemPitch + thumbGap_)) / 2;
  } else if (alignView_ == VTFitToScreen) {
    const int gap = std::max(0, room - g.perLine * along) / (g.perLine + 1);
    g.itemStart = gap;
    g.itemPitch = gap + along;
  }
  return g;
}

int TThumbview::ItemsPerLine() const { return Grid().perLine; }

void TThumbview::PlaceItem(int Index, const TGrid& G) {
  // Item n from 1 lies in line n / per-line rounded up.
  const int line = RoundAwayFromZero(static_cast<long double>(Index + 1) / G.perLine) - 1;
  const int along = G.itemStart + (Index - line * G.perLine) * G.itemPitch;
  const int across = G.lineStart + line * G.linePitch;
  const int x = LinesAreRows() ? along : across, y = LinesAreRows() ? across : along;
  // Where the box scrolled to, so that it shows where it belongs.
  items_[static_cast<size_t>(Index)]->SetBounds(x - HorzScrollBar().Position(), y - VertScrollBar().Position(),
                                                ItemWidth(), ItemHeight());
}

void TThumbview::PlaceItems() {
  if (items_.empty()) return;
  // Keeps the scroll range from following every single move; it is on again once all panels are
  // placed.
  DisableAutoRange();
  TScopeExit range{[this] { EnableAutoRange(); }};
  const TGrid g = Grid();
  for (int i = 0; i < Count(); ++i) PlaceItem(i, g);
}

int TThumbview::ItemAt(int X, int Y) const {
  const TGrid g = Grid();
  const int x = X + HorzScrollBar().Position(), y = Y + VertScrollBar().Position();
  const int along = (LinesAreRows() ? x : y) - g.itemStart, across = (LinesAreRows() ? y : x) - g.lineStart;
  // Negative distances must go before the division, which rounds toward zero and would count them
  // as slot 0. A pitch of 0 would divide by zero.
  if (along < 0 || across < 0 || g.itemPitch <= 0 || g.linePitch <= 0) return -1;
  const int column = along / g.itemPitch, line = across / g.linePitch;
  // In the gaps between the items.
  if (along - column * g.itemPitch >= (LinesAreRows() ? ItemWidth() : ItemHeight())) return -1;
  if (across - line * g.linePitch >= (LinesAreRows() ? ItemHeight() : ItemWidth())) return -1;
  // Spare room behind a line's last slot would otherwise count as the start of the next line.
  if (column >= g.perLine) return -1;
  const int64_t index = int64_t{line} * g.perLine + column;
  return index < Count() ? static_cast<int>(index) : -1;
}

// --------------------------------------------------------------- selection

void TThumbview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TScrollBox::MouseDown(Button, Shift, X, Y);
  // A click beside the items gives -1, which Choose ignores, so the selection stays.
  Choose(ItemAt(X, Y), CtrlDown || Shift.Contains(ssCtrl), ShiftDown || Shift.Contains(ssShift));
}

void TThumbview::Highlight(int Index, bool On) {
  TThumbNail* item = items_[static_cast<size_t>(Index)];
  item->SetTitleColor(On ? clHighlight : clBtnFace);
  item->TitleFont().SetColor(On ? clHighlightText : clWindowText);
}

bool TThumbview::Highlighted(int Index) const {
  // The title colour is the sole record of whether an item is highlighted, so this must test the
  // same colour that Highlight sets.
  return items_[static_cast<size_t>(Index)]->TitleColor() == clHighlight;
}

void TThumbview::Choose(int Index, bool Ctrl, bool Shift) {
  if (Index < 0 || Index >= Count()) return;
  // Ctrl wins when both keys are held and toggles this one item, leaving the others alone.
  if (Ctrl) {
    Highlight(Index, !Highlighted(Index));
  } else if (Shift && selected_ >= 0) {
    // Works in both directions, so from 5 to 2 it lights 2 to 5, and it adds to what is already
    // highlighted. With nothing selected yet, Shift acts as a plain click.
    for (int i = std::min(selected_, Index); i <= std::max(selected_, Index); ++i) Highlight(i, true);
  } else {
    for (int i = 0; i < Count(); ++i) Highlight(i, i == Index);
    if (AutoScrolling) ScrollInView(items_[static_cast<size_t>(Index)]);
  }
  // Moves in all three cases, so the next Shift click extends from the item chosen last.
  selected_ = Index;
}
