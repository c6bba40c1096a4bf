#pragma once
// The scripted peers of the socket tests and waiting on the message loop,
// over the peer processes and ports of testsupport/peerprocess.h.

#include <dirent.h>
#include <time.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/peerprocess.h"
#include "testsupport/testsupport.h"

// A scripted peer of peers.py listening on loopback.
class TScriptedPeer : public TPeerProcess {
public:
  explicit TScriptedPeer(const std::vector<std::string>& ModeAndArgs) : TPeerProcess(Command(ModeAndArgs)) {
    port_ = std::atoi(ReadLine(10000).c_str());
  }
  int Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }

private:
  static std::vector<std::string> Command(const std::vector<std::string>& ModeAndArgs) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::SourceDir() + "/platform/net/tests/peers.py"};
    args.insert(args.end(), ModeAndArgs.begin(), ModeAndArgs.end());
    return args;
  }
  int port_ = 0;
};

// A loopback port bound but not listening: a connect to it is refused.
class TRefusingPort {
public:
  TRefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a = Loopback(0);
    socklen_t length = sizeof a;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~TRefusingPort() { close(socket_); }
  TRefusingPort(const TRefusingPort&) = delete;
  TRefusingPort& operator=(const TRefusingPort&) = delete;
  int Port() const { return port_; }

private:
  int socket_;
  int port_ = 0;
};

// Runs the message loop until Done() or the time-out; Done()'s last answer.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
  if (Done()) return true;
  QEventLoop loop;
  QTimer poll, deadline;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Done()) loop.quit();
  });
  QObject::connect(&deadline, &QTimer::timeout, [&] { loop.quit(); });
  poll.start(2);
  deadline.setSingleShot(true);
  deadline.start(TimeoutMs);
  loop.exec();
  return Done();
}

inline void PumpFor(int Ms) {
  PumpUntil([] { return false; }, Ms);
}

// Processor time the whole process has used so far, in seconds.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline int OpenDescriptorCount() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++count;
    closedir(d);
  }
  return count;
}
