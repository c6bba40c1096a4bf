#pragma once
// The class library's scroll box: a container whose children scroll under
// two window scroll bars. Scrolling moves the children, so their Left and Top
// are where they show, as on the platform; with AutoScroll the bars' ranges
// follow the children's extent. The children are clipped to the client area.

#include "platform/gui/window/control.h"

class TScrollBox;

enum TScrollBarKind { sbHorizontal, sbVertical };

class TControlScrollBar {
public:
  TScrollBarKind Kind() const { return kind_; }
  // 0 .. Range less the client extent.
  int Position() const { return position_; }
  void SetPosition(int Value);
  // The extent of what scrolls; setting it turns the box's AutoScroll off.
  int Range() const { return range_; }
  void SetRange(int Value);
  // Whether the children follow the thumb while it is dragged.
  bool Tracking() const { return tracking_; }
  void SetTracking(bool Value) { tracking_ = Value; }
  // A line step.
  int Increment() const { return increment_; }
  void SetIncrement(int Value) { increment_ = Value; }
  // A hidden bar never shows, whatever the range.
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  // Shown: visible and with more to scroll than the client area holds.
  bool IsScrollBarVisible() const;

private:
  friend class TScrollBox;
  TControlScrollBar(TScrollBox& Box, TScrollBarKind Kind);

  int Bar() const;
  int ControlSize() const;
  void Update();
  void SetRangeValue(int Value);
  void ScrollMessage(const TMessage& Message);

  TScrollBox& box_;
  TScrollBarKind kind_;
  int position_ = 0, range_ = 0, increment_ = 8;
  bool tracking_ = false, visible_ = true;
};

class TScrollBox : public TWinControl {
public:
  explicit TScrollBox(TComponent* AOwner);

  TControlScrollBar& HorzScrollBar() { return horz_; }
  const TControlScrollBar& HorzScrollBar() const { return horz_; }
  TControlScrollBar& VertScrollBar() { return vert_; }
  const TControlScrollBar& VertScrollBar() const { return vert_; }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool Value);
  // bsSingle (the default) draws the sunken edge.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);

  // Scrolls just far enough that Control shows, its top left corner first.
  void ScrollInView(TControl* Control);
  // Moves every child by the given distances.
  void ScrollBy(int DeltaX, int DeltaY);
  // Between these the children's changes leave the range alone; the last
  // EnableAutoRange works it out once.
  void DisableAutoRange();
  void EnableAutoRange();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void BoundsChanged() override;
  void ClientResized(int OldWidth, int OldHeight) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  QWidget* ChildHost() const override { return client_; }
  void ControlsChanged() override;

private:
  friend class TControlScrollBar;

  void CalcAutoRange();
  void UpdateScrollBars();
  void PlaceClient();

  TControlScrollBar horz_, vert_;
  QWidget* client_;
  TBorderStyle borderStyle_ = bsSingle;
  bool autoScroll_ = true, updatingBars_ = false, scrolling_ = false;
  int autoRangeDisabled_ = 0;
};
