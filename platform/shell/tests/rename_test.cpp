// Renaming through a folder: never over an existing name, never with a
// name that is not one, and the failure shown when an owner window is given.

#include <gtest/gtest.h>

#include "platform/gui/dialogs/msgbox.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/shellerrors.h"
#include "shelltestenv.h"

namespace {

// Binds folder_ to a folder with two files and a subfolder, and collects the text of each message
// box so that tests can count them.
class Rename : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $H/r/dir && printf old > $H/r/old.txt && printf keep > $H/r/taken.txt");
    PidlHolder r(Parse(home_ + "/r"));
    ComHolder<IShellFolder> desktop;
    SHGetDesktopFolder(&desktop);
    ASSERT_EQ(desktop->BindToObject(r.pidl, nullptr, IID_IShellFolder, folder_.Out()), S_OK);
    // Answers OK at once, so no box waits for a user during the test.
    SetMessageBoxHook([this](const TMessageBoxCall& call) {
      boxes_.push_back(call.Text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook captures this, so it must be gone before the fixture is destroyed.
    SetMessageBoxHook(nullptr);
    folder_.p->Release();
    folder_.p = nullptr;
    ShellTestEnv::TearDown();
  }
  // The caller owns the returned one-item list; the tests put it in a PidlHolder.
  PIDL Item(const char* name) {
    PIDL pidl = nullptr;
    EXPECT_EQ(folder_->ParseDisplayName(0, nullptr, name, nullptr, &pidl, nullptr), S_OK);
    return pidl;
  }

  ComHolder<IShellFolder> folder_;
  std::vector<std::string> boxes_;
};

TEST_F(Rename, ARenameGivesTheNewItem) {
  PidlHolder old(Item("old.txt")), renamed;
  // The byte 0xFF can occur in no UTF-8 text, so the name must pass through as raw bytes. The new
  // item comes back as a list that the caller frees.
  ASSERT_EQ(folder_->SetNameOf(0, old.pidl, "new \xff name.txt", SHGDN_INFOLDER, &renamed.pidl), S_OK);
  EXPECT_EQ(ReadItem(renamed.pidl)->name, "new \xff name.txt");
  EXPECT_EQ(testsupport::ReadFile(home_ + "/r/new \xff name.txt"), "old");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Rename, AnExistingNameIsNeverOverwritten) {
  PidlHolder old(Item("old.txt")), dir(Item("dir"));
  PIDL out = reinterpret_cast<PIDL>(this);
  // A plain POSIX rename would silently replace taken.txt, so the name has to be refused here.
  EXPECT_EQ(folder_->SetNameOf(0, old.pidl, "taken.txt", 0, &out), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(out, nullptr);
  // A folder renamed onto a file gives the same error as a file onto a file, and null is accepted
  // when the new item is not wanted.
  EXPECT_EQ(folder_->SetNameOf(0, dir.pidl, "taken.txt", 0, nullptr), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(testsupport::ReadFile(home_ + "/r/taken.txt"), "keep");
  EXPECT_EQ(testsupport::ReadFile(home_ + "/r/old.txt"), "old");
  EXPECT_TRUE(boxes_.empty()) << "no owner window, no box";
}

TEST_F(Rename, NamesThatAreNoNamesAreRefusedAndShownToTheOwner) {
  PidlHolder old(Item("old.txt"));
  // The owner 1 is no real window; being non-zero is enough to ask for a box. Each of the four
  // names must show exactly one, which the count below relies on.
  for (const char* bad : {"", ".", "..", "a/b"})
    EXPECT_EQ(folder_->SetNameOf(1, old.pidl, bad, 0, nullptr), HRESULT_FROM_WIN32(ERROR_INVALID_NAME)) << bad;
  EXPECT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(folder_->SetNameOf(1, old.pidl, "taken.txt", 0, nullptr), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  ASSERT_EQ(boxes_.size(), 5u);
  EXPECT_NE(boxes_.back().find("old.txt"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(home_ + "/r/old.txt"), "old");
}

TEST_F(Rename, HomeAndVolumesKeepTheirNames) {
  ComHolder<IShellFolder> desktop;
  SHGetDesktopFolder(&desktop);
  PidlHolder home(Parse(home_));
  // Home is an item of the desktop, so the desktop is asked and not folder_. Access is denied
  // although the new name itself would be valid.
  EXPECT_EQ(desktop->SetNameOf(0, home.pidl, "elsewhere", 0, nullptr), E_ACCESSDENIED);
}

}  // namespace
