#pragma once
// TColorPopup: the colour picker's drop-down. A grid of 40 named colours,
// optionally the 25 system colours, an optional default item on top and an
// optional custom item at the bottom; selecting the custom item extends the
// window with a honeycomb of colours, a row of greys and an intensity bar.
// Items: 0..64 the cells, kDefaultItem, kCustomItem, kNoItem (colorcells.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/window/customcontrol.h"
#include "platform/gui/window/popupwindow.h"
#include "widgets/colorcells.h"

class TColorPickerButton;

class TColorPopup : public TCustomControl {
public:
  explicit TColorPopup(TColorPickerButton& Button);
  ~TColorPopup() override;

  // Lays the items out anew from the button's texts and flags.
  void Layout();
  // Selects the item of Color as the button's SelectionColor would.
  void SelectColor(TColor Color);
  // Opens below the button (above it near the screen's bottom).
  void Popup();
  void CloseWindow();
  bool Open() const { return window_.Visible(); }

  int SelectedIndex() const { return selected_; }
  int HoverIndex() const { return hover_; }
  // 0 none, k > 0 comb cell k - 1, k < 0 grey cell -k - 1.
  int CustomIndex() const { return custom_; }
  float Brightness() const { return brightness_; }
  const std::vector<TColorCell>& Comb() const { return comb_; }
  // The custom choice's colour; clNone without one.
  TColor CustomColor() const;

  // Where things are, in the popup.
  TRect CellRect(int Index) const;
  TRect DefaultRect() const { return defaultRect_; }
  TRect CustomRect() const { return customRect_; }
  TRect CombRect() const { return combRect_; }
  TRect GreyRect() const { return greyRect_; }
  TRect IntensityRect() const { return intensityRect_; }
  // The popup's size with the custom panel shut or open.
  int NormalHeight() const { return normalHeight_; }

protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  enum class TDrag { None, Comb, Grey, Intensity };

  int LastCell() const;
  bool HasDefault() const;
  bool HasCustom() const;
  // The item under a point of the popup; kNoItem for none.
  int ItemAt(TPoint Point) const;
  TDrag PanelPartAt(TPoint Point) const;
  void TrackPanel(TDrag Part, TPoint Point);
  void SetHover(int Index);
  void ShowItemHint(int Index);
  void ShowCellHint(TColor Color, TPoint At);
  // The item the arrow keys move from, and where a key takes it.
  int KeyStart() const;
  int NextItem(uint16_t Key, int From) const;
  void SelectCustomItem();
  void CloseWithAccept();
  void Resize() override;

  void PaintItemFrame(const TRect& Rect, int Index);
  void PaintCell(int Index);
  void PaintTextItem(const TRect& Rect, int Index, const std::string& Text);
  void PaintCustomPanel();

  TColorPickerButton& button_;
  TPopupWindow window_;
  int selected_ = kNoItem, hover_ = kNoItem, pressed_ = kNoItem, custom_ = 0;
  float brightness_ = 1.0f;
  TDrag drag_ = TDrag::None;
  std::vector<TColorCell> comb_, greys_;
  int width_ = 0, normalHeight_ = 0, extendedHeight_ = 0, gridTop_ = 0, itemHeight_ = 0;
  TRect defaultRect_, customRect_, previewRect_, combRect_, greyRect_, intensityRect_;
};
