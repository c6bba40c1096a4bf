#pragma once
// The FTP servers of ftpservers.py as test peers.

#include <algorithm>
#include <string>
#include <vector>

#include "ftp/profile.h"
#include "platform/net/tests/nettestutil.h"
#include "testsupport/testsupport.h"

// A server of ftpservers.py; its log lines after the port are kept.
class TFtpServer : public TPeerProcess {
public:
  explicit TFtpServer(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {
    port_ = ReadLine(15000);
  }
  const std::string& Port() const { return port_; }
  // The log so far (waits briefly for lines still on their way).
  const std::vector<std::string>& Log() {
    for (std::string line; !(line = ReadLine(200)).empty();) log_.push_back(line);
    return log_;
  }
  bool Logged(const std::string& Prefix) {
    const auto& log = Log();
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
  }

private:
  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::SourceDir() + "/ftp/tests/ftpservers.py"};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }
  std::string port_;
  std::vector<std::string> log_;
};

// Saves the profile "Loopback": the server's user u with password p, starting
// in Folder.
inline void SaveLoopbackProfile(const TFtpServer& Server, const std::string& Folder) {
  TProfile p;
  p.HostName = "127.0.0.1";
  p.Port = Server.Port();
  p.Username = "u";
  p.Password = "p";
  p.HostDirName = Folder;
  p.Save("Loopback");
}
