// TfrmViewer: the progress of a long edit in the status bar, which shows
// only while the edit runs.

#include "imaging/views/raster.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/statusbar.h"
#include "viewer/viewerform.h"

void TfrmViewer::CreateStatusBar() {
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(alNone);
  StatusBar1->SetSimplePanel(true);
  StatusBar1->SetSizeGrip(false);
  StatusBar1->Hide();
}

void TfrmViewer::RunWithProgress(const std::function<void()>& Work) {
  Raster1->SetOnProgress([this](TObject*, int Percent) { ShowProgress(Percent); });
  TScopeExit done{[this] { EndProgress(); }};
  Work();
}

// The first report comes before the work has got far: the window is painted
// anew then, where a dialog just closed over it, and the bar with it.
void TfrmViewer::ShowProgress(int Percent) {
  const bool shown = StatusBar1->Visible();
  if (shown && Percent == shownPercent_) return;
  shownPercent_ = Percent;
  StatusBar1->SetSimpleText("Processing... " + IntToStr(Percent) + "%");
  if (shown) {
    StatusBar1->Repaint();
    return;
  }
  StatusBar1->SetBounds(0, ClientHeight() - StatusBar1->Height(), ClientWidth(), StatusBar1->Height());
  StatusBar1->Show();
  Repaint();
}

void TfrmViewer::EndProgress() {
  Raster1->SetOnProgress(nullptr);
  StatusBar1->Hide();
  shownPercent_ = -1;
}
