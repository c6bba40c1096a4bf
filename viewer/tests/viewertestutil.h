#pragma once
// The viewer's main window headless: a private program folder (where
// settings.ini goes), temporary XDG and home folders, a fixed work area, and
// message boxes recorded instead of shown. Pictures are made by ImageMagick.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "formats/registration.h"
#include "imaging/raster.h"
#include "platform/core/paramstr.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"
#include "platform/gui/window/timer.h"
#include "testsupport/testsupport.h"
#include "viewer/viewerform.h"

namespace viewertest {

using testsupport::Quote;
using testsupport::ScopedEnv;
using testsupport::TempDir;

inline constexpr TRect kWorkArea{40, 30, 1040, 730};

class ViewerTest : public ::testing::Test {
protected:
  ViewerTest() {
    static const bool registered = (RegisterImageFormats(), true);
    (void)registered;
    app.SetTitle(kViewerTitle);
    TScreen::SetWorkAreaOverride(kWorkArea);
    SetMessageBoxHook([this](const TMessageBoxCall& call) {
      boxes.push_back(call);
      return answer;
    });
  }
  ~ViewerTest() override {
    form.reset();
    SetMessageBoxHook(nullptr);
    TScreen::SetWorkAreaOverride(std::nullopt);
  }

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

  // Makes Name in the pictures folder with `convert <Arguments> Name`.
  std::string Picture(const std::string& Name, const std::string& Arguments) {
    const std::string path = pictures.File(Name);
    testsupport::MustRun("/usr/bin/convert " + Arguments + " " + Quote(path));
    return path;
  }

  std::string Caption() const { return form->Caption(); }
  // What the view shows on screen at a point of its client area.
  QColor ShownPixel(int X, int Y) { return form->Raster1->Widget()->grab().toImage().pixelColor(X, Y); }
  std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().Text; }

  TempDir program, home, pictures;
  ScopedEnv programDir{"LUMORA_PROGRAM_DIR", program.Path().c_str()};
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv configHome{"XDG_CONFIG_HOME", (home.Path() + "/config").c_str()};
  ScopedEnv dataHome{"XDG_DATA_HOME", (home.Path() + "/data").c_str()};
  ScopedEnv cacheHome{"XDG_CACHE_HOME", (home.Path() + "/cache").c_str()};
  TApplication app;
  std::vector<TMessageBoxCall> boxes;
  int answer = IDOK;
  TOwnedPtr<TfrmViewer> form;
};

// Near enough for a JPEG's colours.
inline bool Near(const QColor& Shown, int R, int G, int B) {
  return std::abs(Shown.red() - R) < 24 && std::abs(Shown.green() - G) < 24 && std::abs(Shown.blue() - B) < 24;
}

}  // namespace viewertest
