// Runs the single-instance guard the way each program's main does, and
// reports what became of this start, so tests can play first, further and
// handing-over instances in separate processes.
//
//   instanceprobe [options] [-- argument...]
//     --viewer          the viewer's names instead of the browser's
//     --wait-ms N       how long a later start waits for the mutex
//     --reply-ms N      how long a later start waits for the answer
//     --record FILE     append each text received as "<length>:<bytes>\n"
//     --quit-on TEXT    end cleanly once TEXT is received
//     --start-delay-ms N  wait before making the application object, as a
//                       program still building its main window would
//     --deaf            run on but never run the event loop, so nothing is answered
//     --answer-zero     be a first instance whose window answers 0
//
// Prints "first", "further" or "end" on stdout; exits as the guard says.

#include <QCoreApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "appcore/instancemanager.h"
#include "appcore/instancestart.h"
#include "platform/core/namedmutex.h"
#include "platform/gui/system/instancewindow.h"

namespace {

struct TOptions {
  bool viewer = false, deaf = false, answerZero = false;
  unsigned startDelayMs = 0;
  TInstanceTimeouts timeouts;
  std::string record, quitOn;
  std::vector<char*> programArgs;
};

TOptions Parse(int argc, char** argv) {
  TOptions o;
  o.programArgs.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--") {
      for (++i; i < argc; ++i) o.programArgs.push_back(argv[i]);
    } else if (a == "--viewer") o.viewer = true;
    else if (a == "--deaf") o.deaf = true;
    else if (a == "--answer-zero") o.answerZero = true;
    else if (a == "--wait-ms") o.timeouts.MutexWaitMs = static_cast<uint32_t>(std::stoul(next()));
    else if (a == "--reply-ms") o.timeouts.ReplyMs = static_cast<uint32_t>(std::stoul(next()));
    else if (a == "--start-delay-ms") o.startDelayMs = static_cast<unsigned>(std::stoul(next()));
    else if (a == "--record") o.record = next();
    else if (a == "--quit-on") o.quitOn = next();
    else {
      std::fprintf(stderr, "instanceprobe: unknown option %s\n", a.c_str());
      std::exit(2);
    }
  }
  o.programArgs.push_back(nullptr);
  return o;
}

void Say(const char* state) {
  std::printf("%s\n", state);
  std::fflush(stdout);
}

void Record(const std::string& file, const std::string& text) {
  if (FILE* f = std::fopen(file.c_str(), "ab")) {
    std::fprintf(f, "%zu:", text.size());
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// A first instance as a foreign program might make it: same names, but its window says no.
int RunAnsweringZero(const TInstanceNames& names, int argc, char** argv) {
  TNamedMutex mutex(names.MutexName, true);
  CreateInstanceWindow(names.ClassName, names.MutexName, [](TMessage& m) { m.Result = 0; });
  mutex.Release();
  Say("first");
  QCoreApplication app(argc, argv);
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o = Parse(argc, argv);
  TInstanceGuard& guard = o.viewer ? InstanceManagerViewer : InstanceManager;
  if (o.answerZero) return RunAnsweringZero(guard.Names(), argc, argv);

  int guardArgc = static_cast<int>(o.programArgs.size()) - 1;
  if (auto code = StartInstanceGuard(guard, guardArgc, o.programArgs.data(), o.timeouts)) {
    if (*code == 0) Say("end");
    return *code;
  }
  Say(guard.Window() ? "first" : "further");
  if (o.deaf) {
    for (;;) pause();
  }

  std::this_thread::sleep_for(std::chrono::milliseconds(o.startDelayMs));
  QCoreApplication app(argc, argv);
  guard.InstanceNotify = [&] {
    if (!o.record.empty()) Record(o.record, guard.InstanceText);
    if (!o.quitOn.empty() && guard.InstanceText == o.quitOn) app.quit();
  };
  int result = app.exec();
  guard.DoneInstanceManager();
  return result;
}
