// The netprobe tool from outside: what it sends and prints, and how it fails.

#include <gtest/gtest.h>

#include "platform/net/tests/nettestutil.h"

namespace {

struct TProbeRun {
  int status;
  std::string out, err;
};

TProbeRun Probe(const std::string& args, const std::string& input = "") {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("in"), input);
  const std::string command = testsupport::BinDir() + "/netprobe " + args + " < " + dir.File("in") + " > " + dir.File("out") +
                              " 2> " + dir.File("err");
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(dir.File("out")), testsupport::ReadFile(dir.File("err"))};
}

std::string Bytes(size_t n) {
  std::string data(n, '\0');
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<char>((i * 7919) >> 3);
  return data;
}

TEST(Netprobe, MegabytesEachWayDirectAndThroughSocks5) {
  TScriptedPeer echo({"echo"});
  const std::string data = Bytes(10 << 20);
  TProbeRun direct = Probe("tcp 127.0.0.1 " + echo.PortText(), data);
  EXPECT_EQ(direct.status, 0) << direct.err;
  EXPECT_TRUE(direct.out == data) << direct.out.size() << " bytes came back";

  // Through the proxy the peer ends the connection itself. Far more than the
  // socket buffers hold: the proxy blocks while the peer does not read, so
  // only a probe that keeps up with the answers gets it all back.
  const std::string proxied = Bytes(8 << 20);
  TScriptedPeer counted({"echo", std::to_string(proxied.size())});
  const int proxyPort = FreePort();
  TPeerProcess proxy({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(proxyPort), "-u", "u", "-P", "p"});
  ASSERT_TRUE(WaitListening(proxyPort));
  const std::string via = " --socks5 127.0.0.1:" + std::to_string(proxyPort);
  TProbeRun socks = Probe("tcp localhost " + counted.PortText() + via + " --user u --pass p", proxied);
  EXPECT_EQ(socks.status, 0) << socks.err;
  EXPECT_TRUE(socks.out == proxied) << socks.out.size() << " bytes came back";
  TProbeRun wrong = Probe("tcp localhost " + echo.PortText() + via + " --user u --pass x", "x");
  EXPECT_EQ(wrong.err, "error 20015: socks authentication failed\n");
  EXPECT_EQ(wrong.status, 20015 & 0xFF);
}

// Through the proxy as directly: once its input is sent the probe half-closes,
// and it ends when the peer closes, here an echo that waits for the end of
// the input. A size that is no multiple of any buffer.
TEST(Netprobe, ThroughSocks5ItEndsByItselfAsDirectly) {
  TScriptedPeer echo({"echo"});
  const std::string data = Bytes(4000037);
  const int proxyPort = FreePort();
  TPeerProcess proxy({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(proxyPort)});
  ASSERT_TRUE(WaitListening(proxyPort));
  for (const std::string& via : std::vector<std::string>{"", " --socks5 127.0.0.1:" + std::to_string(proxyPort)}) {
    SCOPED_TRACE(via);
    TProbeRun run = Probe("tcp 127.0.0.1 " + echo.PortText() + via, data);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == data) << run.out.size() << " bytes came back";
  }
  // A proxy that goes away before granting the connection is a failure.
  TScriptedPeer closing({"socks5close", "request"});
  TProbeRun closed = Probe("tcp 127.0.0.1 " + echo.PortText() + " --socks5 127.0.0.1:" + closing.PortText(), "x");
  EXPECT_EQ(closed.err, "error 20014: socks server closed the connection\n");
  EXPECT_EQ(closed.status, 20014 & 0xFF);
}

TEST(Netprobe, FailuresExitWithTheLayersErrorNumber) {
  TProbeRun refused = Probe("tcp 127.0.0.1 " + std::to_string(FreePort()));
  EXPECT_EQ(refused.err, "error 10061: Connection refused\n");
  EXPECT_EQ(refused.status, 10061 & 0xFF);

  TScriptedPeer reset({"reset"});
  TProbeRun resetRun = Probe("tcp 127.0.0.1 " + reset.PortText(), Bytes(1 << 20));
  EXPECT_EQ(resetRun.err, "error 10054: Connection reset by peer\n");

  TScriptedPeer silent({"silent"});
  TProbeRun silentRun = Probe("tcp 127.0.0.1 " + silent.PortText() + " --timeout 1", "hello");
  EXPECT_EQ(silentRun.err, "error 12001: no answer within the time-out\n");
}

TEST(Netprobe, LookupResolvesThroughTheLayer) {
  TProbeRun local = Probe("lookup localhost");
  EXPECT_EQ(local.status, 0);
  EXPECT_EQ(local.out.substr(0, 10), "127.0.0.1\n");
  TProbeRun missing = Probe("lookup x.invalid");
  EXPECT_EQ(missing.err, "error 11001: Host not found\n");
}

}  // namespace
