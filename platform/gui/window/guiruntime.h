#pragma once
// The window system's side of a process: the object that windows, timers and
// the message loop need, made once by each main before the application
// object, and gone when main ends. A tool without windows makes the console
// kind; one that draws but shows nothing the offscreen kind.

#include <memory>

class QCoreApplication;
class TCaretRest;

enum class TGuiKind {
  Windows,    // windows on the user's display
  Offscreen,  // windows drawn in memory, unless the environment names a display platform
  Console     // timers and the message loop only
};

class TGuiRuntime {
public:
  // Argc must live as long as the runtime.
  TGuiRuntime(int& argc, char** argv, TGuiKind Kind = TGuiKind::Windows);
  ~TGuiRuntime();
  TGuiRuntime(const TGuiRuntime&) = delete;
  TGuiRuntime& operator=(const TGuiRuntime&) = delete;

  // Whether the process has one already.
  static bool Exists();

private:
  std::unique_ptr<QCoreApplication> app_;
  std::unique_ptr<TCaretRest> caretRest_;  // windowed kinds; gone before app_
};

// Whether windows would reach a screen: a display is named, and the platform
// chosen is not one that draws in memory only.
bool DisplayAvailable();
