#pragma once
// Tests of delivery to mail hosts on ports 25 and 53 run in a private network
// and mount namespace: the test binary runs the calling test again under
// unshare (as root), with loopback up and /etc/resolv.conf naming the test's
// DNS responder on 127.0.0.1, so that the system's resolver asks it too. Use:
//
//   TEST(Suite, Name) {
//     MAIL_NAMESPACE_TEST();
//     ... the test, inside ...
//   }

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testsupport/testsupport.h"

namespace mailnamespace {

constexpr const char* kInsideVariable = "LUMORA_MAIL_NAMESPACE";

inline std::string BinaryPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Whether this process may make the namespaces (root, and a system that lets it).
inline bool Available() {
  static const bool available =
      geteuid() == 0 && testsupport::Run("/usr/bin/unshare -n -m -- /bin/true") == 0;
  return available;
}

// Inside: sets the namespace up once and returns true. Outside: runs the
// current test inside, checks that it passed and returns false.
inline bool Enter() {
  if (std::getenv(kInsideVariable)) {
    static testsupport::TempDir etc;
    static const bool ready = [] {
      testsupport::WriteFile(etc.File("resolv.conf"), "nameserver 127.0.0.1\n");
      setenv("LUMORA_RESOLV_CONF", etc.File("resolv.conf").c_str(), 1);
      return testsupport::Run("/usr/sbin/ip link set lo up") == 0 &&
             testsupport::Run("/usr/bin/mount --bind " + etc.File("resolv.conf") + " /etc/resolv.conf") == 0;
    }();
    EXPECT_TRUE(ready) << "could not set up the namespace";
    return ready;
  }
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  std::string output;
  const int status = testsupport::Run(std::string(kInsideVariable) + "=1 /usr/bin/timeout -k 10 300 /usr/bin/unshare -n -m -- " +
                                          testsupport::Quote(BinaryPath()) + " --gtest_filter=" + filter,
                                      &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  return false;
}

}  // namespace mailnamespace

#define MAIL_NAMESPACE_TEST()                                                                   \
  if (!std::getenv(mailnamespace::kInsideVariable) && !mailnamespace::Available())              \
    GTEST_SKIP() << "needs root and a private network namespace (unshare -n -m) for ports 25 and 53"; \
  if (!mailnamespace::Enter()) return
