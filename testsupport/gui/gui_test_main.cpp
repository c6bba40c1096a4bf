// Runs a GUI test binary inside a QApplication on the offscreen platform,
// with the screen resolution pinned so pixel tests do not depend on the machine.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LUMORA_SCREEN_DPI", "96", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
