#pragma once
// The browser's main window headless, with helpers for its lists and
// thumbnail builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/mainform.h"
#include "platform/core/inihelpers.h"
#include "browser/thumbnail.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/tests/viewtestutil.h"
#include "platform/gui/window/application.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"
#include "testsupport/gui/programformtest.h"
#include "testsupport/testsupport.h"
#include "widgets/headlabel.h"

namespace mainformtest {

using testsupport::Quote;
using testsupport::ScopedEnv;
using testsupport::TempDir;

inline constexpr TRect kWorkArea{40, 30, 1040, 790};

// Mouse input at a client point of a list, through its window as the
// platform plugin delivers it: a move, a click or a double click.
enum class TMouse { Move, Click, DoubleClick };
inline void MouseAt(TCustomListView& List, TPoint At, TMouse What) {
  static int clock = 1000000;
  clock += 5000;
  QAbstractItemView* view = viewtest::ViewOf(List);
  const QPoint local = view->viewport()->mapFrom(view, QPoint(At.X, At.Y));
  QWindow* window = view->window()->windowHandle();
  const QPointF inWindow = view->viewport()->mapTo(view->window(), local);
  const QPointF global = window->mapToGlobal(inWindow.toPoint());
  if (What == TMouse::Move)
    qt_handleMouseEvent(window, inWindow, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier,
                        clock += 10);
  for (int i = 0; i < (What == TMouse::DoubleClick ? 2 : What == TMouse::Click ? 1 : 0); ++i) {
    qt_handleMouseEvent(window, inWindow, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, clock += 10);
    qt_handleMouseEvent(window, inWindow, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, clock += 10);
  }
  ProcessPendingMessages();
}

// Runs Action the first time messages are pumped while Form builds thumbnails
// (a build pumps them after each file); never once the window is gone. A
// posted call, not a zero timer: a pump always delivers what was posted before
// it, where a timer waits for the clock to move on.
inline void WhileBuilding(TfrmMain& Form, std::function<void()> Action) {
  QMetaObject::invokeMethod(Form.Window(), [&Form, Action = std::move(Action)]() mutable {
    if (Form.Building())
      Action();
    else
      WhileBuilding(Form, std::move(Action));
  }, Qt::QueuedConnection);
}

// The active form of class T the application owns (a dialog a command
// opened), or nullptr.
template <class T>
T* OpenForm() {
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<T*>(Application->Components(i)); form && form->Active()) return form;
  return nullptr;
}

inline TPoint CentreOf(TListItem& Item) {
  const TRect r = Item.DisplayRect(drIcon);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

inline void ClickItem(TCustomListView& List, TListItem& Item, bool Double = false) {
  MouseAt(List, CentreOf(Item), Double ? TMouse::DoubleClick : TMouse::Click);
}

using testsupport::WriteRecordingProgram;

class MainFormTest : public testsupport::ProgramFormTest<TfrmMain> {
protected:
  MainFormTest() : ProgramFormTest(kBrowserTitle, kWorkArea) {}

  // A new main window, shown, once its first activation has run and any
  // thumbnail build it started has ended.
  TfrmMain& Start() {
    form.reset(new TfrmMain(nullptr));
    formtest::ShowAndActivate(*form);
    EXPECT_TRUE(controltest::PumpUntil([this] { return form->Activated(); }));
    Settle();
    return *form;
  }
  // Posted work first (a build asked for after a folder change), then the build.
  void Settle() {
    Application->ProcessMessages();
    EXPECT_TRUE(controltest::PumpUntil([this] { return !form->Building(); }, 30000));
  }

  std::string Ini() const { return program.File("settings.ini"); }
  void WriteIni(const std::string& Section, const std::string& Key, const std::string& Value) {
    ASSERT_TRUE(IniWriteString(Ini(), Section, Key, Value));
  }

  // The captions and stored paths of the thumbnail grid.
  std::vector<std::string> ThumbCaptions() const {
    std::vector<std::string> out;
    for (int i = 0; i < form->lvThumbs->Items().Count(); ++i) out.push_back(form->lvThumbs->Items()[i]->Caption());
    return out;
  }

  // Starts on Folder in the thumbnail view.
  TfrmMain& StartInThumbnails(const TempDir& Folder) {
    WriteIni("Folders", "Last", Folder.Path());
    WriteIni("General", "LastViewType", "4");
    return Start();
  }
};

}  // namespace mainformtest
