// The shell locator: its place, its change notices and its form record.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/scshelllocator.h"

namespace {

// Checks a shell locator against two real folders: when it reports a change, how it takes over
// another locator's place, and how that place survives being written to bytes and read back.
// Counted wires a counter to OnChange, while Written and Read push the record through a memory
// stream so that tests can inspect or damage single bytes. SetUp notes the number of live shell
// memory blocks and TearDown compares it, so a list that a locator fails to free fails the test
// that used it.
class Locator : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/a $T/b");
    baseline_ = ShellMallocLiveBlocks();
  }
  void TearDown() override {
    // The locators are locals of the test bodies and are gone by now, so a surplus here is a list
    // nobody freed.
    EXPECT_EQ(ShellMallocLiveBlocks(), baseline_);
    ShellTestEnv::TearDown();
  }
  // A locator that counts its change notices.
  struct Counted {
    // The handler captures this, so a Counted has to stay where it was built; a copy's handler
    // would still count into the original.
    Counted() {
      locator.OnChange = [this](TObject* sender) {
        EXPECT_EQ(sender, &locator);
        ++changes;
      };
    }
    TScShellLocator locator;
    int changes = 0;
  };
  std::vector<uint8_t> Written(const TScShellLocator& l) {
    TMemoryStream s;
    l.WritePidl(s);
    return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
  }
  void Read(TScShellLocator& l, const std::vector<uint8_t>& bytes) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, so without this step ReadPidl would find no bytes.
    s.SetPosition(0);
    l.ReadPidl(s);
  }
  int64_t baseline_ = 0;
};

TEST_F(Locator, ChangesAreToldOnlyWhenThePlaceChanges) {
  Counted c;
  c.locator.SetPath(temp_.File("a"));
  EXPECT_EQ(c.changes, 1);
  EXPECT_EQ(c.locator.GetPath(), temp_.File("a"));
  // The trailing slash parses to the same folder, so the places are compared, not the texts.
  c.locator.SetPath(temp_.File("a/"));
  EXPECT_EQ(c.changes, 1) << "the same folder";
  c.locator.SetPath(temp_.File("missing"));
  EXPECT_EQ(c.changes, 2) << "a path that does not parse is the Desktop";
  EXPECT_EQ(c.locator.GetPidl(), nullptr);
  c.locator.SetPath(temp_.File("missing-too"));
  EXPECT_EQ(c.changes, 2) << "already the Desktop";
  PidlHolder empty(ILClone(nullptr));
  c.locator.SetPidl(empty.pidl);
  EXPECT_EQ(c.changes, 2) << "an empty list is the Desktop too";
  // The Desktop is held as a null list, yet it still has a path.
  EXPECT_EQ(c.locator.GetPath(), home_ + "/Desktop");
}

TEST_F(Locator, AssigningSpecialFoldersAndLists) {
  Counted personal, desktop, five;
  personal.locator.SetSpecialFolder(CSIDL_PERSONAL);
  five.locator.SetSpecialFolder(CSIDL_PERSONAL);
  desktop.locator.SetSpecialFolder(CSIDL_DESKTOP);
  // Counted only from here, because setting the special folder above may itself have raised a
  // notice.
  int before = five.changes;
  five.locator.Assign(personal.locator);
  EXPECT_EQ(five.changes, before) << "CSIDL 5 to CSIDL 5";
  before = desktop.changes;
  desktop.locator.Assign(personal.locator);
  EXPECT_EQ(desktop.changes, before + 1);
  EXPECT_TRUE(desktop.locator.IsEqual(personal.locator));
  EXPECT_EQ(desktop.locator.GetPath(), home_) << "resolved on demand";

  Counted a;
  a.locator.SetPath(temp_.File("a"));
  desktop.locator.Assign(a.locator);
  // Assign takes over the kind along with the place: this locator held a special folder until now.
  EXPECT_EQ(desktop.locator.Kind(), TScShellLocator::lkPidl);
  EXPECT_TRUE(desktop.locator.IsEqual(a.locator));
  EXPECT_FALSE(desktop.locator.IsEqual(personal.locator));
  before = desktop.changes;
  // Assigning a null locator means going to the Desktop, and it is told as one change.
  desktop.locator.Assign(static_cast<const TScShellLocator*>(nullptr));
  EXPECT_EQ(desktop.changes, before + 1);
  EXPECT_EQ(desktop.locator.GetPidl(), nullptr);

  TPersistent other;
  EXPECT_THROW(a.locator.Assign(other), EConvertError);
}

TEST_F(Locator, TheFormRecordRoundTrips) {
  TScShellLocator personal;
  personal.SetSpecialFolder(CSIDL_PERSONAL);
  // A special folder takes two bytes: the kind, 1, and then the CSIDL, 5.
  EXPECT_EQ(Written(personal), (std::vector<uint8_t>{0x01, 0x05}));

  TScShellLocator desktop;
  EXPECT_FALSE(desktop.StoresPidl()) << "the Desktop as a list is not stored";

  TScShellLocator a, back;
  a.SetPath(temp_.File("a"));
  EXPECT_TRUE(a.StoresPidl());
  std::vector<uint8_t> record = Written(a);
  uint32_t size;
  // A list record is the kind byte, a four-byte size and the list from offset 5. The size sits at
  // the odd offset 1, hence the memcpy.
  std::memcpy(&size, record.data() + 1, 4);
  EXPECT_EQ(size, PidlSize(a.GetPidl()));
  Read(back, record);
  EXPECT_EQ(ComparePidls(back.GetPidl(), a.GetPidl()), 0);

  // Kind 0 with size 0 comes back as special folder 0, the Desktop, and not as an empty list.
  Read(back, {0x00, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(back.Kind(), TScShellLocator::lkSpecialFolder);
  EXPECT_EQ(back.Csidl(), 0);
  Read(back, {0x07, 0x11});
  EXPECT_EQ(back.Kind(), TScShellLocator::lkSpecialFolder) << "any other kind is a special folder";
  EXPECT_EQ(back.Csidl(), 0x11);
}

TEST_F(Locator, RecordsThatLieGiveTheDesktop) {
  TScShellLocator a;
  a.SetPath(temp_.File("a"));
  std::vector<uint8_t> good = Written(a);
  auto expectDesktop = [&](const std::vector<uint8_t>& bytes, const char* what) {
    TScShellLocator l;
    // Starting from b shows that the reading itself moved the locator to the Desktop.
    l.SetPath(temp_.File("b"));
    Read(l, bytes);
    EXPECT_EQ(l.Kind(), TScShellLocator::lkPidl) << what;
    EXPECT_EQ(l.GetPidl(), nullptr) << what;
  };
  expectDesktop({0x00, 0xFF, 0xFF, 0xFF, 0xFF}, "claims 4 GB");
  std::vector<uint8_t> broken = good;
  // Bytes 0 to 4 are the kind and the size, so byte 5 is the low byte of the first item's own
  // size.
  broken[5] = 0xF0;  // the first item's size runs past the record
  expectDesktop(broken, "broken size chain");
  std::vector<uint8_t> wrongKind = good;
  // The item's size fills bytes 5 and 6, so byte 7 is the first one of its content.
  wrongKind[7] = 0x7F;
  expectDesktop(wrongKind, "not an item of this namespace");
  std::vector<uint8_t> shortSize = good;
  // Less 5 for the kind and size, less 2 for the terminator: the claimed size ends just before the
  // two closing zero bytes.
  uint32_t smaller = static_cast<uint32_t>(good.size() - 5 - 2);
  std::memcpy(shortSize.data() + 1, &smaller, 4);
  expectDesktop(shortSize, "size without the terminator");

  TScShellLocator l;
  // The size field still promises the full list, so the read runs out four bytes early and raises
  // instead of falling back to the Desktop.
  std::vector<uint8_t> cut(good.begin(), good.end() - 4);
  EXPECT_THROW(Read(l, cut), EReadError) << "the stream ends early";
}

}  // namespace
