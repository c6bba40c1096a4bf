/*
 * Checks custom drawing, the sort arrow in the header and the context menus of the shell tree and
 * list base controls. The drawing wrapper is first tried alone on a hand-filled notification
 * record; after that, handlers on real controls use it and the result is judged by counting pixels
 * in a rendered image. Header tests compare the arrow's pixels with a position worked out from the
 * column and its text, and drag a divider with mouse events. Menu tests record each popup through
 * a hook instead of opening it, and compare mouse and keyboard requests. Controls are set up
 * before they are shown, and positions are read after that.
 */
#include "shellctl/sctreelist.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <string>
#include <vector>

#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/qtstring.h"

namespace {

// The using-declarations bring the constructors and the two drawing events within reach of the
// tests.
class TTestTree : public TScCustomTreeView {
public:
  using TScCustomTreeView::TScCustomTreeView;
  using TScCustomTreeView::OnScCustomDraw;
  using TScCustomTreeView::OnScCustomDrawEx;
};

// The same opening-up for the list.
class TTestList : public TScCustomListView {
public:
  using TScCustomListView::TScCustomListView;
  using TScCustomListView::OnScCustomDraw;
  using TScCustomListView::OnScCustomDrawEx;
};

// Built from position and size, because a QRect made from two corner points would count the right
// and bottom edges as inside. {0, 4, 10, 13} becomes 10 by 9.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// ------------------------------------------------------------- the wrapper

TEST(ScCustomDraw, ApplyAnswersForWhatTheHandlersChanged) {
  // The image only gives the device context something to draw on; its pixels are not looked at.
  QImage pixels(8, 8, QImage::Format_RGB32);
  TImageDC dc(&pixels);
  TFont controlFont;
  controlFont.SetName("Sans");
  enum Change { None, FontRed, FontSame, BrushYellow, Skip };
  // One row gives the stage, the kind passed to the wrapper, what the handler changes, the
  // expected answer, and the colours expected in the record and the canvas. Before the whole
  // control is painted, kind 1 asks for item notifications and kind 0 does not. Before an item is
  // painted, a changed text colour is answered with CDRF_NEWFONT, but a changed background alone
  // is not.
  struct Case {
    uint32_t stage;
    uint8_t kind;
    Change change;
    LRESULT answer;
    TColor text, back, dcFont;
  } cases[] = {
      {CDDS_PREPAINT, 1, None, CDRF_NOTIFYITEMDRAW, clBlack, clWhite, clBlack},
      {CDDS_PREPAINT, 0, None, CDRF_DODEFAULT, clBlack, clWhite, clBlack},
      {CDDS_ITEMPREPAINT, 1, Skip, CDRF_SKIPDEFAULT, clBlack, clWhite, clBlack},
      {CDDS_ITEMPREPAINT, 0, FontRed, CDRF_NEWFONT, clRed, clWhite, clRed},
      {CDDS_ITEMPREPAINT, 1, FontSame, CDRF_DODEFAULT, clBlack, clWhite, clBlack},
      {CDDS_ITEMPREPAINT, 1, BrushYellow, CDRF_DODEFAULT, clBlack, clYellow, clBlack},
      {CDDS_ITEMPOSTPAINT, 1, FontRed, CDRF_DODEFAULT, clBlack, clWhite, clRed},
  };
  for (const Case& c : cases) {
    // Reset for each case, since a case that turns the font red leaves the shared canvas red.
    dc.Canvas().Font().Assign(controlFont);
    dc.Canvas().Font().SetColor(clBlack);
    dc.Canvas().Brush().SetColor(clWhite);
    NMLVCUSTOMDRAW record;  // the colours sit where the tree's record has them
    record.nmcd.dwDrawStage = c.stage;
    record.nmcd.hdc = dc.Handle();
    record.clrText = ColorToRGB(clBlack);
    record.clrTextBk = ColorToRGB(clWhite);
    // None of the expected answers is -1, so an answer that Apply fails to write is noticed.
    LRESULT answer = -1;
    TScCustomDraw draw(controlFont, &record.nmcd, &answer, c.kind);
    EXPECT_EQ(draw.Font().Color(), clBlack) << "the text colour of the device context";
    EXPECT_EQ(draw.Brush().Color(), clWhite);
    EXPECT_FALSE(draw.FontChanged());
    switch (c.change) {
      case FontRed: draw.Font().SetColor(clRed); break;
      // Setting the colour it already has must not count as a change: the expected answer is
      // CDRF_DODEFAULT and not CDRF_NEWFONT.
      case FontSame: draw.Font().SetColor(clBlack); break;
      case BrushYellow: draw.Brush().SetColor(clYellow); break;
      case Skip: draw.SetSkipDefault(true); break;
      case None: break;
    }
    // Up to here the record and the answer are untouched; Apply writes the handler's changes out.
    draw.Apply();
    EXPECT_EQ(answer, c.answer) << c.stage << " " << int(c.change);
    EXPECT_EQ(record.clrText, ColorToRGB(c.text)) << c.stage << " " << int(c.change);
    EXPECT_EQ(record.clrTextBk, ColorToRGB(c.back)) << c.stage << " " << int(c.change);
    // The font goes back to the device context only before an item is painted. In the post-paint
    // row the handler sets red, yet the canvas must still be black.
    EXPECT_EQ(dc.Canvas().Font().Color(), c.stage == CDDS_ITEMPREPAINT ? c.dcFont : clBlack);
  }
  NMCUSTOMDRAW other;
  // The stage is given as a small number in place of the CDDS flags: 2 after the whole control, 5
  // after an item, and 0 for the erase stage.
  for (auto [stage, expected] : {std::pair{CDDS_POSTPAINT, 2}, {CDDS_PREERASE, 0}, {CDDS_ITEMPOSTPAINT, 5}}) {
    other.dwDrawStage = stage;
    EXPECT_EQ(TScCustomDraw::DrawStageOf(other), expected);
  }
}

// ---------------------------------------------------------------- drawing

TEST(ScTreeList, CustomDrawHandlersColourOneRowAndSkipAnother) {
  TComponent owner(nullptr);
  auto* list = new TTestList(&owner);
  list->SetViewStyle(vsReport);
  list->Columns().Add()->SetWidth(150);
  for (int i = 0; i < 5; ++i) list->Items().Add()->SetCaption("Row text " + std::to_string(i));
  std::vector<int> stages;
  // This handler also hears the stage of the whole control, so it records the stage and does not
  // touch the item.
  list->OnScCustomDrawEx = [&](TObject*, TScCustomDraw* CD, TListItem*) { stages.push_back(CD->GetDrawStage()); };
  // Uses Item without a null check, so it relies on being called for rows only.
  list->OnScCustomDraw = [&](TObject*, TScCustomDraw* CD, TListItem* Item) {
    if (Item->Index() == 2) CD->Font().SetColor(clRed);
    if (Item->Index() == 3) CD->SetSkipDefault(true);
  };
  viewtest::Shown shown(*list);
  const QImage image = viewtest::ClientPixels(*list);
  // The row's rectangle is asked for at each call, after the list has been shown and laid out.
  auto row = [&](int i) { return ToQRect(list->Items()[i]->DisplayRect(drBounds)); };
  // The edges of letters blend into the background, so text is looked for by near colours and a
  // minimum count. A plain fill can be counted exactly.
  EXPECT_GT(viewtest::CountNear(image, row(2), clRed), 20);
  // Row 1 comes before the red row and row 4 after the skipped one, so a colour or a skip that
  // leaked into a neighbour would show up here.
  for (int i : {1, 4}) {
    EXPECT_EQ(viewtest::CountNear(image, row(i), clRed), 0) << i;
    EXPECT_GT(viewtest::CountNear(image, row(i), clWindowText), 20) << i;
  }
  // A skipped row keeps nothing but the window colour: the count must equal its full area.
  EXPECT_EQ(viewtest::CountColor(image, row(3), clWindow), row(3).width() * row(3).height());
  ASSERT_FALSE(stages.empty());
  // Painting starts with the stage of the whole control, 1; stage 4, before an item, follows
  // somewhere later.
  EXPECT_EQ(stages.front(), 1);
  EXPECT_NE(std::find(stages.begin(), stages.end(), 4), stages.end());

  // The class library's own event, once assigned, takes the drawing over.
  stages.clear();
  // A handler that does nothing is enough: being assigned is what silences both wrapper events,
  // although they are still set.
  list->OnCustomDrawItem = [](TCustomListView*, TListItem*, TCustomDrawState, bool&) {};
  const QImage plain = viewtest::ClientPixels(*list);
  EXPECT_TRUE(stages.empty());
  EXPECT_EQ(viewtest::CountNear(plain, row(2), clRed), 0);
}

TEST(ScTreeList, TreeWrapperColoursItsNode) {
  TComponent owner(nullptr);
  auto* tree = new TTestTree(&owner);
  TTreeNode* red = nullptr;
  for (int i = 0; i < 3; ++i) {
    TTreeNode* node = tree->Items().AddChild(nullptr, "Node text " + std::to_string(i));
    if (i == 2) red = node;
  }
  tree->OnScCustomDraw = [&](TObject*, TScCustomDraw* CD, TTreeNode* Node) {
    if (Node == red) {
      CD->Font().SetColor(clRed);
      CD->Brush().SetColor(clYellow);
    }
  };
  viewtest::Shown shown(*tree);
  const QImage image = viewtest::ClientPixels(*tree);
  // The coloured node is measured within its label only, the plain one below over its whole row,
  // so that stray red anywhere beside it would fail.
  EXPECT_GT(viewtest::CountNear(image, ToQRect(red->DisplayRect(true)), clRed), 20);
  EXPECT_GT(viewtest::CountColor(image, ToQRect(red->DisplayRect(true)), clYellow), 50);
  EXPECT_EQ(viewtest::CountNear(image, ToQRect(tree->Items()[1]->DisplayRect(false)), clRed), 0);
}

// ------------------------------------------------------------------ header

TEST(ScTreeList, ArrowRectTakesItsSizeFromTheMiddleLine) {
  // The middle line is (2 + 18) / 2 = 10 and the arrow comes out 10 wide and 9 high. In the second
  // case it is (2 + 22) / 2 = 12, giving 12 by 11. The arrow starts at the left edge, and the
  // width of the rectangle plays no part.
  EXPECT_EQ(ArrowRect(TRect{0, 2, 100, 18}), (TRect{0, 4, 10, 13}));
  EXPECT_EQ(ArrowRect(TRect{30, 2, 60, 22}), (TRect{30, 5, 42, 16}));
}

// A report list with two captioned columns, each 120 wide. The owner is declared before the list
// because members are initialised in that order and the list is created with the owner's address;
// the owner also frees it.
struct HeaderFixture {
  TComponent owner{nullptr};
  TTestList* list = new TTestList(&owner);
  HeaderFixture() {
    list->SetViewStyle(vsReport);
    for (const char* caption : {"Name", "Size"}) {
      TListColumn* column = list->Columns().Add();
      column->SetCaption(caption);
      column->SetWidth(120);
    }
    list->Items().Add()->SetCaption("file");
  }
  // The caption rectangle of a header item, as the list draws it.
  TRect Caption(int Column) {
    const TRect item = list->HeaderItemRect(Column);
    // An item from 120 to 240 has its caption from 126 to 234.
    return TRect{item.Left + 6, item.Top + 2, item.Right - 6, item.Bottom - 2};
  }
  int TextWidth(const std::string& Text) {
    // Measured with the list's own font, so the expected arrow position holds whatever font the
    // machine provides.
    return QFontMetrics(QtFont(list->Font().Data())).horizontalAdvance(ToQString(Text));
  }
};

TEST(ScTreeList, SortArrowSitsWhereTheDisplayModeSays) {
  enum Where { NoArrow, RightOfText, AtLeft, AtRight };
  // One row gives the settings of the sorted column and the place where its arrow is expected.
  // Right-aligned text leaves no room after it, so the arrow then goes to the right edge even in
  // the mode that puts it beside the text. A column 15 wide has a caption of only 15 - 12 = 3
  // pixels and gets no arrow.
  struct Case {
    TScLvHeaderSortDisplayMode mode;
    TAlignment alignment;
    int width;
    bool ascending;
    Where where;
  } cases[] = {
      {ptlvRightOfText, taLeftJustify, 120, true, RightOfText},
      {ptlvRightOfText, taLeftJustify, 120, false, RightOfText},
      {ptlvRightOfText, taRightJustify, 120, true, AtRight},
      {ptlvRightAlign, taLeftJustify, 120, true, AtRight},
      {ptlvLeftAlign, taLeftJustify, 120, true, AtLeft},
      {ptlvLeftAlign, taLeftJustify, 15, true, NoArrow},
      {ptlvRightOfText, taLeftJustify, 20, true, NoArrow},  // not more than twice the arrow's width
      {ptlvNone, taLeftJustify, 120, true, NoArrow},
  };
  for (const Case& c : cases) {
    // A new list for each case, so no width, mode or sort order carries over.
    HeaderFixture f;
    f.list->Columns()[1]->SetAlignment(c.alignment);
    f.list->Columns()[1]->SetWidth(c.width);
    f.list->SetHeaderSortDisplayMode(c.mode);
    f.list->SetSortColumn(1);
    f.list->SetSortAscending(c.ascending);
    viewtest::Shown shown(*f.list);
    const QImage image = viewtest::ClientPixels(*f.list);
    const TRect caption = f.Caption(1);
    const TRect arrow = ArrowRect(caption);
    // The left edge is the starting point and also the answer for AtLeft. Beside the text the
    // arrow keeps 5 pixels from the caption's last letter, and at the right 5 pixels from the
    // caption's end.
    int left = caption.Left;
    if (c.where == RightOfText) left = caption.Left + f.TextWidth("Size") + 5;
    if (c.where == AtRight) left = caption.Right - 5 - arrow.Width();
    // Rounds to an odd height, so that the arrow has a single middle row: 9 stays (9 - 1) | 1 = 9,
    // and 10 also gives 9. The box is one pixel wider than high, here 10 by 9.
    const int h = (arrow.Height() - 1) | 1;
    const QRect box(left, arrow.Top, h + 1, h);
    const TRect inside = f.list->HeaderItemRect(1);
    // Two pixels are left off on each side so that the item's border is not counted as part of an
    // arrow.
    const QRect within(inside.Left + 2, inside.Top + 2, inside.Width() - 4, inside.Height() - 4);
    const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.width) + "/" + std::to_string(c.ascending);
    if (c.where == NoArrow) {
      EXPECT_EQ(viewtest::CountColor(image, within, clBtnShadow), 0) << name;
      continue;
    }
    // Up: the bottom-left corner in shadow, the rest of the bottom edge in
    // highlight; down: the whole top edge in shadow.
    if (c.ascending) {
      EXPECT_EQ(viewtest::CountColor(image, QRect(box.left(), box.bottom(), 1, 1), clBtnShadow), 1) << name;
      // bottom() of a QRect is the last row inside it, so this strip one pixel high still lies in
      // the box.
      const QRect bottom(box.left() + 1, box.bottom(), box.width() - 1, 1);
      EXPECT_EQ(viewtest::CountColor(image, bottom, clBtnHighlight), bottom.width()) << name;
    } else {
      const QRect top(box.left(), box.top(), box.width(), 1);
      EXPECT_EQ(viewtest::CountColor(image, top, clBtnShadow), top.width()) << name;
    }
    EXPECT_GT(viewtest::CountColor(image, box, clBtnHighlight), 3) << name;
    EXPECT_EQ(viewtest::CountColor(image, within, clBtnShadow), viewtest::CountColor(image, box, clBtnShadow))
        << name << ": shadow pixels only in the arrow";
  }
}

TEST(ScTreeList, HeaderFormatsFollowTheModeAndSurviveColumnChanges) {
  HeaderFixture f;
  f.list->Columns()[1]->SetAlignment(taRightJustify);
  viewtest::Shown shown(*f.list);
  EXPECT_EQ(f.list->HeaderItemFormat(0), HDF_OWNERDRAW | HDF_LEFT);
  EXPECT_EQ(f.list->HeaderItemFormat(1), HDF_OWNERDRAW | HDF_RIGHT);
  // Without an arrow the header can draw the plain text itself, so the owner-draw flag goes while
  // the alignment stays.
  f.list->SetHeaderSortDisplayMode(ptlvNone);
  EXPECT_EQ(f.list->HeaderItemFormat(1), HDF_STRING | HDF_RIGHT);
  f.list->SetHeaderSortDisplayMode(ptlvLeftAlign);
  // A changed caption and an added column both touch the header's items, which must come out
  // owner-drawn again.
  f.list->Columns()[0]->SetCaption("File name");
  f.list->Columns().Add()->SetCaption("Type");
  EXPECT_EQ(f.list->HeaderItemFormat(0), HDF_OWNERDRAW | HDF_LEFT) << "drawn by the list again after the change";
  EXPECT_EQ(f.list->HeaderItemFormat(2), HDF_OWNERDRAW | HDF_LEFT);
}

TEST(ScTreeList, ADividerDragEndsWithinTheColumnsLimits) {
  HeaderFixture f;
  f.list->Columns()[0]->SetMinWidth(60);
  f.list->Columns()[0]->SetMaxWidth(150);
  viewtest::Shown shown(*f.list);
  auto* header = f.list->Widget()->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  // Each pair is where the drag ends and the width it must give. The press is one pixel inside the
  // divider, so the width follows as the end point plus one: 100 gives 101, while 21 is raised to
  // the minimum 60 and 211 cut to the maximum 150.
  for (auto [to, expected] : {std::pair{20, 60}, {210, 150}, {100, 101}}) {  // the press was a pixel inside
    // Read again on each pass, because the drag before it has moved the divider.
    const int from = f.list->Columns()[0]->Width() - 1, y = header->height() / 2;
    controltest::Host::Pause();
    shown.host.Mouse(*header->viewport(), QEvent::MouseButtonPress, QPoint(from, y), Qt::LeftButton, Qt::LeftButton);
    // For a move Qt expects no button as the cause and the held button in the state.
    shown.host.Mouse(*header->viewport(), QEvent::MouseMove, QPoint(to, y), Qt::NoButton, Qt::LeftButton);
    shown.host.Mouse(*header->viewport(), QEvent::MouseButtonRelease, QPoint(to, y), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.list->Columns()[0]->Width(), expected) << to;
    // The column and the visible header section must agree, or the limit would hold in one of them
    // only.
    EXPECT_EQ(header->sectionSize(0), expected) << to;
  }
}

// ----------------------------------------------------------- context menus

struct MenuLog {
  viewtest::MenuHooks hooks;
  std::vector<TPoint> popups;
  TComponent* shownFor = nullptr;
  MenuLog() {
    // The hook keeps a pointer to this object, so the tests declare the log first and it outlives
    // their controls. Returning null means that no item was chosen.
    TPopupMenu::SetPopupHook([this](TPopupMenu& Menu, int X, int Y) -> TMenuItem* {
      shownFor = Menu.PopupComponent();
      popups.push_back(TPoint{X, Y});
      return nullptr;
    });
  }
};

TEST(ScTreeList, ClickAndKeysOpenTheSameNodeMenuWhichAHandlerMayWithhold) {
  MenuLog menus;
  TComponent owner(nullptr);
  auto* tree = new TTestTree(&owner);
  TPopupMenu popup(&owner);
  tree->SetPopupMenu(&popup);
  tree->Items().AddChild(nullptr, "first");
  TTreeNode* second = tree->Items().AddChild(nullptr, "second");
  std::vector<TTreeNode*> asked;
  std::vector<TPoint> where;
  bool withhold = false;
  // The point arrives in client coordinates and the menu by reference, so a handler can replace it
  // or set it to null.
  tree->OnNodeContextMenu = [&](TObject*, TTreeNode* Node, TPoint& At, TPopupMenu*& Menu) {
    asked.push_back(Node);
    where.push_back(At);
    if (withhold) Menu = nullptr;
  };
  viewtest::Shown shown(*tree);
  // The keys ask for the selected node's menu, so the node to be clicked is selected beforehand.
  second->SetSelected(true);
  QAbstractItemView* view = viewtest::ViewOf(*tree);
  const TRect label = second->DisplayRect(true);
  const TPoint click{label.Left + 3, label.Top + 3};
  auto rightClick = [&](TPoint At) {
    controltest::Host::Pause();
    shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, QPoint(At.X, At.Y), Qt::RightButton, Qt::RightButton);
    shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, QPoint(At.X, At.Y), Qt::RightButton, Qt::NoButton);
  };

  // The same three requests are made twice, first with the menu allowed and then with it withheld;
  // the handler must be asked alike in both passes.
  for (bool w : {false, true}) {
    withhold = w;
    asked.clear();
    where.clear();
    menus.popups.clear();
    rightClick(click);
    viewtest::Key(view, Qt::Key_F10, Qt::ShiftModifier);
    viewtest::Key(view, Qt::Key_Menu);
    EXPECT_EQ(asked, (std::vector<TTreeNode*>{second, second, second}));
    // A key has no mouse position, so the menu opens at the middle of the node's label.
    const TPoint middle{(label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2};
    EXPECT_EQ(where, (std::vector<TPoint>{click, middle, middle}));
    if (w) {
      EXPECT_TRUE(menus.popups.empty()) << "a handler that sets the menu to nil suppresses it";
    } else {
      // Popups are recorded in screen coordinates, hence the conversion of the client points.
      EXPECT_EQ(menus.popups, (std::vector<TPoint>{tree->ClientToScreen(click), tree->ClientToScreen(middle),
                                                   tree->ClientToScreen(middle)}));
      EXPECT_EQ(menus.shownFor, tree);
    }
  }

  // Empty space below the nodes: the tree's own menu, for no node.
  withhold = false;
  asked.clear();
  menus.popups.clear();
  rightClick(TPoint{5, tree->ClientHeight() - 5});
  // For the tree the handler is asked even here, with a null node, and the menu still opens.
  EXPECT_EQ(asked, std::vector<TTreeNode*>{nullptr});
  EXPECT_EQ(menus.popups.size(), 1u);
}

TEST(ScTreeList, ListMenusAreForTheFocusedItemOrElseThePopupMenu) {
  MenuLog menus;
  TComponent owner(nullptr);
  auto* list = new TTestList(&owner);
  TPopupMenu popup(&owner);
  list->SetPopupMenu(&popup);
  list->SetViewStyle(vsSmallIcon);
  for (const char* caption : {"one", "two", "three"}) list->Items().Add()->SetCaption(caption);
  std::vector<TListItem*> asked;
  std::vector<TPoint> where;
  list->OnItemContextMenu = [&](TObject*, TListItem* Item, TPoint& At, TPopupMenu*&) {
    asked.push_back(Item);
    where.push_back(At);
  };
  viewtest::Shown shown(*list);
  QAbstractItemView* view = viewtest::ViewOf(*list);
  // Selection and focus are both cleared after showing, so that the key press finds no item to ask
  // for.
  list->SetSelected(nullptr);
  list->SetItemFocused(nullptr);

  viewtest::Key(view, Qt::Key_Menu);
  EXPECT_TRUE(asked.empty()) << "nothing focused: the list's own menu";
  // With no item to point at, the menu opens at the client area's top left corner.
  EXPECT_EQ(menus.popups, std::vector<TPoint>{list->ClientToScreen(TPoint{0, 0})});

  TListItem* two = list->Items()[1];
  const TRect label = two->DisplayRect(drLabel);
  const TPoint click{label.Left + 3, label.Top + 3};
  menus.popups.clear();
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, QPoint(click.X, click.Y), Qt::RightButton, Qt::RightButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, QPoint(click.X, click.Y), Qt::RightButton, Qt::NoButton);
  // No item is named for the key: it relies on the right click before it having focused the second
  // item.
  viewtest::Key(view, Qt::Key_F10, Qt::ShiftModifier);
  const TRect icon = two->DisplayRect(drIcon);
  // From the keyboard the list opens its menu at the middle of the icon, where the tree uses the
  // label.
  const TPoint middle{(icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2};
  EXPECT_EQ(asked, (std::vector<TListItem*>{two, two}));
  EXPECT_EQ(where, (std::vector<TPoint>{click, middle}));
  EXPECT_EQ(menus.popups.size(), 2u) << "one menu per request";
  EXPECT_EQ(menus.shownFor, list);

  // A right click on no item drops the selection: the list's own menu.
  asked.clear();
  menus.popups.clear();
  const TPoint empty{5, list->ClientHeight() - 5};
  controltest::Host::Pause();
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonPress, QPoint(empty.X, empty.Y), Qt::RightButton, Qt::RightButton);
  shown.host.Mouse(*view->viewport(), QEvent::MouseButtonRelease, QPoint(empty.X, empty.Y), Qt::RightButton, Qt::NoButton);
  // Unlike the tree, the list does not ask its item handler when no item was hit; its menu opens
  // at the clicked point.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(menus.popups, std::vector<TPoint>{list->ClientToScreen(empty)});
}

}  // namespace
