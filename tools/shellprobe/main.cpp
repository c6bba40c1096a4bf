// shellprobe: the shell's commands and drops from the command line, a test
// tool.
//
//   shellprobe verb VERB PATH... [--to NAME]
//       runs one command of the items' context menu as a click on it would:
//       open, cut, copy, paste, delete, rename, newfolder, properties (paste
//       and newfolder take the folder as PATH, rename its new name after
//       --to). The items lie in one folder.
//   shellprobe drop DIR PATH... [--move]
//       drops the files on the folder's drop target, with Ctrl (a copy) or,
//       with --move, Shift (a move) held.
//
// Both print the boxes the commands show ("box: CAPTION: TEXT"; a question
// whether to go on is answered Yes, one whether to replace or to delete for
// good No), the entries that came ("+ PATH") and went ("- PATH") in the
// folders concerned, and what was done; a failure prints "failed: TEXT" and
// exits with 1 (2 for a wrong command line). Under a display, cut and copy
// leave the files on the clipboard as the shell controls do: the probe then
// returns at once and a process of its own serves the clipboard until
// another program takes it. Without a display the offscreen platform is used.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/controls/popupmenu.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "tools/shellprobe/probe.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: shellprobe verb VERB PATH... [--to NAME]\n       shellprobe drop DIR PATH... [--move]\n");
  return 2;
}

void AnswerBoxesAsTheProbe() {
  SetMessageBoxHook([](const TMessageBoxCall& Call) {
    std::printf("box: %s: %s\n", Call.Caption.c_str(), Call.Text.c_str());
    std::fflush(stdout);
    switch (Call.Type & 0xF) {
      case MB_YESNO: return IDYES;  // "Are you sure...?"
      case MB_YESNOCANCEL:          // delete for good instead?
      case MB_YESALLNOCANCEL: return IDNO;  // replace?
      default: return IDOK;
    }
  });
  // A drop menu (never asked for by the probe's left-button drops) is cancelled.
  SetTrackPopupMenuHook([](TTrackedMenu&) -> UINT { return 0; });
}

int Run(int argc, char** argv, const std::vector<std::string>& Args) {
  QApplication app(argc, argv);
  TApplication application;
  application.SetTitle("shellprobe");
  AnswerBoxesAsTheProbe();
  const std::vector<std::string> rest(Args.begin() + 1, Args.end());
  return Args[0] == "verb" ? shellprobe::RunVerb(rest) : shellprobe::RunDrop(rest);
}

// Cut and copy on a display: the clipboard lives as long as its owner, so a
// child runs the command, hands its output and result to the caller and
// serves the clipboard until another program owns it.
int RunServingTheClipboard(int argc, char** argv, const std::vector<std::string>& Args) {
  int channel[2];
  if (pipe(channel) != 0) return 1;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child > 0) {
    close(channel[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    // The last byte is the result; without it the child died.
    if (out.empty()) return 1;
    const int code = static_cast<unsigned char>(out.back());
    std::fwrite(out.data(), 1, out.size() - 1, stdout);
    return code;
  }
  close(channel[0]);
  setsid();
  dup2(channel[1], STDOUT_FILENO);
  QApplication app(argc, argv);
  TApplication application;
  AnswerBoxesAsTheProbe();
  const int code = shellprobe::RunVerb(std::vector<std::string>(Args.begin() + 1, Args.end()));
  std::fflush(stdout);
  const char result = static_cast<char>(code);
  [[maybe_unused]] const ssize_t written = write(channel[1], &result, 1);
  close(channel[1]);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  if (code != 0) std::_Exit(code);
  QClipboard* clipboard = QGuiApplication::clipboard();
  QObject::connect(clipboard, &QClipboard::dataChanged, &app, [&] {
    if (!clipboard->ownsClipboard()) app.quit();
  });
  if (clipboard->ownsClipboard()) app.exec();
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3 || (args[0] != "verb" && args[0] != "drop")) return Usage();
  const char* display = std::getenv("DISPLAY");
  const bool onDisplay = display && *display && !std::getenv("QT_QPA_PLATFORM");
  if (!onDisplay && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (onDisplay && args[0] == "verb" && (args[1] == "cut" || args[1] == "copy")) return RunServingTheClipboard(argc, argv, args);
  return Run(argc, argv, args);
}
