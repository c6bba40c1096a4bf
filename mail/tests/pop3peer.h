#pragma once
// A peer of pop3peers.py on loopback: its port, then what the client sent.

#include <cstdlib>
#include <string>

#include "testsupport/peerprocess.h"
#include "testsupport/testsupport.h"

class TPop3Peer : public TPeerProcess {
public:
  explicit TPop3Peer(const std::string& Mode)
      : TPeerProcess({"/usr/bin/python3", testsupport::SourceDir() + "/mail/tests/pop3peers.py", Mode}),
        port_(std::atoi(ReadLine(15000).c_str())) {}
  int Port() const { return port_; }

private:
  int port_;
};
