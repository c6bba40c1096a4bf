#pragma once
// TPageControl and its TTabSheet pages: a row of tabs (Qt's tab bar) above
// or below a framed area which every page fills; the active page shows,
// the others are hidden. A page joins the control through SetPageControl; the first page
// with a visible tab becomes the active one. A click on a tab asks
// OnChanging, which may refuse, then shows the page and runs OnChange;
// setting the active page by program runs neither, as on the platform.
// Hiding the active page's tab makes the next shown tab's page active.

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/window/control.h"

class QTabBar;
class TPageControl;

enum TTabPosition { tpTop, tpBottom };

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* Value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool Value);
  // The place among the control's pages; -1 without a control.
  int PageIndex() const;

private:
  friend class TPageControl;

  TPageControl* pageControl_ = nullptr;
  std::string caption_;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Raises EListError outside 0..PageCount()-1.
  TTabSheet* Pages(int Index) const;
  // nullptr while no page is shown.
  TTabSheet* ActivePage() const { return active_; }
  // A page of another control, or one whose tab is hidden, is refused.
  void SetActivePage(TTabSheet* Page);
  int ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }
  void SetActivePageIndex(int Index);
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition Value);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

protected:
  void BoundsChanged() override;
  void AdjustClientRect(TRect& Rect) override;
  void PaintClient(QPainter& Painter, const QRegion& Region) override;

private:
  friend class TTabSheet;

  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void PageChanged(TTabSheet* Page);
  // The tab the user chose.
  void TabChosen(int Index);
  // The page of the bar's current tab becomes the shown one.
  void FollowTabs();
  void ShowPage(TTabSheet* Page);
  int TabsHeight() const;
  void PlaceTabs();

  QTabBar* tabs_;
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  TTabPosition tabPosition_ = tpTop;
  bool syncing_ = false;
};
