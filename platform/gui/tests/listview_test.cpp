/*
 * Drives the list view through live Qt widgets. A test fills the List fixture, shows its control
 * with viewtest::Shown, acts on it by calls or by mouse and key events, then checks rectangles,
 * logged events or pixels of the client area. DisplayRect ties these together: it says where an
 * item is, so the same rectangle serves for aiming the mouse and for counting colours. TProbeList
 * puts a callback in front of the control's window procedure, through which tests see header
 * notifications or paint header items. Handlers are set before the step that fires them.
 */
#include "platform/gui/controls/listview.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/tests/viewtestutil.h"

namespace {

using controltest::PumpUntil;

// Records the messages the list gets, for header notifications and drawing.
class TProbeList : public TCustomListView {
public:
  using TCustomListView::TCustomListView;
  // Gets the message by reference ahead of the control, so it may read or change it. It is empty
  // unless a test sets it, hence the check in WndProc.
  std::function<void(TMessage&)> Before;

protected:
  // The base call is unconditional: an early return inside Before leaves only the callback, and
  // the control still handles the message.
  void WndProc(TMessage& Message) override {
    if (Before) Before(Message);
    TCustomListView::WndProc(Message);
  }
};

// owner stands before list because members are initialised in order of declaration and the list
// takes the owner's address. Nothing here deletes the list; it is handed to owner on creation.
struct List {
  TComponent owner{nullptr};
  TProbeList* list = new TProbeList(&owner);

  // Sub fills the columns after the first. With columns Name and Size, Add("first", {"12 KB"})
  // puts "first" under Name and "12 KB" under Size.
  TListItem* Add(const std::string& Caption, std::vector<std::string> Sub = {}) {
    TListItem* item = list->Items().Add();
    item->SetCaption(Caption);
    for (const std::string& s : Sub) item->SubItems().Add(s);
    return item;
  }
  // Widths are in pixels and add up from the left: 120 and 80 put the first divider at x = 120 and
  // the end of the second column at 200. Tests aim the mouse by these sums.
  void Columns(std::initializer_list<std::pair<const char*, int>> Columns) {
    for (const auto& [caption, width] : Columns) {
      TListColumn* column = list->Columns().Add();
      column->SetCaption(caption);
      column->SetWidth(width);
    }
  }
  // Reads the items in their current index order, so after a sort the result shows the new order.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items()[i]->Caption());
    return out;
  }
};

// TRect's right and bottom edges lie outside the rectangle, so width and height are passed on.
// QRect built from two corner points would count the second corner as inside and come out one
// pixel larger each way.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// One control goes through the four styles without being refilled, so items and selection have to
// survive each switch. Thirty items are more than one column of a 150-pixel-high window holds,
// which the last check needs.
TEST(ListView, EveryStyleShowsTheSameItemsAndSelection) {
  List l;
  for (int i = 0; i < 30; ++i) l.Add("item " + std::to_string(i));
  l.Columns({{"Name", 120}});
  viewtest::Shown shown(*l.list, 300, 150);
  l.list->SetSelected(l.list->Items()[3]);

  // Both directions are compared for equality, so a second item placed diagonally fails too: the
  // icon styles want it right on the same row, list and report below at the same left edge.
  struct Case {
    TViewStyle style;
    bool secondRightOfFirst, secondBelowFirst;
  } cases[] = {{vsIcon, true, false}, {vsSmallIcon, true, false}, {vsList, false, true}, {vsReport, false, true}};
  for (const Case& c : cases) {
    l.list->SetViewStyle(c.style);
    // Runs the event loop for a moment, so that layout put off by the style change is done before
    // positions are read.
    controltest::PumpFor(10);
    const TRect first = l.list->Items()[0]->DisplayRect(drBounds), second = l.list->Items()[1]->DisplayRect(drBounds);
    EXPECT_EQ(second.Left > first.Left, c.secondRightOfFirst) << c.style;
    EXPECT_EQ(second.Top > first.Top, c.secondBelowFirst) << c.style;
    // Hit testing two pixels inside the label stays clear of the border shared with a neighbour.
    const TRect label = l.list->Items()[1]->DisplayRect(drLabel);
    EXPECT_EQ(l.list->GetItemAt(label.Left + 2, label.Top + 2), l.list->Items()[1]) << c.style;
    EXPECT_EQ(l.list->Selected(), l.list->Items()[3]) << c.style;
  }
  // A list flows down, then on in a new column to the right.
  l.list->SetViewStyle(vsList);
  controltest::PumpFor(10);
  const TRect last = l.list->Items()[29]->DisplayRect(drBounds);
  EXPECT_GT(last.Left, l.list->Items()[0]->DisplayRect(drBounds).Left);
}

TEST(ListView, SelectionEventsAndMultipleSelection) {
  List l;
  for (const char* c : {"a", "b", "c", "d"}) l.Add(c);
  std::vector<std::string> log;
  // Writes "+b" when b becomes selected and "-b" when it stops being so, which keeps the order of
  // the events in one list.
  l.list->OnSelectItem = [&](TObject*, TListItem* Item, bool Selected) {
    log.push_back((Selected ? "+" : "-") + Item->Caption());
  };
  l.list->SetViewStyle(vsReport);
  l.Columns({{"Name", 100}});
  viewtest::Shown shown(*l.list);
  // Drops whatever filling and showing the control logged, so the comparison below sees just the
  // two changes made next.
  log.clear();
  l.list->SetSelected(l.list->Items()[1]);
  l.list->Items()[2]->SetSelected(true);  // one at a time without MultiSelect
  // Selecting c while b holds the single selection reports the loss of b before the gain of c.
  EXPECT_EQ(log, (std::vector<std::string>{"+b", "-b", "+c"}));
  EXPECT_EQ(l.list->SelCount(), 1);

  // Item c is still selected here, so adding a makes two. Selected() then gives the first in index
  // order, item 0, and GetNextSelected goes on from there to item 2.
  l.list->SetMultiSelect(true);
  l.list->Items()[0]->SetSelected(true);
  EXPECT_EQ(l.list->SelCount(), 2);
  EXPECT_EQ(l.list->Selected(), l.list->Items()[0]);
  EXPECT_EQ(l.list->GetNextSelected(l.list->Items()[0]), l.list->Items()[2]);

  // A click selects the item under it alone; a right click keeps a selection it falls in.
  QAbstractItemView* view = viewtest::ViewOf(*l.list);
  const TRect d = l.list->Items()[3]->DisplayRect(drLabel);
  // DisplayRect counts from the view's corner, while mouse events go to the viewport, which starts
  // below the header. Without the mapping the press would land too low by the header's height.
  const QPoint onD = view->viewport()->mapFrom(view, QPoint(d.Left + 2, d.Top + 2));
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, onD, Qt::LeftButton, Qt::LeftButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, onD, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(l.list->SelCount(), 1);
  EXPECT_EQ(l.list->ItemFocused(), l.list->Items()[3]);
  controltest::Host::Pause();
  // Adds b to the selection that d already has; the right click then falls on d, one of the two,
  // and both stay.
  l.list->Items()[1]->SetSelected(true);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, onD, Qt::RightButton, Qt::RightButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, onD, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(l.list->SelCount(), 2);
  // A press on no item, with either button, deselects everything.
  const QPoint empty(5, view->viewport()->height() - 5);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, empty, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(l.list->SelCount(), 0);
}

TEST(ListView, ReportColumnsHeaderClicksAndDividerDrags) {
  List l;
  l.list->SetViewStyle(vsReport);
  l.Columns({{"Name", 120}, {"Size", 80}});
  l.list->Columns()[1]->SetAlignment(taRightJustify);
  l.Add("first", {"12 KB"});
  std::vector<int> clicked, codes;
  l.list->OnColumnClick = [&](TObject*, TListColumn* Column) { clicked.push_back(Column->Index()); };
  // A WM_NOTIFY message carries a pointer whose target begins with an NMHDR, so the code can be
  // read without knowing the full structure.
  l.list->Before = [&](TMessage& m) {
    if (m.Msg == WM_NOTIFY) codes.push_back(reinterpret_cast<NMHDR*>(m.LParam)->code);
  };
  viewtest::Shown shown(*l.list);

  const QImage image = viewtest::ClientPixels(*l.list);
  const TRect row = l.list->Items()[0]->DisplayRect(drBounds);
  // The size sits at the right of its column, the name at the left of its own.
  EXPECT_GT(viewtest::CountNear(image, QRect(120 + 40, row.Top, 40, row.Height()), clWindowText), 10);
  // The Size column spans x = 120 to 200. Right-aligned text has to show in 160 to 200 and leave
  // 120 to 150 bare.
  EXPECT_EQ(viewtest::CountNear(image, QRect(120, row.Top, 30, row.Height()), clWindowText), 0);
  EXPECT_GT(viewtest::CountNear(image, QRect(0, row.Top, 40, row.Height()), clWindowText), 10);

  auto* header = l.list->Widget()->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  // x = 150 is inside the second column and 30 pixels from the divider, so the press counts as a
  // click on column 1.
  const QPoint onSize(150, header->height() / 2);
  shown.host.Mouse(*header->viewport(), QEvent::MouseButtonPress, onSize, Qt::LeftButton, Qt::LeftButton);
  shown.host.Mouse(*header->viewport(), QEvent::MouseButtonRelease, onSize, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicked, std::vector<int>{1});

  // Forgets the notifications of showing and clicking, so that codes.front() is the first one of
  // the drag.
  codes.clear();
  controltest::Host::Pause();
  // x = 119 is the last pixel of the first column, within reach of the divider. Moving it 30
  // pixels makes the width 120 + 30 = 150.
  const QPoint divider(119, header->height() / 2);
  shown.host.Mouse(*header->viewport(), QEvent::MouseButtonPress, divider, Qt::LeftButton, Qt::LeftButton);
  // A move has no button of its own, but the held left button must be in the button state, or the
  // header would see mere hovering.
  shown.host.Mouse(*header->viewport(), QEvent::MouseMove, divider + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
  shown.host.Mouse(*header->viewport(), QEvent::MouseButtonRelease, divider + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
  // An assertion, since the lines below index into codes. More than three are allowed because a
  // drag may report several changes between its begin and end.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), HDN_BEGINTRACK);
  EXPECT_EQ(codes[1], HDN_ITEMCHANGED);
  EXPECT_EQ(codes.back(), HDN_ENDTRACK);
  EXPECT_EQ(l.list->Columns()[0]->Width(), 150);
  EXPECT_EQ(clicked.size(), 1u) << "a divider drag is no click";
}

TEST(ListView, OwnerDrawnHeaderItemsAreDrawnByTheList) {
  List l;
  l.list->SetViewStyle(vsReport);
  l.Columns({{"Name", 100}, {"Type", 100}});
  std::vector<UINT> drawn;
  l.list->Before = [&](TMessage& m) {
    if (m.Msg != WM_DRAWITEM) return;
    // The structure names the header item in itemID, here the column index, and brings the canvas
    // to paint on in hDC.
    auto& draw = *reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
    EXPECT_EQ(draw.CtlType, UINT{ODT_HEADER});
    drawn.push_back(draw.itemID);
    draw.hDC->Brush().SetColor(clLime);
    draw.hDC->FillRect(draw.rcItem);
  };
  EXPECT_EQ(l.list->HeaderItemFormat(1), HDF_STRING | HDF_LEFT);
  // Marks column 1 alone as owner-drawn. Column 0 keeps its default format and must not get a lime
  // pixel.
  l.list->SetHeaderItemFormat(1, HDF_OWNERDRAW);
  viewtest::Shown shown(*l.list);
  const QImage image = viewtest::ClientPixels(*l.list);
  const TRect item = l.list->HeaderItemRect(1);
  // Equality with the full area shows that no default text or border was painted over the
  // callback's fill.
  EXPECT_EQ(viewtest::CountColor(image, ToQRect(item), clLime), item.Width() * item.Height());
  EXPECT_EQ(viewtest::CountColor(image, ToQRect(l.list->HeaderItemRect(0)), clLime), 0);
  // The header may be painted more than once, so the last entry is checked and not the number of
  // them.
  EXPECT_EQ(drawn.back(), 1u);
  l.list->Columns()[1]->SetCaption("Kind");
  EXPECT_EQ(l.list->HeaderItemFormat(1), HDF_STRING | HDF_LEFT) << "changing a column sets its format anew";
}

TEST(ListView, SortingByCompareKeepsTheSelection) {
  List l;
  for (const char* c : {"b", "C", "a"}) l.Add(c);
  viewtest::Shown shown(*l.list);
  l.list->SetSelected(l.list->Items()[1]);
  l.list->AlphaSort();
  // AlphaSort ignores case: by byte values "C" would come first.
  EXPECT_EQ(l.Captions(), (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(l.list->Selected()->Caption(), "C");
  // Comparing y with x sorts downwards, here by byte values: b is 98, a is 97 and C is 67.
  l.list->CustomSort([](TListItem* x, TListItem* y, LPARAM) { return y->Caption().compare(x->Caption()); }, 0);
  EXPECT_EQ(l.Captions(), (std::vector<std::string>{"b", "a", "C"}));
  EXPECT_EQ(l.list->Items()[2]->Index(), 2);
}

TEST(ListView, CustomDrawColoursOneItemAndSkipsAnother) {
  List l;
  l.list->SetViewStyle(vsReport);
  l.Columns({{"Name", 150}});
  for (int i = 0; i < 4; ++i) l.Add("Item text " + std::to_string(i));
  l.list->OnCustomDrawItem = [&](TCustomListView* Sender, TListItem* Item, TCustomDrawState, bool& DefaultDraw) {
    // The colour is set for item 1 alone, and row 3, drawn by the same canvas, must be back in the
    // normal text colour.
    if (Item->Index() == 1) Sender->Canvas().Font().SetColor(clRed);
    if (Item->Index() == 2) DefaultDraw = false;
  };
  viewtest::Shown shown(*l.list);
  const QImage image = viewtest::ClientPixels(*l.list);
  auto row = [&](int i) { return ToQRect(l.list->Items()[i]->DisplayRect(drBounds)); };
  EXPECT_GT(viewtest::CountNear(image, row(1), clRed), 20);
  EXPECT_EQ(viewtest::CountNear(image, row(3), clRed), 0);
  EXPECT_GT(viewtest::CountNear(image, row(3), clWindowText), 20);
  // With DefaultDraw false nothing is painted for the item, so the whole row is background.
  EXPECT_EQ(viewtest::CountColor(image, row(2), clWindow), row(2).width() * row(2).height());
}

TEST(ListView, ImagesWithOverlaysAndGhostedItems) {
  List l;
  TImageList images(&l.owner);
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  // Room for two 16x16 images: image 0 is solid blue, image 1 white with an 8x8 lime square at its
  // lower left. White is the mask colour, so image 1 is transparent around the square.
  strip.SetSize(32, 16);
  strip.Canvas().Brush().SetColor(clWhite);
  strip.Canvas().FillRect(TRect{0, 0, 32, 16});
  strip.Canvas().Brush().SetColor(clBlue);
  strip.Canvas().FillRect(TRect{0, 0, 16, 16});
  strip.Canvas().Brush().SetColor(clLime);
  strip.Canvas().FillRect(TRect{16, 8, 24, 16});  // overlay: a corner mark
  images.AddMasked(strip, clWhite);
  // Registers image 1 as overlay 0. SetOverlayIndex below takes this overlay number and not the
  // image index; number 4 is refused.
  ASSERT_TRUE(images.Overlay(1, 0));
  EXPECT_FALSE(images.Overlay(1, 4));
  l.list->SetSmallImages(&images);
  l.list->SetViewStyle(vsSmallIcon);
  TListItem* plain = l.Add("plain");
  TListItem* marked = l.Add("marked");
  TListItem* cut = l.Add("cut");
  for (TListItem* item : {plain, marked, cut}) item->SetImageIndex(0);
  marked->SetOverlayIndex(0);
  cut->SetCut(true);
  viewtest::Shown shown(*l.list);
  const QImage image = viewtest::ClientPixels(*l.list);
  auto icon = [&](TListItem* item) { return ToQRect(item->DisplayRect(drIcon)); };
  EXPECT_EQ(viewtest::CountColor(image, icon(plain), clBlue), 256);
  EXPECT_EQ(viewtest::CountColor(image, icon(marked), clLime), 64);
  // The mark covers 8 x 8 = 64 pixels of the blue image, which leaves 192.
  EXPECT_EQ(viewtest::CountColor(image, icon(marked), clBlue), 256 - 64);
  EXPECT_EQ(viewtest::CountColor(image, icon(cut), clBlue), 0) << "ghosted";
  // A cut item is blended halfway with the white background: blue (0, 0, 255) becomes about (127,
  // 127, 255). The tolerance of 2 allows for rounding.
  EXPECT_EQ(viewtest::CountNear(image, icon(cut), RGB(127, 127, 255), 2), 256);
}

TEST(ListView, CaptionEditingAndDeletion) {
  List l;
  TListItem* a = l.Add("a");
  l.Add("b");
  // The handler gets the typed text by reference before it is stored, so "renamed" ends up as
  // "renamed!".
  l.list->OnEdited = [](TObject*, TListItem*, std::string& S) { S += "!"; };
  std::vector<std::string> deleted;
  l.list->OnDeletion = [&](TObject*, TListItem* Item) { deleted.push_back(Item->Caption()); };
  viewtest::Shown shown(*l.list);
  ASSERT_TRUE(a->EditCaption());
  // The in-place editor is reached as the widget with the keyboard focus, which also proves that
  // editing put the focus there.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  editor->setText("renamed");
  viewtest::Key(editor, Qt::Key_Return);
  // The edit may end in a later turn of the event loop, so the caption is read after editing is
  // over.
  PumpUntil([&] { return !l.list->IsEditing(); });
  EXPECT_EQ(a->Caption(), "renamed!");

  // The item is still readable while OnDeletion runs, which is how its caption gets into the list.
  // After this line a must not be used.
  l.list->Items().Delete(0);
  EXPECT_EQ(deleted, std::vector<std::string>{"renamed!"});
  l.list->Items().Clear();
  EXPECT_EQ(deleted, (std::vector<std::string>{"renamed!", "b"}));
  EXPECT_EQ(l.list->Items().Count(), 0);
  EXPECT_THROW(l.list->Items().Item(0), EListError);
}

}  // namespace
