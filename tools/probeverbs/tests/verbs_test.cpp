// The probes' shared dispatch: verbs listed without arguments, a usage line
// and exit 2 for too few arguments, a default verb for probes whose calls
// start without one, raised errors as exit 1; and the probes built on it.

#include "tools/probeverbs/verbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "testsupport/testsupport.h"

namespace {

std::vector<std::string> seen;

int Record(int argc, char** argv) {
  seen.assign(argv + 1, argv + argc);
  return 7;
}

int Raise(int, char**) { throw Exception("it broke"); }

const ProbeVerbRegistrar copy({"copy", "FROM TO", Record, 2});
const ProbeVerbRegistrar fail({"fail", "", Raise});

int Probe(std::vector<std::string> args, std::string* err) {
  args.insert(args.begin(), "probe");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  const int code = RunProbe("probe", static_cast<int>(args.size()), argv.data(), "copy");
  *err = testing::internal::GetCapturedStderr();
  return code;
}

TEST(ProbeVerbs, DispatchesChecksCountsAndFallsBackToTheDefaultVerb) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {{}, 2, "usage: probe copy FROM TO\n       probe fail\n", {}},
      {{"copy", "a"}, 2, "usage: probe copy FROM TO\n", {}},
      {{"copy", "a", "b"}, 7, "", {"copy", "a", "b"}},
      {{"a", "b"}, 7, "", {"copy", "a", "b"}},
      {{"a"}, 2, "usage: probe copy FROM TO\n", {}},
      {{"fail"}, 1, "it broke\n", {}},
  };
  for (const Case& c : cases) {
    seen.clear();
    std::string err;
    EXPECT_EQ(Probe(c.args, &err), c.code) << testing::PrintToString(c.args);
    EXPECT_EQ(err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(seen, c.seen) << testing::PrintToString(c.args);
  }
}

// Each probe without arguments lists every verb it has; a verb given too few
// arguments says how to call it.
TEST(ProbeVerbs, TheProbesListTheirVerbsAndSayHowToCallOne) {
  struct Case {
    std::string call;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"netprobe", {"netprobe tcp ", "netprobe lookup ", "netprobe ftp ", "netprobe ftpprofile ", "netprobe upload ",
                    "netprobe mx ", "netprobe mail "}},
      {"netprobe ftp 127.0.0.1 21", {"usage: netprobe ftp HOST PORT USER PASS"}},
      {"netprobe lookup", {"usage: netprobe lookup NAME"}},
      {"viewerprobe", {"usage: viewerprobe print FILE OUT.pdf"}},
      {"viewerprobe print a.png", {"usage: viewerprobe print FILE OUT.pdf"}},
      {"galleryprobe", {"usage: galleryprobe write OUTDIR FILE..."}},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(testsupport::Run(testsupport::BinDir() + "/" + c.call + " 2>&1", &output), 2) << c.call;
    for (const std::string& line : c.lines) EXPECT_NE(output.find(line), std::string::npos) << c.call << "\n" << output;
  }
}

}  // namespace
