/*
 * Exercises the application object, screen, timer and stock dialog texts against a live Qt
 * session, comparing their answers with what Qt itself reports. Tests that need an application
 * build a TApplication on the stack, while message boxes go to a recorder, so no test waits for a
 * user. Timer tests pump events until a condition holds, then pump on to show that nothing more
 * arrives. The message box hook, work area override, application cursor and resolution variable
 * outlive a single object, so the tests that set them put them back at the end.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/graphics/screendpi.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/screen.h"
#include "platform/gui/window/timer.h"
#include "platform/gui/window/viewcursors.h"

using controltest::PumpFor;
using controltest::PumpUntil;

namespace {

// Records every message box instead of showing it.
struct BoxRecorder {
  // The hook keeps a pointer to this object, so the recorder has to stay where it was built.
  // Answering IDOK lets the code that asked carry on as if the user had pressed OK.
  BoxRecorder() {
    SetMessageBoxHook([this](const TMessageBoxCall& c) {
      boxes.push_back(c);
      return IDOK;
    });
  }
  // Without this, a later message box would call into a destroyed recorder.
  ~BoxRecorder() { SetMessageBoxHook(nullptr); }
  std::vector<TMessageBoxCall> boxes;
};

}  // namespace

TEST(Application, TitleDefaultsToTheProgramName) {
  TApplication app;
  EXPECT_EQ(Application, &app);
  EXPECT_EQ(ExtractFileName(app.ExeName()), "platform_gui_tests");
  // With no title set, the caption is the file name of the running test binary, so renaming that
  // binary changes the expected text.
  EXPECT_EQ(app.Title(), "platform_gui_tests");
  app.SetTitle("Tavrin Glimra");
  EXPECT_EQ(app.Title(), "Tavrin Glimra");
}

TEST(Application, ExceptionsAreShownAsTheClassLibraryShowsThem) {
  TApplication app;
  app.SetTitle("Tavrin Glimra");
  BoxRecorder rec;
  struct Case {
    std::string message, shown;
  };
  // The expected texts fit a rule on the last character: a full stop is added only if that
  // character sorts after '.'. So '!' (0x21) and '.' (0x2E) stay as they are, '?' (0x3F) becomes
  // "?." and an empty message stays empty.
  for (const Case& c : {Case{"Invalid GIF data", "Invalid GIF data."}, Case{"Done.", "Done."},
                        Case{"Stop!", "Stop!"}, Case{"Why?", "Why?."}, Case{"", ""}}) {
    rec.boxes.clear();
    GuardedCall([&] { throw EInvalidGraphic(c.message); });
    ASSERT_EQ(rec.boxes.size(), 1u) << c.message;
    EXPECT_EQ(rec.boxes[0].Text, c.shown);
    EXPECT_EQ(rec.boxes[0].Caption, "Tavrin Glimra");
    EXPECT_EQ(rec.boxes[0].Type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
  }
  rec.boxes.clear();
  // One box is expected after both calls. EAbort must therefore add none, and the standard
  // exception gets the same full stop as the library's own.
  GuardedCall([] { throw EAbort(); });
  GuardedCall([] { throw std::runtime_error("plain"); });
  ASSERT_EQ(rec.boxes.size(), 1u) << "EAbort is silent";
  EXPECT_EQ(rec.boxes[0].Text, "plain.");
}

TEST(Application, StockDialogsHaveTheTextsOfTheUsersLanguage) {
  // The locale is passed explicitly, so the result does not depend on the language of the machine
  // that runs the test.
  const std::unique_ptr<QTranslator> german = StockDialogTranslations(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_TRUE(german) << "Qt's translations are installed";
  EXPECT_EQ(german->translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
  EXPECT_EQ(german->translate("QFileDialog", "Look in:").toStdString(), "Suchen in:");
  const std::unique_ptr<QTranslator> italian = StockDialogTranslations(QLocale(QLocale::Italian, QLocale::Italy));
  ASSERT_TRUE(italian);
  EXPECT_EQ(italian->translate("QPlatformTheme", "Cancel").toStdString(), "Annulla");
}

TEST(Application, RunEndsWithTerminate) {
  TApplication app;
  app.Initialize();
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) app.Terminate();
  });
  // Posting only queues the message. The handler, and with it Terminate, runs once Run fetches it;
  // without the message Run would have nothing to end it.
  PostMessage(w, WM_USER, 0, 0);
  app.Run();
  EXPECT_TRUE(app.Terminated());
  app.Run();  // returns at once once terminated
  DeallocateHWnd(w);
}

TEST(Application, AnswersTheScreenResolution) {
  // The value is copied into a string because changing the environment may invalidate the pointer
  // from getenv. An unset and an empty variable both become "", and both are restored as unset.
  const std::string pinned = std::getenv("LUMORA_SCREEN_DPI") ? std::getenv("LUMORA_SCREEN_DPI") : "";
  unsetenv("LUMORA_SCREEN_DPI");
  {
    TApplication app;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ScreenLogPixels().x, static_cast<int>(std::nearbyint(screen->logicalDotsPerInchX())));
    EXPECT_EQ(Screen->PixelsPerInch(), static_cast<int>(std::nearbyint(screen->logicalDotsPerInchY())));
  }
  setenv("LUMORA_SCREEN_DPI", "120", 1);
  // The resolution was already asked for above with the variable unset, so getting 120 now shows
  // that the variable is consulted again and no earlier answer is kept.
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  if (pinned.empty()) unsetenv("LUMORA_SCREEN_DPI");
  else setenv("LUMORA_SCREEN_DPI", pinned.c_str(), 1);
}

TEST(Screen, SizeAndWorkArea) {
  QScreen* screen = QGuiApplication::primaryScreen();
  EXPECT_EQ(Screen->Width(), screen->geometry().width());
  EXPECT_EQ(Screen->Height(), screen->geometry().height());
  QRect avail = screen->availableGeometry();
  // Bounds takes a position and a size, while Rect takes edges: the override below, from 30 to
  // 738, is 708 high.
  EXPECT_EQ(Screen->WorkAreaRect(), Bounds(avail.x(), avail.y(), avail.width(), avail.height()));
  TScreen::SetWorkAreaOverride(Rect(0, 30, 1024, 738));
  EXPECT_EQ(Screen->WorkAreaRect(), Rect(0, 30, 1024, 738));
  TScreen::SetWorkAreaOverride(std::nullopt);
}

TEST(Screen, CursorsByNumber) {
  EXPECT_EQ(Screen->Cursors(crHourGlass).shape(), Qt::WaitCursor);
  EXPECT_EQ(Screen->Cursors(crHandPoint).shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Screen->Cursors(4242).shape(), Qt::ArrowCursor) << "an unknown number is the arrow";

  LoadViewCursors();
  std::set<QByteArray> looks;
  for (int n = 1778; n <= 1785; ++n) {
    QCursor c = Screen->Cursors(n);
    ASSERT_EQ(c.shape(), Qt::BitmapCursor) << n;
    QImage image = c.pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(32, 32)) << n;
    EXPECT_TRUE(QRect(0, 0, 32, 32).contains(c.hotSpot())) << n;
    // Counts the mostly opaque pixels in the 9 by 9 square around the hot spot, leaving out
    // positions beyond the image edge.
    int nearHotSpot = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        if (image.rect().contains(c.hotSpot() + QPoint(dx, dy))) nearHotSpot += qAlpha(image.pixel(c.hotSpot() + QPoint(dx, dy))) > 128;
    EXPECT_GT(nearHotSpot, 0) << n << ": the hot spot is where the drawing points";
    // The bytes are copied, since the image goes away at the end of the round. Identical drawings
    // would collapse into one set entry, so eight entries for 1778 to 1785 mean that no two look
    // alike.
    looks.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  EXPECT_EQ(looks.size(), 8u) << "eight different cursors";
}

TEST(Screen, TheApplicationCursorOverridesEveryWindow) {
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->SetCursor(crCross);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  // Qt stacks override cursors. A single crDefault after two other cursors leaves none, so
  // SetCursor must replace its earlier cursor and not push a second one.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Timer, FiresUntilDisabledAndStopsAtIntervalZero) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(5);
  timer.OnTimer = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &timer);
    if (++ticks == 3) timer.SetEnabled(false);
  };
  EXPECT_TRUE(PumpUntil([&] { return ticks == 3; }));
  PumpFor(50);
  EXPECT_EQ(ticks, 3);

  timer.SetEnabled(true);
  // The count may pass 4 before the condition is looked at, hence the comparison with >=. The
  // handler disables the timer only at exactly 3, so it now keeps running.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 4; }));
  timer.SetInterval(0);
  // Sampled after the interval became 0, because more than four ticks may have come by then.
  const int stopped = ticks;
  PumpFor(50);
  EXPECT_EQ(ticks, stopped);
}

TEST(Timer, AnExceptionInOnTimerIsShownAndTheTimerGoesOn) {
  TApplication app;
  BoxRecorder rec;
  // Declared after the recorder and so destroyed before it: no tick can come once the hook is
  // gone.
  TTimer timer(nullptr);
  timer.SetInterval(5);
  timer.OnTimer = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  // The second box is the proof that the timer survived the first exception.
  EXPECT_TRUE(PumpUntil([&] { return rec.boxes.size() >= 2; }));
  EXPECT_EQ(rec.boxes[0].Text, "'x' is not a valid integer value.");
}
