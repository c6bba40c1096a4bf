/*
 * Checks how several handles to one mutex name deal with each other: who owns it at first, how
 * waiting and releasing pass it on, and when the name counts as new again. The tests open, release
 * and close handles in a fixed order and read the outcome from AlreadyExisted, Owned and the wait
 * results. The fixture points the runtime folder at a temporary one, so a name used in one test is
 * not met by the next.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/namedmutex.h"
#include "testsupport/testsupport.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

extern char** environ;

namespace {

// Each handle is an open file of its own, so two handles in this process
// meet as two processes would.
class NamedMutexTest : public ::testing::Test {
protected:
  TempDir runtime_;
  // Must stay below runtime_: members are built in order of declaration, and this one needs the
  // folder's path.
  ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
};

TEST_F(NamedMutexTest, CreatorOwnsAndLaterHandlesFindTheName) {
  TNamedMutex first("vqTest", true);
  EXPECT_FALSE(first.AlreadyExisted());
  EXPECT_TRUE(first.Owned());

  TNamedMutex second("vqTest", true);  // initial ownership is ignored for an existing name
  EXPECT_TRUE(second.AlreadyExisted());
  EXPECT_FALSE(second.Owned());
  // A handle that does not own the mutex times out while the other holds it, and its Release
  // reports false instead of freeing it for the owner.
  EXPECT_EQ(second.WaitFor(30), WAIT_TIMEOUT);
  EXPECT_FALSE(second.Release());

  EXPECT_TRUE(first.Release());
  EXPECT_EQ(second.WaitFor(1000), WAIT_OBJECT_0);
  EXPECT_EQ(first.WaitFor(30), WAIT_TIMEOUT);
  EXPECT_TRUE(second.Release());
  EXPECT_EQ(first.WaitFor(0), WAIT_OBJECT_0);

  TNamedMutex other("vqOther", false);
  EXPECT_FALSE(other.AlreadyExisted());
  EXPECT_FALSE(other.Owned());
}

TEST_F(NamedMutexTest, NameLivesWhileAnyHandleIsOpen) {
  auto creator = std::make_unique<TNamedMutex>("vqTest", true);
  TNamedMutex further("vqTest", false);
  // From here only further keeps the name alive. Without it, later would find a new name and own
  // it.
  creator.reset();  // the first handle goes; the name stays taken
  TNamedMutex later("vqTest", true);
  EXPECT_TRUE(later.AlreadyExisted());
  EXPECT_FALSE(later.Owned());
}

TEST_F(NamedMutexTest, NameIsNewAgainOnceEveryHandleIsClosed) {
  { TNamedMutex gone("vqTest", true); }
  TNamedMutex fresh("vqTest", true);
  EXPECT_FALSE(fresh.AlreadyExisted());
  EXPECT_TRUE(fresh.Owned());
}

TEST_F(NamedMutexTest, OwnerClosingWithoutReleaseLeavesItAbandoned) {
  auto owner = std::make_unique<TNamedMutex>("vqTest", true);
  TNamedMutex waiter("vqTest", false);
  owner.reset();
  // WAIT_ABANDONED still hands over ownership, so the waiter has to release like any owner. That
  // release also ends the abandoned state, which the plain result for next shows.
  EXPECT_EQ(waiter.WaitFor(1000), WAIT_ABANDONED);
  EXPECT_TRUE(waiter.Owned());
  EXPECT_TRUE(waiter.Release());

  TNamedMutex next("vqTest", false);
  EXPECT_EQ(next.WaitFor(1000), WAIT_OBJECT_0);  // released properly this time
}

TEST_F(NamedMutexTest, AFlagLeftByAnEarlierHolderDoesNotCount) {
  { TNamedMutex crashed("vqTest", true); }  // closed while owning
  TNamedMutex fresh("vqTest", false);
  EXPECT_FALSE(fresh.AlreadyExisted());
  TNamedMutex waiter("vqTest", false);
  // The name was new again when fresh opened it, so the wait gives WAIT_OBJECT_0, not
  // WAIT_ABANDONED.
  EXPECT_EQ(waiter.WaitFor(1000), WAIT_OBJECT_0);
}

TEST_F(NamedMutexTest, StartedProgramsDoNotInheritTheName) {
  auto mutex = std::make_unique<TNamedMutex>("vqTest", true);
  pid_t child = 0;
  const char* argv[] = {"/bin/sleep", "30", nullptr};
  ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // The child is still in its 30 second sleep here. Had it inherited the open file, the name would
  // still be taken.
  mutex.reset();
  TNamedMutex after("vqTest", true);
  EXPECT_FALSE(after.AlreadyExisted());  // the child holds nothing of ours
  EXPECT_TRUE(after.Owned());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(NamedMutexTest, AnUnusableRuntimeFolderRaises) {
  TempDir other;
  testsupport::WriteFile(other.File("file"), "x");
  // The variable now names a regular file, below which no folder can be made.
  ScopedEnv env("XDG_RUNTIME_DIR", other.File("file").c_str());
  EXPECT_THROW(TNamedMutex("vqTest", true), EOSError);
}

}  // namespace
