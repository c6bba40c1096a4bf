#pragma once
// THSVBox: a hue/saturation/value colour picker. A square of saturation
// (growing to the right) and value (growing upward) for the current hue,
// a 5-pixel gap and a 20-pixel hue bar on the right (hue growing upward).
// Inverted-pixel markers show the current values; a left press or drag in
// the square or the bar picks and fires OnChange. Drawn into a 24-bit back
// bitmap that Paint copies to the window.

#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "platform/gui/window/customcontrol.h"

class THSVBox : public TCustomControl {
public:
  explicit THSVBox(TComponent* AOwner);
  ~THSVBox() override;

  // The setters clamp (0..359, 0..99, 0..99), redraw and paint; they do not fire OnChange.
  int32_t Hue() const { return hue_; }
  void SetHue(int32_t Value);
  int32_t Sat() const { return sat_; }
  void SetSat(int32_t Value);
  int32_t Val() const { return val_; }
  void SetVal(int32_t Value);
  // The colour of Hue, Sat and Val.
  uint8_t Red() const { return red_; }
  uint8_t Green() const { return green_; }
  uint8_t Blue() const { return blue_; }
  TColor Color() const { return color_; }
  // Takes the channels as given and derives Hue, Sat and Val; no OnChange.
  void SetRGB(uint8_t Red, uint8_t Green, uint8_t Blue);
  // The gap between the square and the bar.
  TColor Background() const { return background_; }
  void SetBackground(TColor Value);

  // Fired when the user picks with the mouse.
  TNotifyEvent OnChange;

  const TBitmap& BackBitmap() const { return back_; }

protected:
  void Paint() override;
  void ClientResized(int OldWidth, int OldHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  enum TDragMode { dmNone, dmSquare, dmHue };

  int SquareWidth() const { return back_.Width() - 25; }
  // Gives the back bitmap the client's size, drawn anew, when it differs.
  void FitBack();
  void DrawSquare();
  void DrawGapAndBar();
  // Inverts the marker pixels; twice restores them.
  void DrawMarkers();
  void ColorFromHSV();
  void Pick(int X, int Y);
  // Markers off, Change, markers on, paint.
  template <class Change>
  void Redraw(Change change);

  int32_t hue_ = 0, sat_ = 0, val_ = 0;
  uint8_t red_ = 0, green_ = 0, blue_ = 0;
  TColor color_ = 0;
  TColor background_ = clBtnFace;
  TDragMode drag_ = dmNone;
  TBitmap back_;
};
