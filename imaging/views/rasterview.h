#pragma once
// TRasterView: the single-image view. It owns one bitmap (24 or 1 bit) and
// shows it at any integer zoom percentage, scrolled, optionally centred, over
// a background pattern, optionally through a back buffer and optionally
// resampled when enlarged. The mouse zooms, scrolls and selects (rectangle,
// polygon, ellipse); the selection outline is drawn as moving dashes.
//
// The view's code is split by topic: rasterview.cpp (construction, image),
// rasterview_layout.cpp (layout, zoom, scrolling), rasterview_paint.cpp,
// rasterview_selection.cpp and rasterview_mouse.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "imaging/base/resamplefilters.h"
#include "imaging/views/rsview.h"
#include "platform/gui/drawing/drawdib.h"

class TTimer;

enum TRsBackgroundStyle {
  iebsSolid, iebsHorizontal, iebsVertical, iebsFDiagonal, iebsBDiagonal, iebsCross, iebsDiagCross,
  iebsChessboard, iebsDiagonals
};

enum TRsMouseInteractItems : uint8_t {
  miZoom = 1, miScroll = 2, miSelect = 4, miSelectPolygon = 8, miSelectCircle = 16, miSelectZoom = 32
};

// A set of TRsMouseInteractItems.
class TRsMouseInteract {
public:
  constexpr TRsMouseInteract() = default;
  constexpr TRsMouseInteract(TRsMouseInteractItems Item) : bits_(Item) {}
  constexpr bool Contains(TRsMouseInteractItems Item) const { return (bits_ & Item) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  static constexpr TRsMouseInteract FromBits(uint8_t Bits) {
    TRsMouseInteract s;
    s.bits_ = Bits & 0x3F;
    return s;
  }
  friend constexpr TRsMouseInteract operator|(TRsMouseInteract A, TRsMouseInteract B) {
    return FromBits(static_cast<uint8_t>(A.bits_ | B.bits_));
  }
  friend constexpr bool operator==(TRsMouseInteract, TRsMouseInteract) = default;

private:
  uint8_t bits_ = 0;
};

// Whether coordinates given to the selection operations are client or bitmap pixels.
enum TRsSelectionBase { iesbClientArea, iesbBitmap };

// Change is 1 for a new zoom, 0 for a new scroll position.
using TViewChangeEvent = std::function<void(TObject* Sender, int Change)>;

// Moves the end (X, Y) of a line from (SX, SY) onto the nearest vertical,
// horizontal or diagonal direction.
void SnapLineEnd(int32_t SX, int32_t SY, int32_t& X, int32_t& Y);

class TRasterView : public TRsView {
public:
  explicit TRasterView(TComponent* AOwner);
  ~TRasterView() override;

  // --- image
  TBitmap* GetBitmap() override { return bitmap_.get(); }
  TBitmap& Bitmap() { return *bitmap_; }
  // A nil source fills the image with Background. Another view gives its
  // image, background and resolution; a bitmap its pixels (other formats
  // than 24 and 1 bit are drawn into a 24-bit image). Others are ignored.
  void Assign(const TPersistent& Source) override;
  void Assign(const TPersistent* Source);
  void SetBackground(TColor Value) override;
  void FillBackground();
  // A 1x1 image in Background.
  void ResetImage();
  void ImageChange() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // --- layout, zoom, scrolling
  void Update() override;
  int32_t Zoom() const { return zoom_; }
  void SetZoom(int32_t Value);
  void Fit();
  // Zooms so that the bitmap point under client (X, Y) comes to the centre.
  void ZoomAt(int32_t X, int32_t Y, int32_t NewZoom);
  bool AutoFit() const { return autoFit_; }
  void SetAutoFit(bool Value) { autoFit_ = Value; }
  bool Center() const { return center_; }
  void SetCenter(bool Value);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  virtual void SetScrollBars(TScrollStyle Value);

  int32_t ViewX() const { return viewX_; }
  int32_t ViewY() const { return viewY_; }
  void SetViewXY(int32_t X, int32_t Y);
  void SetViewX(int32_t X) { SetViewXY(X, viewY_); }
  void SetViewY(int32_t Y) { SetViewXY(viewX_, Y); }
  void GetMaxViewXY(int32_t& MaxX, int32_t& MaxY);

  int32_t OffsetX() const { return offsetX_; }
  int32_t OffsetY() const { return offsetY_; }
  int32_t ExtentX() const { return extentX_; }
  int32_t ExtentY() const { return extentY_; }
  int32_t FullWidth() const { return fullWidth_; }
  int32_t FullHeight() const { return fullHeight_; }
  // The control size that shows the whole image (windows fit themselves with it).
  int32_t ZoomedWidth();
  int32_t ZoomedHeight();

  int32_t ClientToBitmapX(int32_t X) const;
  int32_t ClientToBitmapY(int32_t Y) const;
  int32_t BitmapToClientX(int32_t X) const;
  int32_t BitmapToClientY(int32_t Y) const;

  void LockUpdate() { ++updateLock_; }
  // Returns the count left; at 0 the view is laid out again.
  int32_t UnlockUpdate();
  void UnlockUpdateNoRefresh();
  int32_t UpdateLock() const { return updateLock_; }

  TViewChangeEvent OnViewChange;
  TNotifyEvent OnImageChange;

  // --- painting
  TRsBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TRsBackgroundStyle Value);
  TResampleFilter ZoomFilter() const { return zoomFilter_; }
  void SetZoomFilter(TResampleFilter Value);
  bool DoubleBuffer() const { return doubleBuffer_; }
  void SetDoubleBuffer(bool Value) { doubleBuffer_ = Value; }
  virtual void PaintTo(TCanvas& ACanvas);
  // The visible part at ACanvas's origin, ExtentX x ExtentY pixels.
  void DrawVisibleTo(TCanvas& ACanvas);
  void PaintBackground(TCanvas& ACanvas);

  // --- selection and mouse
  TRsMouseInteract MouseInteract() const { return mouseInteract_; }
  virtual void SetMouseInteract(TRsMouseInteract Value);
  TRsSelectionBase SelectionBase() const { return selectionBase_; }
  void SetSelectionBase(TRsSelectionBase Value) { selectionBase_ = Value; }
  bool AnimatedSel() const;
  void SetAnimatedSel(bool Value);

  virtual void SelectRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  virtual void AddSelectionPoint(int32_t X, int32_t Y);
  void Deselect();
  void ZoomSelection();
  // Draws the outlines; the selection timer as Sender also moves the dashes.
  void DrawSelections(TObject* Sender);
  void ShowSelection(bool Draw);
  void HideSelection(bool Repaint);

  bool HasSelection() const { return hasSelection_; }
  bool DrawingPolygon() const { return drawingPolygon_; }
  // Bounding box of the selection, bitmap pixels, inclusive.
  int32_t SelectionLeft() const;
  int32_t SelectionTop() const;
  int32_t SelectionRight() const;
  int32_t SelectionBottom() const;
  std::span<const TPoint> SelectionPolygon() const;
  int32_t SelectionPolygonCount() const;
  // The polygon while there is a selection, for the processing component.
  std::span<const TPoint> SelectedPolygon() const override;

  TNotifyEvent OnSelectionChange;

protected:
  void Paint() override;
  void WMSize(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  virtual void DoViewChange(int Change);
  virtual void ShiftPolygonAnchor(int32_t DX, int32_t DY);
  void DoSelectionChange();

private:
  struct TSelectionRecord {
    std::vector<TPoint> Points;  // bitmap pixels
    TColor Color1 = clBlack, Color2 = clWhite;
    bool Animated = true;
    int32_t Phase = 0, DashCounter = 0;
    TCanvas* Canvas = nullptr;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Visible = true;
  };

  // The current outline shows, its dashes moving when it is animated.
  void ShowOutline();
  // layout
  bool LayoutPass();
  void SetScrollBar(int Bar, int32_t ClientSize, int32_t Max, int32_t Pos);
  void ScrollMessage(TMessage& Message, bool Vertical);
  void PaintNow();

  // painting
  void DrawImage(TCanvas& ACanvas, int DX, int DY, int DW, int DH, int SX, int SY, int SW, int SH, bool Filtered);
  void DrawFiltered(TCanvas& ACanvas, int DX, int DY, int DW, int DH, TRect Source);
  void PaintBackgroundExcept(TCanvas& ACanvas, const TRect& Image);

  // selection
  TSelectionRecord& NewSelectionRecord(TColor Color1, TColor Color2, bool Animated);
  void AppendSelectionPoint(TSelectionRecord& Record, int32_t X, int32_t Y);
  void AddPointAndPaint(int32_t X, int32_t Y);
  void ClearSelectionPoints(bool Repaint);
  void DrawOutline(TSelectionRecord& Record);
  void DrawRubberLine();
  TPoint ToBitmap(int32_t X, int32_t Y) const;
  TPoint LastPointOnClient() const;

  // mouse
  void AutoScrollDrag(int32_t X, int32_t Y);
  void DragEllipse(TShiftState Shift, int32_t X, int32_t Y);
  void ClickZoom(TMouseButton Button, int32_t X, int32_t Y);
  TPoint ClampToImage(int32_t X, int32_t Y) const;

  std::unique_ptr<TBitmap> bitmap_;
  bool center_ = false;
  bool dirty_ = true;
  TResampleFilter zoomFilter_ = rfNone, savedFilter_ = rfNone;
  bool filterSaved_ = false;  // a button is down and savedFilter_ holds the filter
  TRsBackgroundStyle backgroundStyle_ = iebsSolid;
  int32_t lastBitmapWidth_ = 0, lastBitmapHeight_ = 0;
  int32_t viewX_ = 0, viewY_ = 0;
  int32_t zoom_ = 100;
  HDRAWDIB screenDib_ = nullptr, bufferDib_ = nullptr;
  TScrollStyle scrollBars_ = ssNone;
  int32_t updateLock_ = 0;
  int32_t offsetX_ = 0, offsetY_ = 0, extentX_ = 0, extentY_ = 0;
  int32_t fullWidth_ = 0, fullHeight_ = 0;
  bool doubleBuffer_ = false;
  bool autoFit_ = false;
  std::unique_ptr<TBitmap> backBuffer_;
  bool layingOut_ = false;

  bool hasSelection_ = false, drawingPolygon_ = false, draggingRect_ = false, draggingCircle_ = false;
  TPoint rubberEnd_, mouseDown_, viewAtMouseDown_;
  TRsSelectionBase selectionBase_ = iesbClientArea;
  std::vector<std::unique_ptr<TSelectionRecord>> selections_;
  TSelectionRecord* current_ = nullptr;
  TTimer* selectionTimer_ = nullptr;  // owned as a component
  TRsMouseInteract mouseInteract_;
};
