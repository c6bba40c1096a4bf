// TfrmViewer: the window fitted around the image, inside the desktop's work area.

#include <algorithm>

#include "appcore/formposition.h"
#include "imaging/views/raster.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "viewer/viewerform.h"

namespace {
// The narrowest the window gets, so that the tool bar fits.
constexpr int kMinFormWidth = 430;
}  // namespace

// The image's own size, without the scroll bars a smaller view had: the
// bars come back when the window is cut to the work area.
void TfrmViewer::FitViewToImage() {
  Raster1->SetScrollBars(ssNone);
  Raster1->SetBounds(Raster1->Left(), Raster1->Top(), Raster1->ZoomedWidth(), Raster1->ZoomedHeight());
}

// The tool bar and the banner set the window's width when the image is
// narrow; after a zoom change the last case takes the minimum itself.
int TfrmViewer::BarWidth(bool AfterZoom) {
  const TWindowState state = WindowState();
  if (state == wsNormal && Raster1->Width() > kMinFormWidth) return Raster1->Width();
  if (state == wsMaximized) return ClientWidth();
  return AfterZoom ? kMinFormWidth : ClientWidth() - Width() + kMinFormWidth;
}

void TfrmViewer::FitFormToImage() {
  if (WindowState() == wsNormal) SetAutoSize(true);
  Raster1->SetZoom(100);
  FitViewToImage();
  const int width = BarWidth(false);
  ToolBar1->SetWidth(width);
  pnlBannerHost->SetWidth(width);
  SetAutoSize(false);
  KeepInWorkArea();
}

void TfrmViewer::Raster1ViewChange(TObject*, int Change) {
  if (Change != 1) return;
  FitViewToImage();
  if (WindowState() == wsNormal) SetAutoSize(true);
  const int width = BarWidth(true);
  ToolBar1->SetWidth(width);
  pnlBannerHost->SetWidth(width);
  SetAutoSize(false);
  KeepInWorkArea();
}

void TfrmViewer::KeepInWorkArea() {
  KeepFormInWorkArea(*this);
  UpdateScrollBars();
}

void TfrmViewer::UpdateScrollBars() {
  const int clientWidth = ClientWidth();
  const int room = ClientHeight() - pnlBannerHost->Height() - ToolBar1->Height();
  int width = std::min(Raster1->Width(), clientWidth);
  int height = std::min(Raster1->Height(), room);
  const int zoomedWidth = Raster1->ZoomedWidth(), zoomedHeight = Raster1->ZoomedHeight();
  if (width < zoomedWidth && width < clientWidth) width = clientWidth;
  if (height < zoomedHeight && height < room) height = room;
  Raster1->SetBounds(Raster1->Left(), Raster1->Top(), width, height);
  const bool narrower = width < zoomedWidth, lower = height < zoomedHeight;
  if (narrower && lower) Raster1->SetScrollBars(ssBoth);
  else if (narrower) Raster1->SetScrollBars(ssHorizontal);
  else if (lower) Raster1->SetScrollBars(ssVertical);
  // The black of the start is gone once the view has been fitted.
  Raster1->SetBackground(clBtnFace);
}
