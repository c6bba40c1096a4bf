// netprobe ftp HOST PORT USER PASS [--passive|--active] COMMAND...
//
// Logs in with the FTP client, sets binary type, runs the commands in order
// and quits. Commands: cd DIR, mkdir DIR, put LOCAL [REMOTE], get REMOTE
// LOCAL, list, delete NAME. Prints what the client shows ("> " commands,
// "< " replies, "! " notes), "progress N" for every progress event and the
// listing's lines as they are. Passive mode unless --active. A failure
// prints "error N: reply" on standard error and exits with the client's
// error number N (the shell sees its low byte; never 0).

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ftp/ftpclient.h"
#include "platform/gui/window/messageloop.h"

namespace {

int FtpFail(int code, const std::string& text) {
  std::fprintf(stderr, "error %d: %s\n", code, text.c_str());
  return (code & 0xFF) != 0 ? code : 1;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct TFtpRun {
  TFtpClient client{nullptr};
  bool done = false;
  int error = 0;

  TFtpRun() {
    client.Timeout = 30;
    client.OnDisplay = [](TObject*, std::string& line) { std::printf("%s\n", line.c_str()); };
    client.OnDisplayFile = [](TObject*, std::string& line) { std::printf("%s\n", line.c_str()); };
    client.OnProgress = [](TObject*, int count, bool&) { std::printf("progress %d\n", count); };
    client.OnRequestDone = [this](TObject*, TFtpRequest, uint16_t e) {
      done = true;
      error = e;
    };
  }

  // Runs one request to its completion; the error number it ended with.
  int Run(void (TCustomFtpClient::*request)()) {
    done = false;
    error = 0;
    try {
      (client.*request)();
    } catch (const Exception& e) {
      client.Abort();
      std::fprintf(stderr, "%s\n", e.Message().c_str());
      return 426;
    }
    const bool ready = client.WaitUntilReady();
    for (int i = 0; i < 100 && !done; ++i) ProcessPendingMessages();
    std::fflush(stdout);
    if (!done) return ready ? 0 : 426;
    return error;
  }
};

}  // namespace

int FtpVerb(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  TFtpRun run;
  TFtpClient& c = run.client;
  c.HostName = args[1];
  c.Port = args[2];
  c.UserName = args[3];
  c.PassWord = args[4];
  size_t i = 5;
  c.SetPassive(true);
  if (i < args.size() && (args[i] == "--passive" || args[i] == "--active")) c.SetPassive(args[i++] == "--passive");

  auto fail = [&](int code) { return FtpFail(code, c.ErrorMessage().empty() ? c.LastResponse() : c.ErrorMessage()); };
  if (int e = run.Run(&TCustomFtpClient::ConnectAsync)) return fail(e);
  if (int e = run.Run(&TCustomFtpClient::TypeBinary)) return fail(e);

  static const std::set<std::string> kCommands{"cd", "mkdir", "put", "get", "list", "delete"};
  auto operand = [&](bool optional) -> const std::string* {
    if (i < args.size() && !(optional && kCommands.count(args[i]))) return &args[i++];
    return nullptr;
  };
  while (i < args.size()) {
    const std::string command = args[i++];
    void (TCustomFtpClient::*request)() = nullptr;
    c.DisplayFileFlag = false;
    c.HostFileName.clear();
    if (command == "cd" || command == "mkdir" || command == "delete") {
      const std::string* name = operand(false);
      if (!name) return FtpFail(2, command + " needs a name");
      c.HostDirName = c.HostFileName = *name;
      request = command == "cd" ? &TCustomFtpClient::Cwd
                : command == "mkdir" ? &TCustomFtpClient::Mkd
                                     : &TCustomFtpClient::Dele;
    } else if (command == "put") {
      const std::string* local = operand(false);
      if (!local) return FtpFail(2, "put needs a local file");
      const std::string* remote = operand(true);
      c.LocalFileName = *local;
      c.HostFileName = remote ? *remote : BaseName(*local);
      request = &TCustomFtpClient::PutAsync;
    } else if (command == "get") {
      const std::string* remote = operand(false);
      const std::string* local = remote ? operand(false) : nullptr;
      if (!local) return FtpFail(2, "get needs a remote and a local file");
      c.HostFileName = *remote;
      c.LocalFileName = *local;
      request = &TCustomFtpClient::GetAsync;
    } else if (command == "list") {
      c.DisplayFileFlag = true;
      request = &TCustomFtpClient::DirAsync;
    } else {
      return FtpFail(2, "unknown command " + command);
    }
    if (int e = run.Run(request)) return fail(e);
  }
  if (int e = run.Run(&TCustomFtpClient::Quit)) return fail(e);
  return 0;
}
