#pragma once
// TRulerBox: a horizontal or vertical ruler with draggable grips. A scale
// band with ticks and labels (decimal or hex) and a grip area; grips are
// positions in ruler units, drawn as one of five shapes, dragged with the
// mouse (scrolling the view past the ends), clicked and double-clicked.
// Drawn into a 24-bit back bitmap that Paint copies to the window.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/customcontrol.h"

class TTimer;

enum TGripsDir { gdUp, gdDown };
enum TRulerDir { rdHorizontal, rdVertical };
using TRulerGripEvent = std::function<void(TObject* Sender, int32_t Grip)>;
using TRulerClickEvent = std::function<void(TObject* Sender, double Pos)>;

// Grip kinds.
enum : uint8_t { gkTriangle = 0, gkLeftHalf = 1, gkRightHalf = 2, gkArrow = 3, gkTab = 4 };

class TRulerBox : public TCustomControl {
public:
  explicit TRulerBox(TComponent* AOwner);
  ~TRulerBox() override;

  // Ruler units at the left (top) edge; limited to the view range.
  double ViewPos() const { return viewPos_; }
  void SetViewPos(double Value);
  // The grip area's colour.
  TColor Background() const { return background_; }
  void SetBackground(TColor Value);
  int32_t GripBaseDim() const { return gripBaseDim_; }
  void SetGripBaseDim(int32_t Value);
  TGripsDir GripsDir() const { return gripsDir_; }
  void SetGripsDir(TGripsDir Value);
  // Whether the scale band is drawn.
  bool Ruler() const { return ruler_; }
  void SetRuler(bool Value);
  // Pixels per ruler unit; 0 or less is refused.
  double DotPerUnit() const { return dotPerUnit_; }
  void SetDotPerUnit(double Value);
  // Units between ticks and between labelled ticks; 0 or less is refused.
  double Frequency() const { return frequency_; }
  void SetFrequency(double Value);
  double LabelFreq() const { return labelFreq_; }
  void SetLabelFreq(double Value);
  TColor RulerColor() const { return rulerColor_; }
  void SetRulerColor(TColor Value);
  TRulerDir RulerDir() const { return rulerDir_; }
  void SetRulerDir(TRulerDir Value);
  // The scroll range, used only when ViewMin < ViewMax; also every grip's limits.
  double ViewMin() const { return viewMin_; }
  void SetViewMin(double Value);
  double ViewMax() const { return viewMax_; }
  void SetViewMax(double Value);
  // DotPerUnit follows the width and the view range (with a range only).
  bool FitInView() const { return fitInView_; }
  void SetFitInView(bool Value);
  int32_t GripsCount() const { return static_cast<int32_t>(grips_.size()); }
  void SetGripsCount(int32_t Value);
  bool HexLabels() const { return hexLabels_; }
  void SetHexLabels(bool Value);
  // The labels' font; its colour is also the ticks'.
  TFont& Font() { return font_; }
  void SetFont(const TFont& Value);

  // Out-of-range indexes are ignored; the getters answer 0 for them.
  void SetGripPosition(int32_t Index, double Position);
  double GetGripPosition(int32_t Index) const;
  void SetGripColor(int32_t Index, TColor Color);
  TColor GetGripColor(int32_t Index) const;
  void SetGripKind(int32_t Index, uint8_t Kind);
  uint8_t GetGripKind(int32_t Index) const;

  TRulerGripEvent OnRulerPosChange, OnRulerGripClick, OnRulerGripDblClick;
  TRulerClickEvent OnRulerClick;

  // Redraws the back bitmap.
  void Update() override;

  const TBitmap& BackBitmap() const { return back_; }
  // The label text of a value, as the scale shows it.
  std::string LabelText(double Value) const;

protected:
  void Paint() override;
  void ClientResized(int OldWidth, int OldHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  struct TGrip {
    double Position = 0;
    TColor Color = 0;
    uint8_t Kind = gkTriangle;
    double Min = 0, Max = 0;
  };

  int BandThickness() const;
  int Length() const;  // along the ruler, in pixels
  int GripPixel(int32_t Index) const;
  std::vector<TPoint> GripPoints(int32_t Index) const;
  int32_t GripAt(int X, int Y) const;
  void LimitViewPos();
  void DrawGrips();
  void DrawBand();
  void DrawLabel(int Mark, int Edge, const std::string& Text);
  // One step of the drag beyond an end: Direction -1 or 1.
  void ScrollStep(int Direction);
  void StopScrolling();

  double viewPos_ = 0;
  TColor background_ = clBtnFace;
  int32_t gripBaseDim_ = 12;
  TGripsDir gripsDir_ = gdUp;
  bool ruler_ = true;
  double dotPerUnit_ = 1.0;
  double frequency_ = 10.0;
  double labelFreq_ = 40.0;
  TColor rulerColor_ = clBtnFace;
  TRulerDir rulerDir_ = rdHorizontal;
  double viewMin_ = 0, viewMax_ = 0;
  bool fitInView_ = false;
  bool hexLabels_ = false;
  std::vector<TGrip> grips_;
  TFont font_;

  int32_t dragged_ = -1;
  TPoint downPoint_;
  int downPixel_ = 0;
  int scrollDirection_ = 0;  // beyond an end while dragging: -1 or 1
  TTimer* scrollTimer_ = nullptr;
  TBitmap back_;
};
