// The page control: pages and their tabs, the active page shown alone in the
// framed area, a user's tab click asking first, tabs hidden and pages gone.

#include "platform/gui/controls/pagecontrol.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

using formtest::Click;
using formtest::ShowAndActivate;

namespace {

// Members are built in declaration order, so form exists before the control it owns and every
// member is ready when the constructor body runs. The control and pages belong to form, which is
// why plain pointers are kept and nothing here deletes them.
struct Paged {
  Paged() {
    control->SetParent(&form);
    control->SetBounds(10, 10, 300, 200);
    for (const char* title : {"One", "Two", "Three"}) {
      auto* page = new TTabSheet(&form);
      page->SetCaption(title);
      page->SetPageControl(control);
      pages.push_back(page);
    }
    // The handlers are attached after the pages are added, so events holds nothing that adding
    // them might raise. The question is logged before it is answered, so a refused change still
    // leaves "changing" behind.
    control->OnChanging = [this](TObject*, bool& Allow) {
      events.push_back("changing");
      Allow = allow;
    };
    control->OnChange = [this](TObject*) { events.push_back("change " + control->ActivePage()->Caption()); };
  }
  // Looks the tab bar up afresh on each call and dereferences the result, so the control's widget
  // must already hold one.
  QTabBar& Tabs() { return *control->Widget()->findChild<QTabBar*>(); }
  // A click in the middle of tab Index.
  void ClickTab(int Index) { Click(Tabs(), Tabs().tabRect(Index).center()); }
  std::vector<bool> Visible() {
    std::vector<bool> shown;
    for (TTabSheet* page : pages) shown.push_back(page->Visible());
    return shown;
  }

  TForm form{nullptr};
  TPageControl* control = new TPageControl(&form);
  std::vector<TTabSheet*> pages;
  std::vector<std::string> events;
  bool allow = true;
};

TEST(PageControl, TheActivePageFillsTheFrameAloneAndProgramChangesTellNobody) {
  Paged p;
  ASSERT_EQ(p.control->PageCount(), 3);
  EXPECT_EQ(p.control->ActivePage(), p.pages[0]) << "the first page comes first";
  EXPECT_EQ(p.Visible(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(p.pages[2]->PageIndex(), 2);
  EXPECT_EQ(p.Tabs().tabText(1), "Two");
  EXPECT_THROW(p.control->Pages(3), EListError);
  // The page lies inside the frame, below the tabs; with the tabs below, above them.
  const int tabs = p.Tabs().height();
  // The control is 300 by 200 with a 2 pixel frame on each side, so the page ends at 298 and 198.
  // With 24 pixel tabs it would start at y = 26.
  EXPECT_EQ(p.pages[0]->BoundsRect(), (TRect{2, tabs + 2, 298, 198}));
  p.control->SetTabPosition(tpBottom);
  // The tabs now take their height from the bottom instead: 24 pixel tabs would end the page at
  // 174 and start themselves at 176.
  EXPECT_EQ(p.pages[0]->BoundsRect(), (TRect{2, 2, 298, 198 - tabs}));
  EXPECT_EQ(p.Tabs().y(), 200 - tabs);

  p.control->SetActivePageIndex(2);
  EXPECT_EQ(p.Visible(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(p.Tabs().currentIndex(), 2);
  // Moving the tabs and setting the page from code raised neither handler; only a user's click
  // does.
  EXPECT_TRUE(p.events.empty());
  TTabSheet stranger(nullptr);
  p.control->SetActivePage(&stranger);
  EXPECT_EQ(p.control->ActivePage(), p.pages[2]) << "a page of no control is refused";
}

TEST(PageControl, ATabClickAsksFirstAndMayBeRefused) {
  Paged p;
  ShowAndActivate(p.form);
  p.ClickTab(1);
  EXPECT_EQ(p.events, (std::vector<std::string>{"changing", "change Two"}));
  EXPECT_EQ(p.Visible(), (std::vector<bool>{false, true, false}));
  p.events.clear();
  p.allow = false;
  p.ClickTab(2);
  // The refusal ends the sequence: no "change" entry follows.
  EXPECT_EQ(p.events, std::vector<std::string>{"changing"});
  EXPECT_EQ(p.control->ActivePage(), p.pages[1]);
  EXPECT_EQ(p.Tabs().currentIndex(), 1) << "the tab goes back with the page";
}

TEST(PageControl, HiddenTabsAndPagesThatGoLeaveAShownPageActive) {
  Paged p;
  p.pages[0]->SetTabVisible(false);
  EXPECT_FALSE(p.Tabs().isTabVisible(0));
  EXPECT_EQ(p.control->ActivePage(), p.pages[1]) << "the next shown tab's page";
  EXPECT_EQ(p.Visible(), (std::vector<bool>{false, true, false}));
  p.control->SetActivePage(p.pages[0]);
  EXPECT_EQ(p.control->ActivePage(), p.pages[1]) << "a page whose tab is hidden is refused";
  p.pages[1]->Free();
  // Free has destroyed the page, so its pointer must leave the list. The third page then sits at
  // index 1, in step with the control's own numbering.
  p.pages.erase(p.pages.begin() + 1);
  EXPECT_EQ(p.control->PageCount(), 2);
  EXPECT_EQ(p.Tabs().count(), 2);
  EXPECT_EQ(p.control->ActivePage(), p.pages[1]);
  p.pages[1]->SetCaption("Last");
  EXPECT_EQ(p.Tabs().tabText(1), "Last");
  EXPECT_TRUE(p.events.empty());
}

TEST(PageControl, PagesOutliveTheirControl) {
  TForm form(nullptr);
  auto* control = new TPageControl(&form);
  control->SetParent(&form);
  // With no owner and its own place on the stack, the page is not destroyed along with the control
  // or the form's components.
  TTabSheet page(nullptr);
  page.SetPageControl(control);
  control->Free();
  EXPECT_EQ(page.PageControl(), nullptr);
  EXPECT_EQ(page.Parent(), nullptr);
  EXPECT_EQ(page.PageIndex(), -1);
}

}  // namespace
