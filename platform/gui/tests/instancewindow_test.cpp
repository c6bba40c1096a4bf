/*
 * Checks that a window found by class and title receives WM_COPYDATA from another thread over a
 * Unix socket, and that its answer gets back to the sender. The window answers only while its own
 * thread runs the message loop, so SendLater sends from a second thread and the test pumps until
 * the future is ready. The fixture points XDG_RUNTIME_DIR at a temporary folder, which keeps the
 * sockets of each test apart.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "platform/core/uniquefd.h"
#include "platform/gui/system/copydataframe.h"
#include "platform/gui/system/instancewindow.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/messageloop.h"
#include "testsupport/testsupport.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

struct TReceived {
  int calls = 0;
  std::string text;
  uintptr_t dwData = 0;
};

// Records every WM_COPYDATA and answers `answer`.
TWndMethod Recorder(TReceived& got, LRESULT answer) {
  // got is captured by reference and must outlive the window; the tests declare it first for that
  // reason.
  return [&got, answer](TMessage& m) {
    if (m.Msg != WM_COPYDATA) return;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
    ++got.calls;
    // Copied by length, since the data may hold zero bytes, and copied now because the pointer
    // belongs to the message.
    got.text.assign(static_cast<const char*>(data->lpData), data->cbData);
    got.dwData = data->dwData;
    m.Result = answer;
  };
}

// Sends from another thread while this one runs the receiver's loop.
std::future<LRESULT> SendLater(const std::string& bytes, uintptr_t dwData = 0, uint32_t timeoutMs = 10000) {
  // std::launch::async forces a real thread. Deferred, the send would run inside get() on the
  // receiver's thread and block the loop that has to answer it.
  return std::async(std::launch::async, [bytes, dwData, timeoutMs] {
    COPYDATASTRUCT data;
    data.dwData = dwData;
    data.cbData = static_cast<uint32_t>(bytes.size());
    data.lpData = bytes.data();
    return SendCopyData(FindWindow("TTestWindow", "vqTest"), data, timeoutMs);
  });
}

// A zero wait only looks at the state, so the loop is never held up.
bool Ready(std::future<LRESULT>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

// Goes round SendCopyData so that a test can write any bytes it likes. The caller owns the
// descriptor.
int RawConnect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // One byte less than the array, so the zeroed address always keeps a terminator.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << strerror(errno);
  return fd;
}

class InstanceWindowTest : public ::testing::Test {
protected:
  // The order of these members matters: the variable needs the folder, and the socket path is
  // worked out after the variable is set.
  TempDir runtime_;
  ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
  std::string path_ = copydataframe::SocketPath("TTestWindow", "vqTest");
};

TEST_F(InstanceWindowTest, DeliversExactlyTheBytesSentAndReturnsTheAnswer) {
  TReceived got;
  HWND wnd = CreateInstanceWindow("TTestWindow", "vqTest", Recorder(got, 7));
  // The length is given because the text has a zero byte after the a; \xE4 alone is not valid
  // UTF-8 either.
  std::string sent("a\0b \xE4 c", 7);
  auto reply = SendLater(sent, 0x1234);
  ASSERT_TRUE(controltest::PumpUntil([&] { return Ready(reply); }, 10000));
  EXPECT_EQ(reply.get(), 7);
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, sent);
  EXPECT_EQ(got.dwData, 0x1234u);

  auto empty = SendLater("");
  ASSERT_TRUE(controltest::PumpUntil([&] { return Ready(empty); }, 10000));
  EXPECT_EQ(empty.get(), 7);
  EXPECT_EQ(got.calls, 2);
  EXPECT_EQ(got.text, "");
  DestroyInstanceWindow(wnd);
}

TEST_F(InstanceWindowTest, ReplyMessageAnswersWhileTheProcedureStillRuns) {
  std::future<LRESULT> reply;
  bool senderHadItsAnswer = false;
  HWND wnd = CreateInstanceWindow("TTestWindow", "vqTest", [&](TMessage& m) {
    EXPECT_TRUE(ReplyMessage(1));
    EXPECT_FALSE(ReplyMessage(2));  // one answer only
    // The sender gets its answer while this procedure is still on the stack, so the 5 set
    // afterwards reaches nobody and the reply stays 1.
    senderHadItsAnswer = controltest::PumpUntil([&] { return Ready(reply); }, 10000);  // as a modal box would pump
    m.Result = 5;
  });
  EXPECT_FALSE(ReplyMessage(1)) << "nobody is waiting outside a message";
  // Assigned before this thread pumps, so the procedure cannot run and look at reply too early.
  reply = SendLater("x");
  ASSERT_TRUE(controltest::PumpUntil([&] { return senderHadItsAnswer; }, 10000));
  EXPECT_EQ(reply.get(), 1);
  DestroyInstanceWindow(wnd);
}

TEST_F(InstanceWindowTest, SenderGivesUpWhenTheWindowNeverAnswers) {
  TReceived got;
  HWND wnd = CreateInstanceWindow("TTestWindow", "vqTest", Recorder(got, 1));
  COPYDATASTRUCT data;
  // The send is made from the window's own thread, so no answer can come and the call returns 0
  // after 200 ms.
  data.cbData = 1;
  data.lpData = "x";
  // Nothing pumps this thread's loop meanwhile.
  EXPECT_EQ(SendCopyData(FindWindow("TTestWindow", "vqTest"), data, 200), 0);
  DestroyInstanceWindow(wnd);
}

TEST_F(InstanceWindowTest, FindsOnlyALiveWindowOfThatClassAndTitle) {
  TInstanceWindowRef none = FindWindow("TTestWindow", "vqTest");
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Error, ENOENT);

  // What a crashed process leaves: the socket's name without anyone listening.
  {
    // Bound but never listening; closing the descriptor leaves the name on disk, and connecting to
    // it gives ECONNREFUSED rather than ENOENT.
    TUniqueFd dead(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(dead.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  TInstanceWindowRef stale = FindWindow("TTestWindow", "vqTest");
  EXPECT_FALSE(stale);
  EXPECT_EQ(stale.Error, ECONNREFUSED);

  TReceived got;
  // A new window takes over the name left behind.
  HWND wnd = CreateInstanceWindow("TTestWindow", "vqTest", Recorder(got, 1));
  EXPECT_TRUE(FindWindow("TTestWindow", "vqTest"));
  EXPECT_FALSE(FindWindow("TTestWindow", "vqOther"));
  EXPECT_FALSE(FindWindow("TOtherWindow", "vqTest"));
  DestroyInstanceWindow(wnd);
  EXPECT_EQ(FindWindow("TTestWindow", "vqTest").Error, ENOENT) << "the name goes with the window";
}

TEST_F(InstanceWindowTest, HostileRecordsAreDroppedAndTheWindowGoesOn) {
  TReceived got;
  HWND wnd = CreateInstanceWindow("TTestWindow", "vqTest", Recorder(got, 1));
  // A header is the 4 magic bytes, an 8-byte value and a 4-byte data length, 16 bytes in all.
  std::string header(copydataframe::kMagic, 4);
  copydataframe::PutLE(header, 0, 8);
  std::string huge = header;
  copydataframe::PutLE(huge, copydataframe::kMaxData + 1, 4);
  std::string shortOne = header;
  // Promises 100 bytes but only 9 follow before the sender shuts down its side.
  copydataframe::PutLE(shortOne, 100, 4);
  shortOne += "only part";
  std::string longer = header;
  // Promises 2 bytes but 13 follow.
  copydataframe::PutLE(longer, 2, 4);
  longer += "more than two";
  const std::string records[] = {"XXXX0123456789abcdef", huge, shortOne, longer, "LC"};

  // Stays open to the end of the test, so the window has to serve the others while this one is
  // pending.
  TUniqueFd silent(RawConnect(path_));  // connects and never says a word
  for (const std::string& record : records) {
    TUniqueFd fd(RawConnect(path_));
    // MSG_NOSIGNAL turns a connection already closed by the window into an error instead of a
    // SIGPIPE that would end the test program.
    ASSERT_EQ(::send(fd.Get(), record.data(), record.size(), MSG_NOSIGNAL), static_cast<ssize_t>(record.size()));
    ::shutdown(fd.Get(), SHUT_WR);
  }
  auto reply = SendLater("good");
  ASSERT_TRUE(controltest::PumpUntil([&] { return Ready(reply); }, 10000));
  EXPECT_EQ(reply.get(), 1);
  // Only the good record reached the procedure; the five before it were dropped without a call.
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, "good");
  DestroyInstanceWindow(wnd);
}

TEST_F(InstanceWindowTest, ItsSocketIsNotInheritedByStartedPrograms) {
  TReceived got;
  HWND wnd = CreateInstanceWindow("TTestWindow", "vqTest", Recorder(got, 1));
  int found = 0;
  DIR* dir = opendir("/proc/self/fd");
  ASSERT_NE(dir, nullptr);
  while (dirent* e = readdir(dir)) {
    int fd = std::atoi(e->d_name);
    sockaddr_un addr{};
    socklen_t len = sizeof addr;
    // Skips the two dot entries and, because getsockname fails on them, descriptors that are not
    // sockets.
    if (e->d_name[0] == '.' || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) continue;
    if (addr.sun_family != AF_UNIX || path_ != addr.sun_path) continue;
    ++found;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  closedir(dir);
  // Without this count the test would also pass if the loop never met the socket.
  EXPECT_EQ(found, 1);
  DestroyInstanceWindow(wnd);
}

}  // namespace
