/*
 * Keeps a list of pages and a Qt tab bar in step, index for index, and shows at most one page.
 * Sheets join and leave through SetPageControl, and report a new caption or tab visibility through
 * PageChanged. Each edit made here to the bar's tabs or current index runs with syncing_ set, so
 * the bar's signal reaches TabChosen and the events only for other changes. After adding, removing
 * or changing a tab, FollowTabs reads which tab Qt left current and shows its page.
 */
#include "platform/gui/controls/pagecontrol.h"

#include <QPainter>
#include <QTabBar>
#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

namespace {

// The page area's frame.
constexpr int kFrame = 2;

}  // namespace

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

// Leaves the control, so that its page list and bar keep no entry for a dead sheet. If the control
// went first, its destructor has already cleared pageControl_ and this does nothing.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  pageControl_ = Value;
  // The parent is set before InsertPage, which may show the page and gives it bounds inside the
  // control.
  SetParent(Value);
  if (pageControl_) pageControl_->InsertPage(this);
}

void TTabSheet::SetCaption(const std::string& Value) {
  caption_ = Value;
  if (pageControl_) pageControl_->PageChanged(this);
}

void TTabSheet::SetTabVisible(bool Value) {
  if (Value == tabVisible_) return;
  tabVisible_ = Value;
  if (pageControl_) pageControl_->PageChanged(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  // A sheet missing from the list would give the page count, not -1, so InsertPage must append it
  // before anything asks for its index.
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// ------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner), tabs_(new QTabBar(Widget())) {
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  // A caption shows whole: the bar scrolls instead.
  tabs_->setElideMode(Qt::ElideNone);
  QObject::connect(tabs_, &QTabBar::currentChanged, [this](int Index) {
    if (!syncing_) GuardedCall([this, Index] { TabChosen(Index); });
  });
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  syncing_ = true;
  // Clearing the back pointers keeps sheets that outlive the control from calling RemovePage on
  // it.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError(Format(SysConst::SListIndexError, Index));
  return pages_[static_cast<size_t>(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  pages_.push_back(Page);
  // Qt makes the first tab added current and signals it; without the flag that would run
  // OnChanging and OnChange.
  syncing_ = true;
  const int tab = tabs_->addTab(ToQString(Page->caption_));
  tabs_->setTabVisible(tab, Page->tabVisible_);
  syncing_ = false;
  FollowTabs();
  PlaceTabs();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  const auto it = std::find(pages_.begin(), pages_.end(), Page);
  if (it == pages_.end()) return;
  syncing_ = true;
  // The tab goes first because erase invalidates the iterator that gives its index. With pages A,
  // B, C and B current, the bar moves on to C, now at index 1; the list becomes A, C, so
  // FollowTabs finds C at index 1 too.
  tabs_->removeTab(static_cast<int>(it - pages_.begin()));
  syncing_ = false;
  pages_.erase(it);
  // Cleared before FollowTabs, so that ShowPage does not treat the leaving page as the old one.
  if (active_ == Page) active_ = nullptr;
  Page->SetVisible(false);
  FollowTabs();
}

void TPageControl::PageChanged(TTabSheet* Page) {
  const int index = Page->PageIndex();
  syncing_ = true;
  tabs_->setTabText(index, ToQString(Page->caption_));
  tabs_->setTabVisible(index, Page->tabVisible_);
  syncing_ = false;
  // Hiding the current tab can make the bar choose another, and its page must then be shown.
  FollowTabs();
  PlaceTabs();
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  // A null page passes this test and leaves no page shown.
  if (Page && (Page->pageControl_ != this || !Page->tabVisible_)) return;
  syncing_ = true;
  tabs_->setCurrentIndex(Page ? Page->PageIndex() : -1);
  syncing_ = false;
  ShowPage(Page);
}

void TPageControl::SetActivePageIndex(int Index) {
  // An index out of range hides the active page instead of raising, unlike Pages.
  SetActivePage(Index >= 0 && Index < PageCount() ? pages_[static_cast<size_t>(Index)] : nullptr);
}

void TPageControl::TabChosen(int Index) {
  TTabSheet* chosen = Index >= 0 && Index < PageCount() ? pages_[static_cast<size_t>(Index)] : nullptr;
  if (chosen == active_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) {
    syncing_ = true;
    // The bar has already moved when this runs, while active_ changes only in ShowPage. If page 0
    // is active and tab 2 is clicked, a refusal finds ActivePageIndex() still 0 and puts the bar
    // back there, silently.
    tabs_->setCurrentIndex(ActivePageIndex());
    syncing_ = false;
    return;
  }
  ShowPage(chosen);
  if (OnChange) OnChange(this);
}

void TPageControl::FollowTabs() {
  const int current = tabs_->currentIndex();
  // The visibility test covers a bar whose current tab is itself hidden, as when no tab is shown.
  ShowPage(current >= 0 && current < PageCount() && pages_[static_cast<size_t>(current)]->tabVisible_
               ? pages_[static_cast<size_t>(current)]
               : nullptr);
}

void TPageControl::ShowPage(TTabSheet* Page) {
  if (Page == active_) return;
  TTabSheet* old = active_;
  // active_ changes before the visibility calls, so code they run already sees the new page.
  // Showing the new page before hiding the old leaves no moment with neither.
  active_ = Page;
  if (Page) Page->SetVisible(true);
  if (old) old->SetVisible(false);
}

void TPageControl::SetTabPosition(TTabPosition Value) {
  tabPosition_ = Value;
  tabs_->setShape(Value == tpBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
  PlaceTabs();
}

int TPageControl::TabsHeight() const { return tabs_->count() > 0 ? tabs_->sizeHint().height() : 0; }

// Every page fills the framed area, shown or not, so that a page's controls
// can be laid out before it shows.
void TPageControl::PlaceTabs() {
  const int h = TabsHeight();
  tabs_->setGeometry(0, tabPosition_ == tpBottom ? Height() - h : 0, Width(), h);
  TRect area = ClientRect();
  AdjustClientRect(area);
  for (TTabSheet* page : pages_) page->SetBounds(area.Left, area.Top, area.Width(), area.Height());
  Realign();
  Invalidate();
}

void TPageControl::BoundsChanged() {
  TWinControl::BoundsChanged();
  PlaceTabs();
}

// Takes off the tab row, then the frame. A rectangle of 0, 0, 289, 193 with tabs 20 high on top
// becomes 2, 22, 287, 191.
void TPageControl::AdjustClientRect(TRect& Rect) {
  const int h = TabsHeight();
  if (tabPosition_ == tpBottom) Rect.Bottom -= h;
  else Rect.Top += h;
  Rect = TRect{Rect.Left + kFrame, Rect.Top + kFrame, Rect.Right - kFrame, Rect.Bottom - kFrame};
}

// The page area is raised, as the platform's tab control draws it.
void TPageControl::PaintClient(QPainter& Painter, const QRegion& Region) {
  TWinControl::PaintClient(Painter, Region);
  TRect area = ClientRect();
  const int h = TabsHeight();
  if (tabPosition_ == tpBottom) area.Bottom -= h;
  else area.Top += h;
  QRect frame(area.Left, area.Top, area.Width(), area.Height());
  // Two frames one pixel wide make up kFrame, the margin AdjustClientRect keeps clear of the
  // pages, so the widths must change together.
  Frame3D(Painter, frame, clBtnHighlight, cl3DDkShadow, 1);
  Frame3D(Painter, frame, cl3DLight, clBtnShadow, 1);
}
