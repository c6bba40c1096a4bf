#pragma once
// The viewer's main window headless, started with a command line.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "imaging/views/raster.h"
#include "platform/core/paramstr.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/timer.h"
#include "testsupport/gui/programformtest.h"
#include "testsupport/testsupport.h"
#include "viewer/viewerform.h"

namespace viewertest {

using testsupport::Quote;
using testsupport::ScopedEnv;
using testsupport::TempDir;

inline constexpr TRect kWorkArea{40, 30, 1040, 730};

class ViewerTest : public testsupport::ProgramFormTest<TfrmViewer> {
protected:
  ViewerTest() : ProgramFormTest(kViewerTitle, kWorkArea) {}

  // A new main window started as `viewer Args...`, once its start timer has run.
  TfrmViewer& Start(const std::vector<std::string>& Args = {}) {
    form.reset();
    std::vector<const char*> argv{"viewer"};
    for (const std::string& a : Args) argv.push_back(a.c_str());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    form.reset(new TfrmViewer(nullptr));
    formtest::ShowAndActivate(*form);
    EXPECT_TRUE(controltest::PumpUntil([this] { return !form->timerImg->Enabled(); }));
    return *form;
  }

  std::string Caption() const { return form->Caption(); }
  // What the view shows on screen at a point of its client area.
  QColor ShownPixel(int X, int Y) { return form->Raster1->Widget()->grab().toImage().pixelColor(X, Y); }
};

// Near enough for a JPEG's colours.
inline bool Near(const QColor& Shown, int R, int G, int B) {
  return std::abs(Shown.red() - R) < 24 && std::abs(Shown.green() - G) < 24 && std::abs(Shown.blue() - B) < 24;
}

}  // namespace viewertest
