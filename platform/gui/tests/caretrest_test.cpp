#include "platform/gui/window/caretrest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

namespace {

void PressKey() {
  QObject target;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&target, &press);
}

int FlashTime() { return QGuiApplication::styleHints()->cursorFlashTime(); }

// After a rest the caret stops blinking; the next key makes it blink at the
// desktop's rate again, and so does the rest's end.
TEST(CaretRest, RestsUntilTheNextInput) {
  PressKey();  // the runtime's own rest, should it have begun, ends here
  const int blinking = FlashTime();
  ASSERT_GT(blinking, 0);
  {
    TCaretRest rest;
    EXPECT_FALSE(rest.Resting());
    rest.Rest();
    EXPECT_TRUE(rest.Resting());
    EXPECT_EQ(FlashTime(), 0);
    PressKey();
    EXPECT_FALSE(rest.Resting());
    EXPECT_EQ(FlashTime(), blinking);
    rest.Rest();
    EXPECT_EQ(FlashTime(), 0);
  }
  EXPECT_EQ(FlashTime(), blinking);
}

}  // namespace
