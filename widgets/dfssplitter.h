#pragma once
// TdfsSplitter: a splitter with a button on the bar. In the default style
// the button is a long raised strip with an arrow at each end; a click on it
// (not a drag) collapses the adjacent control as far as the bar goes, a
// second click restores the size remembered before. The other style shows
// window-caption buttons (minimize, maximize, close).

#include <cstdint>
#include <string>

#include "platform/gui/controls/splitter.h"

enum TdfsButtonStyle { bsNetscape, bsWindows };
enum TdfsWindowButton : uint8_t { wbMin = 1, wbMax = 2, wbClose = 4 };
// A set of TdfsWindowButton.
using TdfsWindowsButtons = uint8_t;
enum TdfsButtonWidthType { btwPixels, btwPercentage };

class TdfsSplitter : public TSplitter {
public:
  explicit TdfsSplitter(TComponent* AOwner);

  bool Maximized() const { return maximized_; }
  void SetMaximized(bool Value);
  bool Minimized() const { return minimized_; }
  void SetMinimized(bool Value);
  std::string Version() const { return "TdfsSplitter v2.02"; }
  bool AllowDrag() const { return allowDrag_; }
  void SetAllowDrag(bool Value);
  TCursor ButtonCursor() const { return buttonCursor_; }
  void SetButtonCursor(TCursor Value) { buttonCursor_ = Value; }
  TdfsButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TdfsButtonStyle Value);
  TdfsWindowsButtons WindowsButtons() const { return windowsButtons_; }
  void SetWindowsButtons(TdfsWindowsButtons Value);
  TdfsButtonWidthType ButtonWidthType() const { return buttonWidthType_; }
  void SetButtonWidthType(TdfsButtonWidthType Value);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value);
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool Value);
  TColor ButtonColor() const { return buttonColor_; }
  void SetButtonColor(TColor Value);
  TColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TColor Value);
  TColor ButtonHighlightColor() const { return buttonHighlightColor_; }
  void SetButtonHighlightColor(TColor Value);
  bool AutoHighlightColor() const { return autoHighlightColor_; }
  void SetAutoHighlightColor(bool Value);
  TColor TextureColor1() const { return textureColor1_; }
  void SetTextureColor1(TColor Value);
  TColor TextureColor2() const { return textureColor2_; }
  void SetTextureColor2(TColor Value);
  void SetAlign(TAlign Value);

  // The adjacent control's size before a collapse; -1 until known.
  int32_t RestorePos() const { return restorePos_; }
  // The streamed "RestorePos" value: written only while collapsed.
  bool StoresRestorePos() const { return minimized_ || maximized_; }
  void ReadRestorePos(int32_t Value) { restorePos_ = Value; }

  // The button's rectangle in client coordinates; empty without a button.
  TRect ButtonRect();

  TNotifyEvent OnClose, OnMaximize, OnMinimize, OnRestore, OnMouseAction;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;

protected:
  enum TWindowButtonKind { wbkMin, wbkMax, wbkClose };

  virtual void DrawButton(bool Highlight);
  // Returns the arrow's extent along the bar.
  virtual int DrawArrow(TCanvas& Canvas, const TRect& Rect, int Offset, int ArrowSize, TColor Color);
  virtual TWindowButtonKind WindowButtonHitTest(int X, int Y);
  // Also sets the cursor for the point.
  virtual bool ButtonHitTest(int X, int Y);
  virtual void DoMaximize();
  virtual void DoMinimize();
  virtual void DoRestore();
  virtual void DoClose();
  virtual void DoMouseAction();
  virtual void FindControl();
  // Sets the adjacent control's size through the splitter's own drag, so
  // its limits apply and OnMoved fires.
  virtual void UpdateControlSize(int Size);

  void Paint() override;
  bool DoCanResize(int& NewSize) override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // Bars aligned left or right are vertical bars.
  bool VerticalBar() const { return Align() == alLeft || Align() == alRight; }
  int ControlSize() const;
  void ColorChanged();
  void KnowRestorePos();
  void TrackHighlight(const TPoint& Point);
  TPoint CursorPoint() const;
  void ButtonReleased(TMessage& Message);
  void DragEnded();
  void DrawNetscapeButton(TCanvas& Canvas, const TRect& Rect, bool Highlight);
  void DrawWindowsButtons(TCanvas& Canvas, const TRect& Rect);

  bool maximized_ = false, minimized_ = false;
  bool allowDrag_ = true;
  TCursor buttonCursor_ = crDefault;
  TdfsButtonStyle buttonStyle_ = bsNetscape;
  TdfsWindowsButtons windowsButtons_ = wbMin | wbMax | wbClose;
  TdfsButtonWidthType buttonWidthType_ = btwPixels;
  int buttonWidth_ = 100;
  bool showButton_ = true;
  TColor buttonColor_ = clBtnFace, arrowColor_ = 0x800000, buttonHighlightColor_ = clHighlight;
  bool autoHighlightColor_ = false;
  TColor textureColor1_ = clWhite, textureColor2_ = 0x800000;

  bool highlighted_ = false, buttonDown_ = false;
  TControl* control_ = nullptr;
  TPoint downPos_;  // on screen
  int32_t restorePos_ = -1;
};
