#pragma once
// The FTP servers of ftpservers.py as test peers.

#include <algorithm>
#include <string>
#include <vector>

#include "ftp/profile.h"
#include "platform/net/tests/nettestutil.h"
#include "testsupport/testsupport.h"

// A server of ftpservers.py; its log lines after the port are kept. The port
// is read when first asked for, so that servers made one after the other
// start side by side.
class TFtpServer : public TPeerProcess {
public:
  explicit TFtpServer(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {}
  const std::string& Port() {
    if (!portRead_) {
      port_ = TPeerProcess::ReadLine(15000);
      portRead_ = true;
    }
    return port_;
  }
  // The next line after the port.
  std::string ReadLine(int TimeoutMs = 5000) {
    Port();
    return TPeerProcess::ReadLine(TimeoutMs);
  }
  // The log so far (waits briefly for lines still on their way).
  const std::vector<std::string>& Log() {
    for (std::string line; !(line = ReadLine(200)).empty();) log_.push_back(line);
    return log_;
  }
  // Whether a line starts with Prefix: at once when one has come, else once
  // the log has fallen silent.
  bool Logged(const std::string& Prefix) {
    const auto starts = [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; };
    if (std::any_of(log_.begin(), log_.end(), starts)) return true;
    for (std::string line; !(line = ReadLine(200)).empty();) {
      log_.push_back(line);
      if (starts(line)) return true;
    }
    return false;
  }

private:
  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::SourceDir() + "/ftp/tests/ftpservers.py"};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }
  bool portRead_ = false;
  std::string port_;
  std::vector<std::string> log_;
};

// Saves the profile "Loopback": the server's user u with password p, starting
// in Folder.
inline void SaveLoopbackProfile(TFtpServer& Server, const std::string& Folder) {
  TProfile p;
  p.HostName = "127.0.0.1";
  p.Port = Server.Port();
  p.Username = "u";
  p.Password = "p";
  p.HostDirName = Folder;
  p.Save("Loopback");
}
