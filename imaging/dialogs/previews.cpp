/*
 * Shows the source picture beside a processed copy of its visible part and, on OK, runs the same
 * operation on the whole picture. Controls write into values_, and ApplyOperation reads them for
 * the active page, so preview and final run share one code path. RefreshPreview takes a fresh copy
 * of the view and saves it as the undo state; RunPreview returns to that state and processes
 * again. ready_ keeps handlers quiet while the dialog changes its own controls, and final_ marks
 * the run that reports progress. Activate must run before the handlers guarded by ready_ respond.
 */
#include "imaging/dialogs/previews.h"

#include <algorithm>
#include <cmath>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/colorspaces.h"
#include "imaging/dialogs/histogrambox.h"
#include "imaging/views/raster.h"
#include "imaging/views/rasterview_math.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/messageloop.h"
#include "widgets/hsvbox.h"
#include "widgets/rulerbox.h"

namespace {

// The width is the right view's edge plus the left margin: 277 + 236 + 8 = 521.
constexpr int kPreviewsClientWidth = 521, kPreviewsClientHeight = 390;

// Zoom percent applied to a source length, truncated.
int32_t Zoomed(int64_t Length, int32_t Zoom) { return SaturateInt32(Length * Zoom / 100); }

// A source position in the preview of the visible part.
int32_t ZoomedPosition(int32_t Position, int32_t Zoom, int32_t View) {
  // Scaled in double and saturated, so a large position cannot overflow. At zoom 50 with the view
  // scrolled to 20, source position 100 becomes 100 * 0.5 - 20 = 30; a position left of the view
  // comes out negative.
  return SaturateInt32(static_cast<int64_t>(std::trunc(Position * (Zoom / 100.0) - View)));
}

}  // namespace

TfPreviews::TfPreviews(TComponent* AOwner) : TPreviewForm(AOwner) {
  SetName("Previews");
  // CreateEqualizationPage hands this pointer to the histogram box, so it has to exist before the
  // pages are built.
  sourceProc_ = new TRasterProc(this);
  sourceProc_->SetAttachedRaster(Raster1);

  SetClientWidth(kPreviewsClientWidth);
  SetClientHeight(kPreviewsClientHeight);
  lblSource->SetBounds(8, 4, 236, 16);
  Raster1->SetBounds(8, 20, 236, 132);
  btnCopyToSource = new TButton(this);
  btnCopyToSource->SetParent(this);
  btnCopyToSource->SetCaption("<<");
  lblResult->SetBounds(277, 4, 236, 16);
  Raster2->SetBounds(277, 20, 236, 132);
  PageControl1->SetBounds(8, 158, 505, 196);
  PageControl1->SetTabPosition(tpBottom);

  Raster1->SetMouseInteract(TRsMouseInteract(miZoom) | miScroll);
  Raster1->OnViewChange = [this](TObject*, int) {
    if (ready_) RefreshPreview();
  };
  // RunPreview goes back to the undo state that RefreshPreview saves by hand, so the view must not
  // save states of its own.
  Raster2->SetAutoUndo(false);
  // Serves press and release alike: after a drag, the light or lens ends up where the button was
  // let go.
  const TMouseEvent clicked = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (ready_) ResultClicked(Button, X, Y);
  };
  Raster2->OnMouseDown = clicked;
  Raster2->OnMouseUp = clicked;

  CreatePages();
  PageControl1->OnChange = [this](TObject*) {
    if (ready_) PageChanged();
  };
  btnCopyToSource->OnClick = [this](TObject*) { CopyResultToSource(); };
  btnOK->OnClick = [this](TObject*) { Accepted(); };
  // The layout this starts places the pages' controls, so CreatePages must come first. It also
  // calls virtual methods, which would not reach this class from the base constructor.
  SetLanguage(msSystem);
  DoCreate();
}

TfPreviews::~TfPreviews() {
  DoDestroy();
  // The views outlive this part of the dialog: their events must not reach it.
  ready_ = false;
  Raster1->OnViewChange = nullptr;
  Raster2->OnMouseDown = Raster2->OnMouseUp = nullptr;
}

void TfPreviews::SetProgress(const TProgressEvent& OnProgress, TRasterProc* Processor) {
  onProgress_ = OnProgress;
  processor_ = Processor;
}

// The enum value doubles as the tab index, so the pages must stand in the control in enum order.
TPreviewPage TfPreviews::ActivePage() const { return static_cast<TPreviewPage>(PageControl1->ActivePageIndex()); }

void TfPreviews::SetActivePage(TPreviewPage Page) {
  PageControl1->SetActivePageIndex(Page);
  if (ready_) PageChanged();
}

// Each showing starts afresh: pages lose their initialised mark and final_ is cleared after an
// earlier OK.
void TfPreviews::Activate() {
  ready_ = false;
  final_ = false;
  initialised_.fill(false);
  ResetLock();
  // Bit 2 << page selects a page: 6 shows contrast and HSV, while the default 1 shows every page.
  ShowPages(pages_, 2);
  Raster1->Fit();
  // Pending events are handled while ready_ is still false, so they cause no preview; PageChanged
  // then computes the first one.
  ProcessPendingMessages();
  ready_ = true;
  PageChanged();
}

void TfPreviews::PageChanged() {
  const TPreviewPage page = ActivePage();
  // A page visited before keeps its values until the next Activate or copy to the source.
  if (!initialised_[page]) InitPage(page);
  // The wave depends on the whole picture: its source is shown whole.
  ready_ = false;
  if (page == ppWave) {
    Raster1->SetMouseInteract(TRsMouseInteract(miScroll));
    Raster1->Fit();
  } else {
    Raster1->SetMouseInteract(TRsMouseInteract(miZoom) | miScroll);
  }
  ready_ = true;
  RefreshPreview();
}

// Light and lens start at the picture's centre, with half the longer side as width and height: a
// 300 x 200 source gives position 150, 100 and size 150 x 150.
void TfPreviews::InitPage(TPreviewPage Page) {
  const TBitmap& source = Raster1->Bitmap();
  const int32_t w = source.Width(), h = source.Height(), half = std::max(w, h) / 2;
  TPreviewValues& v = values_;
  const TPreviewValues defaults;
  switch (Page) {
    case ppContrast:
      v.Contrast = v.Brightness = 0;
      AverageColor(source, v.CenterR, v.CenterG, v.CenterB);
      break;
    case ppHSV:
      v.HSVHue = v.HSVSat = v.HSVVal = 0;
      for (THSVBox* box : {hsvBase, hsvNew}) box->SetRGB(0, 0, 0);
      break;
    case ppHSL: v.HSLHue = v.HSLSat = v.HSLLum = 0; break;
    case ppRGB: v.Red = v.Green = v.Blue = 0; break;
    case ppUserFilter:
      // The filter and the selected list row must name the same preset.
      v.Filter = kFilterPresets[0].Filter;
      lbPresets->SetItemIndex(0);
      break;
    case ppEqualization:
      v.ThresholdLow = v.LevelsLow = TRsRGB{0, 0, 0};
      v.ThresholdHigh = v.LevelsHigh = TRsRGB{255, 255, 255};
      // Sets the rulers with their handler silenced, which is why the matching limits are stored
      // in values_ just above.
      ResetEqualization();
      break;
    case ppBumpMap:
      v.LightX = w / 2, v.LightY = h / 2, v.LightWidth = v.LightHeight = half;
      v.LightColor = TRsRGB{255, 255, 255};
      v.SourcePercent = 0;
      break;
    case ppLens:
      v.LensX = w / 2, v.LensY = h / 2, v.LensWidth = v.LensHeight = half;
      v.RefractionBox = defaults.RefractionBox;
      break;
    case ppWave:
      v.Amplitude = defaults.Amplitude, v.WaveLength = defaults.WaveLength, v.Phase = defaults.Phase;
      v.Reflective = false;
      break;
  }
  initialised_[Page] = true;
  ShowValues(Page);
}

// Processes the new copy whether or not "Lock preview" is down, so scrolling or zooming does not
// leave an unprocessed picture in the result view.
void TfPreviews::RefreshPreview() {
  TBitmap& target = Raster2->Bitmap();
  Raster2->LockUpdate();
  target.SetPixelFormat(pf24bit);
  target.SetSize(std::max(Raster1->ExtentX(), 0), std::max(Raster1->ExtentY(), 0));
  if (!target.Empty()) Raster1->DrawVisibleTo(target.Canvas());
  // Must stand between drawing and processing: saved later, the undo state would already contain
  // the operation.
  Raster2->SaveUndo();
  ApplyOperation(target, true);
  Raster2->UnlockUpdate();
  Raster2->ImageChange();
  if (ActivePage() == ppEqualization) UpdateHistogram();
}

// Starting from the unprocessed copy keeps changes from piling up: going from 10 to 20 applies 20
// alone, not 20 on top of 10.
void TfPreviews::RunPreview() {
  Raster2->LockUpdate();
  Raster2->Undo();
  ApplyOperation(Raster2->Bitmap(), true);
  Raster2->UnlockUpdate();
  Raster2->ImageChange();
}

void TfPreviews::ValuesChanged() {
  if (ready_ && LockDown()) RunPreview();
}

void TfPreviews::ApplyOperation(TBitmap& Bitmap, bool Preview) {
  if (Bitmap.Empty()) return;
  TFilterProgress progress;
  // Previews and copies to the source run without the progress event; Accepted sets final_ first.
  if (final_) {
    progress.OnProgress = onProgress_;
    progress.ProgressSender = processor_;
  }
  const int32_t x2 = Bitmap.Width() - 1, y2 = Bitmap.Height() - 1;
  // For the whole source, zoom 100 and view 0 make the conversions below return the stored values
  // unchanged.
  const int32_t zoom = Preview ? Raster1->Zoom() : 100;
  const int32_t viewX = Preview ? Raster1->ViewX() : 0, viewY = Preview ? Raster1->ViewY() : 0;
  const TPreviewValues& v = values_;
  switch (ActivePage()) {
    case ppContrast:
      AdjustContrast(Bitmap, 0, 0, x2, y2, v.Contrast, v.CenterR, v.CenterG, v.CenterB, progress);
      AdjustRGB(Bitmap, 0, 0, x2, y2, v.Brightness, v.Brightness, v.Brightness, progress);
      break;
    case ppHSV: AdjustHSV(Bitmap, 0, 0, x2, y2, v.HSVHue, v.HSVSat, v.HSVVal, progress); break;
    case ppHSL: AdjustHSL(Bitmap, 0, 0, x2, y2, v.HSLHue, v.HSLSat, v.HSLLum, progress); break;
    case ppRGB: AdjustRGB(Bitmap, 0, 0, x2, y2, v.Red, v.Green, v.Blue, progress); break;
    case ppUserFilter: ApplyUserFilter(Bitmap, v.Filter, 0, 0, x2, y2, progress); break;
    case ppEqualization:
      ApplyThreshold(Bitmap, 0, 0, x2, y2, PackTriple(v.ThresholdLow), PackTriple(v.ThresholdHigh), 0, 0xFFFFFF,
                     progress);
      StretchLevels(Bitmap, 0, 0, x2, y2, PackTriple(v.LevelsLow), PackTriple(v.LevelsHigh), progress);
      // This switch has no field in values_; the button itself holds its state.
      if (btnEqualize->Down()) EqualizeHistogram(Bitmap, 0, 0, x2, y2, progress);
      break;
    case ppBumpMap:
      BumpMapEffect(Bitmap, ZoomedPosition(v.LightX, zoom, viewX), ZoomedPosition(v.LightY, zoom, viewY), 0, 0, x2,
                    y2, PackTriple(v.LightColor), v.SourcePercent, Zoomed(v.LightWidth, zoom),
                    Zoomed(v.LightHeight, zoom), progress);
      break;
    case ppLens:
      // The box holds tenths above 1, so the default 7 gives a refraction of 1.7.
      LensEffect(Bitmap, ZoomedPosition(v.LensX, zoom, viewX), ZoomedPosition(v.LensY, zoom, viewY),
                 Zoomed(v.LensWidth, zoom), Zoomed(v.LensHeight, zoom), 1 + v.RefractionBox / 10.0, progress);
      break;
    case ppWave:
      // Only lengths are scaled here. No view offset is needed because PageChanged fits the whole
      // source into the view for this page.
      WaveEffect(Bitmap, Zoomed(v.Amplitude, zoom), Zoomed(v.WaveLength, zoom), v.Phase, v.Reflective, progress);
      break;
  }
}

// Recomputes the operation at full size instead of copying the zoomed preview pixels.
void TfPreviews::CopyResultToSource() {
  ApplyOperation(Raster1->Bitmap(), false);
  Raster1->Update();
  Raster1->ImageChange();
  // The source has changed, so defaults taken from it, such as the average colour, are stale on
  // every page. Resetting the active page also keeps its operation from being applied a second
  // time in the new preview.
  initialised_.fill(false);
  InitPage(ActivePage());
  RefreshPreview();
}

void TfPreviews::Accepted() {
  // Out of the way before the work: its progress shows on the window below.
  Hide();
  final_ = true;
  // The result stays in Raster1's bitmap, where the caller picks it up.
  ApplyOperation(Raster1->Bitmap(), false);
  Raster1->Update();
  Raster1->ImageChange();
}

// The result view shows the preview bitmap 1:1; its pixels map back to the
// source through the source view's zoom and scrolling.
void TfPreviews::ResultClicked(TMouseButton Button, int X, int Y) {
  const TPreviewPage page = ActivePage();
  const int32_t px = X - Raster2->OffsetX() + Raster2->ViewX(), py = Y - Raster2->OffsetY() + Raster2->ViewY();
  if (page == ppHSV && Button == mbLeft) {
    const TBitmap& preview = Raster2->Bitmap();
    // Clicks beside the picture have no pixel to read.
    if (px < 0 || py < 0 || px >= preview.Width() || py >= preview.Height()) return;
    // Three bytes per pixel match the pf24bit format RefreshPreview sets.
    const uint8_t* p = preview.ScanLine(py) + 3 * size_t(px);
    int32_t h, s, v;
    RGBToHSV(PackTriple(TRsRGB{p[0], p[1], p[2]}), h, s, v);
    hsvBase->SetHue(h);
    hsvBase->SetSat(s);
    hsvBase->SetVal(v);
    HSVBoxesChanged();
  } else if (page == ppBumpMap || page == ppLens) {
    // Inverse of ZoomedPosition: at zoom 50 and view 20, pixel 30 gives (30 + 20) * 2 = 100. The
    // lower bound of 1 prevents division by zero.
    const double scale = 100.0 / std::max(Raster1->Zoom(), 1);
    const int32_t sx = SaturateInt32(static_cast<int64_t>(std::trunc(scale * (int64_t{px} + Raster1->ViewX()))));
    const int32_t sy = SaturateInt32(static_cast<int64_t>(std::trunc(scale * (int64_t{py} + Raster1->ViewY()))));
    if (page == ppBumpMap)
      values_.LightX = sx, values_.LightY = sy;
    else
      values_.LensX = sx, values_.LensY = sy;
    // ShowValues fills the boxes without running their handlers, so ValuesChanged has to be called
    // here.
    ShowValues(page);
    ValuesChanged();
  }
}

void TfPreviews::LanguageChanged() { btnCopyToSource->SetHint(Text(TCaption::CopyResultToSource)); }
