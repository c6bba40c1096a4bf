// netprobe mx from outside: the system's DNS server list (LUMORA_RESOLV_CONF)
// names a responder on port 53, so each run has a private network namespace
// of its own, which takes root.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/net/tests/nettestutil.h"

namespace {

// Runs the netprobe program as a user would and judges it by exit status, output and error text.
// ProbeMx writes a shell script that brings up loopback, starts a DNS responder if one is wanted,
// runs the probe and hands on its status. Output passes through files in a temporary directory,
// which are read back before that directory goes. The fixture skips the tests unless they run as
// root.
struct TProbeRun {
  int status;
  std::string out, err;
};

// In a new network namespace: loopback up, dnspeers.py with PEER on
// 127.0.0.1:53 (none when empty), then netprobe mx with ARGS, resolving
// through SERVERS.
TProbeRun ProbeMx(const std::string& Peer, const std::string& Servers, const std::string& Args) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("resolv.conf"), Servers);
  std::string script = "ip link set lo up || exit 99\n";
  // The responder runs in the background, and the loop waits until it has written something to its
  // file; a probe started sooner could find port 53 not yet served.
  if (!Peer.empty())
    script += "/usr/bin/python3 " + testsupport::SourceDir() + "/mail/tests/dnspeers.py --port 53 " + Peer + " > " +
              dir.File("peer") + " &\n" + "while [ ! -s " + dir.File("peer") + " ]; do sleep 0.02; done\n";
  // The status is saved at once because the kill that may follow would overwrite $?.
  script += "LUMORA_RESOLV_CONF=" + dir.File("resolv.conf") + " " + testsupport::BinDir() + "/netprobe mx " + Args +
            " > " + dir.File("out") + " 2> " + dir.File("err") + "\nstatus=$?\n";
  // $! is the responder, the last job put in the background; it would otherwise run on after the
  // script.
  if (!Peer.empty()) script += "kill $!\n";
  script += "exit $status\n";
  testsupport::WriteFile(dir.File("run.sh"), script);
  const int status = std::system(("/usr/bin/unshare -n /bin/sh " + dir.File("run.sh")).c_str());
  // A shell ended by a signal has no exit status and is reported as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(dir.File("out")),
          testsupport::ReadFile(dir.File("err"))};
}

class NetprobeMx : public ::testing::Test {
protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a private network namespace (unshare -n) and port 53";
  }
};

TEST_F(NetprobeMx, PrintsTheExchangesByPreference) {
  // The zone lists preference 20 before 10, so the expected output can come from sorting alone.
  const TProbeRun run = ProbeMx("zone 'example.com. MX 20 second.example.com.\nexample.com. MX 10 first.example.com.'",
                                "nameserver 127.0.0.1\n", "example.com");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "first.example.com\nsecond.example.com\n");
  // A truncated answer is asked again over TCP.
  const TProbeRun cut = ProbeMx("raw tc", "nameserver 127.0.0.1\n", "example.com");
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.out, "tcp.example.com\n");
}

TEST_F(NetprobeMx, TakesTheNextServerWhenOneIsSilent) {
  const TProbeRun run = ProbeMx("raw good", "nameserver 127.0.0.3\nnameserver ::1\nnameserver 127.0.0.1\n",
                                "example.com --timeout 1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "mx.example.com\n");
  EXPECT_EQ(run.err, "no answer from 127.0.0.3\n");
}

TEST_F(NetprobeMx, FailuresExitWithTheirNumber) {
  struct {
    const char* peer;
    const char* servers;
    const char* args;
    int code;
    const char* text;
  } cases[] = {
      {"zone 'other.test. MX 10 mx.other.test.'", "nameserver 127.0.0.1\n", "example.com", 11001, "no such domain"},
      {"raw selfpointer", "nameserver 127.0.0.1\n", "example.com", 11003, "malformed"},
      {"", "nameserver 127.0.0.1\n", "example.com --timeout 1", 12001, "no DNS server answered"},
      {"", "# none\n", "example.com", 11003, "no DNS server known"},
      {"", "nameserver 127.0.0.1\n", "a..b", 10022, "empty label"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peer + std::string(" ") + c.args);
    const TProbeRun run = ProbeMx(c.peer, c.servers, c.args);
    // A process's exit status keeps 8 bits: 11001 arrives as 249 and 12001 as 225. The full number
    // is therefore looked for in the error text.
    EXPECT_EQ(run.status, c.code & 0xFF);
    EXPECT_NE(run.err.find("error " + std::to_string(c.code) + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
