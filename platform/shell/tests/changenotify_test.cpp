// Change notifications and the waits they take part in, against folders
// changed by other processes.

#include <gtest/gtest.h>

#include <dirent.h>

#include "platform/shell/changenotify.h"
#include "shelltestenv.h"

namespace {

// The count includes "." and ".." and the descriptor opendir itself uses. These are the same on
// every call, so only differences between two counts mean anything.
int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

TEST(WaitObjects, TheLowestSignalledHandleWinsAndAutoResetEventsResetOnTheWait) {
  // The auto-reset event starts unsignalled and the manual one signalled, so the first wait can
  // only be met by the second handle.
  HANDLE autoReset = CreateEvent(false, false), manual = CreateEvent(true, true);
  HANDLE both[] = {autoReset, manual};
  EXPECT_EQ(WaitForMultipleObjects(2, both, false, 0), WAIT_OBJECT_0 + 1);
  SetEvent(autoReset);
  EXPECT_EQ(WaitForMultipleObjects(2, both, false, 0), WAIT_OBJECT_0) << "the earlier handle has priority";
  EXPECT_EQ(WaitForMultipleObjects(2, both, false, 0), WAIT_OBJECT_0 + 1) << "the auto-reset event was taken";
  ResetEvent(manual);
  EXPECT_EQ(WaitForMultipleObjects(2, both, false, 20), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(2, both, true, 0), WAIT_FAILED) << "waiting for all is not offered";
  EXPECT_TRUE(CloseHandle(autoReset));
  EXPECT_FALSE(CloseHandle(autoReset));
  // The manual event is reset by now, so a wait that overlooked the closed handle would give
  // WAIT_TIMEOUT instead.
  EXPECT_EQ(WaitForMultipleObjects(2, both, false, 0), WAIT_FAILED) << "a closed handle";
  CloseHandle(manual);
}

class ChangeNotify : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/w/existing-dir $T/quiet && touch $T/w/existing");
  }
  // Exactly one wake-up for what happened, and none after re-arming.
  void ExpectOneWake(HANDLE h, const char* what) {
    // The 5000 ms are an upper limit, since the wait ends at the signal. The 100 ms below are
    // spent in full whenever the test passes, because they prove that nothing follows.
    EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0) << what;
    EXPECT_TRUE(FindNextChangeNotification(h));
    EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT) << what;
  }
};

// One handle serves all the steps: each ExpectOneWake re-arms it, so the next change starts from
// an unsignalled state.
TEST_F(ChangeNotify, CreationsDeletionsRenamesAndSizeChangesWakeOnceEach) {
  HANDLE h = FindFirstChangeNotification(temp_.File("w"), false,
                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  Sh("touch $T/w/new");
  ExpectOneWake(h, "creation");
  Sh("rm $T/w/new");
  ExpectOneWake(h, "deletion");
  Sh("mv $T/w/existing $T/w/renamed");
  ExpectOneWake(h, "rename");
  // Appending changes no name, yet it must wake a watch whose filter holds only the two name
  // flags. The folder-only filter further down must stay quiet for the same kind of change.
  Sh("echo more >> $T/w/renamed");
  ExpectOneWake(h, "size change");
  Sh("mkdir $T/w/d2");
  ExpectOneWake(h, "new folder");
  EXPECT_TRUE(FindCloseChangeNotification(h));
}

TEST_F(ChangeNotify, ABurstWakesOnceAndTheSignalStaysUntilReArmed) {
  HANDLE h = FindFirstChangeNotification(temp_.File("w"), false, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Sh("for i in $(seq 200); do touch $T/w/f$i; done");
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  // A second wait with no time to spare still succeeds, so waiting does not use up the signal as
  // it does for an auto-reset event. Only FindNextChangeNotification clears it.
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0) << "signalled until re-armed";
  ExpectOneWake(h, "the whole burst");
  FindCloseChangeNotification(h);
}

TEST_F(ChangeNotify, TheFilterDecidesWhatCounts) {
  HANDLE folders = FindFirstChangeNotification(temp_.File("w"), false, FILE_NOTIFY_CHANGE_DIR_NAME);
  ASSERT_NE(folders, INVALID_HANDLE_VALUE);
  // A new file and a size change together: neither may wake a watch that asks for folder names
  // alone.
  Sh("touch $T/w/file && echo x >> $T/w/existing");
  EXPECT_EQ(WaitForSingleObject(folders, 200), WAIT_TIMEOUT) << "files are not folder names";
  Sh("mkdir $T/w/folder");
  ExpectOneWake(folders, "folder created");
  FindCloseChangeNotification(folders);
}

TEST_F(ChangeNotify, AnUnwatchedFolderReportsNothing) {
  HANDLE h = FindFirstChangeNotification(temp_.File("w"), false, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  // Two changes happen in a sibling folder and one inside a child of the watched folder. The last
  // shows that a watch without the subtree flag stops at direct entries.
  Sh("touch $T/quiet/a && mkdir $T/quiet/b && touch $T/w/existing-dir/inside");
  EXPECT_EQ(WaitForSingleObject(h, 300), WAIT_TIMEOUT);
  FindCloseChangeNotification(h);
}

TEST_F(ChangeNotify, AWatchedFolderThatGoesCannotBeReArmed) {
  HANDLE h = FindFirstChangeNotification(temp_.File("w/existing-dir"), false, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Removing the watched folder itself signals the handle, so a waiting thread wakes and learns
  // from the failed re-arm that the folder is gone. The handle still has to be closed.
  Sh("rmdir $T/w/existing-dir");
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(FindNextChangeNotification(h));
  FindCloseChangeNotification(h);
}

TEST_F(ChangeNotify, WhatCannotBeWatchedFailsAndNothingIsLeftOpen) {
  // Taken before the failing calls, so a descriptor left behind by one of them would show up in
  // the later comparisons.
  int before = OpenDescriptors();
  EXPECT_EQ(FindFirstChangeNotification(temp_.File("missing"), false, 3), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotification(temp_.File("w/existing"), false, 3), INVALID_HANDLE_VALUE) << "a file";
  EXPECT_EQ(FindFirstChangeNotification("", false, 3), INVALID_HANDLE_VALUE);
  HANDLE h = FindFirstChangeNotification(temp_.File("w"), true, 3);
  // The three failures add nothing and the one live watch adds exactly one descriptor, even with
  // the subtree flag set.
  EXPECT_EQ(OpenDescriptors(), before + 1);
  FindCloseChangeNotification(h);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_FALSE(FindCloseChangeNotification(h));
}

TEST_F(ChangeNotify, ASubtreeWatchCoversTheFoldersTheNamespaceShows) {
  Sh("mkdir -p $T/w/shown $T/w/hidden-from-view");
  // The watch is opened before the folder is read, so the test also proves that a folder shown
  // later joins a watch already running.
  HANDLE h = FindFirstChangeNotification(temp_.File("w"), true, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Reading a folder through the namespace makes it shown.
  PidlHolder shown(Parse(temp_.File("w/shown")));
  ComHolder<IShellFolder> desktop, folder;
  SHGetDesktopFolder(&desktop);
  ASSERT_EQ(desktop->BindToObject(shown.pidl, nullptr, IID_IShellFolder, folder.Out()), S_OK);
  ComHolder<IEnumIDList> e;
  ASSERT_EQ(folder->EnumObjects(0, SHCONTF_NONFOLDERS, &e), S_OK);

  // Nothing in the name hides this folder; it differs from the other only in never having been
  // enumerated.
  Sh("touch $T/w/hidden-from-view/x");
  EXPECT_EQ(WaitForSingleObject(h, 300), WAIT_TIMEOUT) << "a folder nobody shows";
  Sh("touch $T/w/shown/x");
  ExpectOneWake(h, "a shown folder below the root");
  FindCloseChangeNotification(h);
}

}  // namespace
