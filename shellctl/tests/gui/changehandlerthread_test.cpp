// The change-notification thread telling a window of changes that other
// processes make.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <QElapsedTimer>
#include <memory>

#include "platform/gui/window/messageloop.h"
#include "platform/shell/changenotify.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/changehandlerthread.h"

namespace {

constexpr UINT WM_SHELL_CHANGED = WM_USER + 101;

int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

class ChangeThread : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/w $T/quiet && touch $T/w/existing");
    window_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg != WM_SHELL_CHANGED) return;
      slots_.push_back(static_cast<int>(m.WParam));
      numbers_.push_back(static_cast<uint64_t>(m.LParam));
    });
    thread_ = std::make_unique<TChangeHandlerThread>(window_, WM_SHELL_CHANGED);
  }
  void TearDown() override {
    thread_.reset();
    DeallocateHWnd(window_);
    ShellTestEnv::TearDown();
  }
  // Pumps messages until at least `count` arrived (or a generous limit), then
  // for `quietMs` more; the number that arrived.
  size_t Messages(size_t count, int quietMs = 400) {
    QElapsedTimer t;
    t.start();
    while (slots_.size() < count && t.elapsed() < 10000) ProcessPendingMessages();
    t.restart();
    while (t.elapsed() < quietMs) ProcessPendingMessages();
    return slots_.size();
  }
  int Watch(const std::string& path, uint32_t filter = 3) {
    int slot = -2;
    EXPECT_TRUE(thread_->AddWatch(path, filter, slot, false)) << path;
    return slot;
  }

  HWND window_ = 0;
  std::unique_ptr<TChangeHandlerThread> thread_;
  std::vector<int> slots_;
  std::vector<uint64_t> numbers_;  // each message's number
};

TEST_F(ChangeThread, EachChangeOfAWatchedFolderPostsOnce) {
  int slot = Watch(temp_.File("w"));
  EXPECT_EQ(slot, 0);
  const char* steps[] = {"touch $T/w/new", "rm $T/w/new", "mv $T/w/existing $T/w/renamed", "echo more >> $T/w/renamed",
                         "mkdir $T/w/folder"};
  size_t expected = 0;
  for (const char* step : steps) {
    Sh(step);
    EXPECT_EQ(Messages(++expected), expected) << step;
  }
  EXPECT_EQ(slots_, std::vector<int>(expected, slot));
}

// A caller's own change, dropped once it is made, is told by no message
// after the drop, also when its events come while the watch rests after a
// message; a message from before the change began is not the caller's, and
// what changes after the drop is told.
TEST_F(ChangeThread, DroppedChangesAreNotToldAfterTheDrop) {
  Watch(temp_.File("w"));
  Sh("mkdir $T/w/a");
  ASSERT_EQ(Messages(1, 0), 1u);
  EXPECT_EQ(numbers_[0], 1u);
  const uint64_t before = thread_->Posted();
  Sh("mkdir $T/w/b");
  const TOwnChangeMessages own{before, thread_->DropPendingChanges()};
  EXPECT_FALSE(own.Covers(numbers_[0])) << "told of a, made before";
  // The drop took in b's events: nothing is posted between two drops.
  EXPECT_EQ(thread_->DropPendingChanges(), own.upTo);
  Sh("mkdir $T/w/c");
  QElapsedTimer t;
  t.start();
  while (numbers_.back() <= own.upTo && t.elapsed() < 10000) ProcessPendingMessages();
  EXPECT_GT(numbers_.back(), own.upTo) << "c is told";
  EXPECT_FALSE(own.Covers(numbers_.back()));
}

TEST_F(ChangeThread, ABurstPostsFarFewerMessagesThanChanges) {
  Watch(temp_.File("w"));
  // One process making the files, so the burst is short whatever the machine's load.
  Sh("for i in $(seq 200); do : > $T/w/f$i; done");
  size_t n = Messages(1, 600);
  EXPECT_GE(n, 1u);
  EXPECT_LT(n, 50u);
}

TEST_F(ChangeThread, TheFilterAndUnwatchedFolders) {
  Watch(temp_.File("w"), FILE_NOTIFY_CHANGE_DIR_NAME);
  Sh("touch $T/w/file && touch $T/quiet/file && mkdir $T/quiet/folder");
  EXPECT_EQ(Messages(0, 500), 0u);
  Sh("mkdir $T/w/folder");
  EXPECT_EQ(Messages(1), 1u);
}

TEST_F(ChangeThread, SixtyThreeWatchesAndNoMore) {
  Sh("for i in $(seq 64); do mkdir $T/d$i; done");
  for (int i = 1; i <= TChangeHandlerThread::kSlotCount; ++i) EXPECT_EQ(Watch(temp_.File("d" + std::to_string(i))), i - 1);
  int slot = -2;
  EXPECT_FALSE(thread_->AddWatch(temp_.File("d64"), 3, slot, false));
  EXPECT_EQ(slot, -1);
  Sh("touch $T/d1/x $T/d63/x");
  EXPECT_EQ(Messages(2), 2u);
  EXPECT_EQ(slots_, (std::vector<int>{0, 62}));
}

TEST_F(ChangeThread, WhatCannotBeWatchedIsRefused) {
  int slot = -2;
  EXPECT_FALSE(thread_->AddWatch("", 3, slot, false));
  EXPECT_FALSE(thread_->AddWatch(temp_.File("missing"), 3, slot, false));
  EXPECT_FALSE(thread_->AddWatch(temp_.File("w/existing"), 3, slot, false));
}

TEST_F(ChangeThread, AFolderThatGoesFreesItsSlotAndRemovingAllStopsEverything) {
  Sh("mkdir $T/w/gone");
  Watch(temp_.File("w/gone"));
  Watch(temp_.File("quiet"));
  Sh("rmdir $T/w/gone");
  EXPECT_EQ(Messages(1), 1u);
  Sh("mkdir $T/w/gone && touch $T/w/gone/x");
  EXPECT_EQ(Messages(1, 300), 1u) << "the slot was freed";
  EXPECT_EQ(Watch(temp_.File("w")), 0) << "the freed slot is used again";
  thread_->RemoveAllWatches();
  Sh("touch $T/w/y $T/quiet/y");
  EXPECT_EQ(Messages(1, 500), 1u);
}

TEST_F(ChangeThread, EndingTheThreadWhileChangesPourInLeavesNothingOpen) {
  thread_.reset();
  int before = OpenDescriptors();
  thread_ = std::make_unique<TChangeHandlerThread>(window_, WM_SHELL_CHANGED);
  Watch(temp_.File("w"));
  Watch(temp_.File("quiet"));
  Sh("(i=0; while :; do i=$((i+1)); touch $T/w/f$i; done) >/dev/null 2>&1 & echo $! > $T/writer.pid");
  Messages(1, 100);
  thread_.reset();
  pid_t writer = std::stoi(testsupport::ReadFile(temp_.File("writer.pid")));
  kill(writer, SIGTERM);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
