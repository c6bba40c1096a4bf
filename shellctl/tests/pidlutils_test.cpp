// The item-identifier utilities against real folders.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/shell/idlist.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shellnaming.h"

namespace {

// Checks the free functions that make, copy, join, compare, name and draw item lists, using lists
// parsed from real files and a few built by hand. Path turns a file name into a list that the
// caller owns, and nearly every result goes straight into a PidlHolder. TearDown compares the live
// shell memory blocks with the count taken in SetUp, so any function that leaks a list, or hands
// out one it still counts as its own, fails its test.
class PidlUtils : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    baseline_ = ShellMallocLiveBlocks();
    Sh("mkdir -p $T/a/b && touch $T/a/b/c.JPG $T/a/b/d.jpg");
  }
  void TearDown() override {
    EXPECT_EQ(ShellMallocLiveBlocks(), baseline_) << "every list has exactly one owner";
    ShellTestEnv::TearDown();
  }
  PIDL Path(const std::string& path) {
    // EXPECT does not stop the test, so after a failed parse the caller goes on with whatever pidl
    // then holds.
    PIDL pidl = nullptr;
    EXPECT_EQ(PathToPidl(path, &pidl), S_OK) << path;
    return pidl;
  }
  int64_t baseline_ = 0;
};

TEST_F(PidlUtils, PathsGoToListsAndBack) {
  for (const char* name : {"a", "a/b", "a/b/c.JPG"}) {
    PidlHolder pidl(Path(temp_.File(name)));
    EXPECT_EQ(PidlToPath(pidl.pidl), temp_.File(name));
  }
  EXPECT_EQ(PidlToPath(nullptr), home_ + "/Desktop") << "nil is the Desktop";
  for (const char* missing : {"a/missing", "missing/c.JPG"}) {
    // Starts as a non-null pointer that is no list, so the null found afterwards proves that a
    // failed parse clears its result.
    PIDL pidl = reinterpret_cast<PIDL>(this);
    HRESULT hr = PathToPidl(temp_.File(missing), &pidl);
    // Either code will do: in one path the last name is missing, in the other a folder on the way
    // to it.
    EXPECT_TRUE(hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        << missing << std::hex << hr;
    EXPECT_EQ(pidl, nullptr);
  }
}

TEST_F(PidlUtils, APathLongerThanTheOldLimitIsNotCutToAnotherFolder) {
  // Each round adds 51 characters until the path has at least 300, well past the classic 260.
  // Every single name stays at 50, so the file system accepts it.
  std::string deep = temp_.File("a");
  while (deep.size() < 300) deep += "/" + std::string(50, 'x');
  Sh("mkdir -p " + testsupport::Quote(deep));
  PidlHolder pidl(Path(deep));
  EXPECT_EQ(PidlToPath(pidl.pidl), deep);
}

TEST_F(PidlUtils, SizesCopiesAndJoins) {
  // A null list has no bytes at all, while an empty one has its two-byte terminator.
  EXPECT_EQ(PidlSize(nullptr), 0u);
  PidlHolder empty(CopyPidl(nullptr, nullptr));
  EXPECT_EQ(PidlSize(empty.pidl), 2u);
  PidlHolder a(Path(temp_.File("a"))), c(Path(temp_.File("a/b/c.JPG")));
  // Steps over as many items as a has, leaving the part b/c.JPG. It points into c's memory, so it
  // must not be freed and is valid only while c lives.
  PCIDL belowA = c.pidl;
  for (int i = 0; i < ILItemCount(a.pidl); ++i) belowA = ILNext(belowA);
  PidlHolder joined(ConcatPidls(nullptr, a.pidl, belowA));
  EXPECT_EQ(PidlToPath(joined.pidl), temp_.File("a/b/c.JPG"));
  // The same size as the list parsed in one go: the join drops the first part's terminator and
  // keeps one at the end.
  EXPECT_EQ(PidlSize(joined.pidl), PidlSize(c.pidl));
  PidlHolder copy(CopyPidl(ShellMalloc(), c.pidl));
  EXPECT_TRUE(ILIsSameBytes(copy.pidl, c.pidl));
  PidlHolder justA(ConcatPidls(nullptr, nullptr, a.pidl));
  EXPECT_TRUE(ILIsSameBytes(justA.pidl, a.pidl));
}

TEST_F(PidlUtils, ComparisonOfNilEmptyAndRealLists) {
  PidlHolder empty1(CopyPidl(nullptr, nullptr)), empty2(CopyPidl(nullptr, nullptr));
  PidlHolder c1(Path(temp_.File("a/b/c.JPG"))), c2(Path(temp_.File("a/b/c.JPG"))), d(Path(temp_.File("a/b/d.jpg")));
  EXPECT_EQ(ComparePidls(nullptr, nullptr), 0);
  // Null and empty both mean the Desktop elsewhere, but here they differ, and null comes first.
  EXPECT_EQ(ComparePidls(nullptr, empty1.pidl), -1);
  EXPECT_EQ(ComparePidls(empty1.pidl, empty2.pidl), 0);
  // A list with items sorts before the empty one, the reverse of what its length suggests.
  EXPECT_EQ(ComparePidls(c1.pidl, empty1.pidl), -1);
  // Two separate parses of one file: equality does not depend on the pointer.
  EXPECT_EQ(ComparePidls(c1.pidl, c2.pidl), 0);
  EXPECT_EQ(ComparePidls(c1.pidl, d.pidl), -1);
  EXPECT_EQ(ComparePidls(d.pidl, c1.pidl), 1);
  // A list that is not one of this namespace cannot be compared, and that never counts as equal.
  ItemBytes bogus = MakeItem(ItemKind::File, 0, 0, 0, 0, "x");
  // The first two bytes are the item's size, so byte 2 is where its content starts.
  bogus[2] = 0x7F;
  bogus.insert(bogus.end(), {0, 0});
  // Both arguments are the same pointer, so the function may not shortcut to 0 before it has
  // checked the list.
  EXPECT_EQ(ComparePidls(reinterpret_cast<PCIDL>(bogus.data()), reinterpret_cast<PCIDL>(bogus.data())),
            kComparePidlsFailed);
}

TEST_F(PidlUtils, SpecialFoldersByPlace) {
  PidlHolder desktop(CopyPidl(nullptr, nullptr)), drives, home(Path(home_)), other(Path(temp_.File("a")));
  ASSERT_EQ(GetSpecialFolderPidl(0, CSIDL_DRIVES, &drives.pidl), S_OK);
  EXPECT_EQ(PidlToSpecialFolder(desktop.pidl), CSIDL_DESKTOP);
  EXPECT_EQ(PidlToSpecialFolder(drives.pidl), CSIDL_DRIVES);
  EXPECT_EQ(PidlToSpecialFolder(home.pidl), CSIDL_PERSONAL);
  EXPECT_EQ(PidlToSpecialFolder(other.pidl), 28) << "none: 28, not -1";
  EXPECT_EQ(GetSpecialFolderPath(0, CSIDL_PERSONAL), home_);
  // An id without a folder gives an empty path, not an error.
  EXPECT_EQ(GetSpecialFolderPath(0, 0x7E), "");
  PIDL none = nullptr;
  // The cast keeps only the low byte, so the function is asked for 0xFE.
  EXPECT_EQ(GetSpecialFolderPidl(0, static_cast<uint8_t>(0xFEFE), &none), E_INVALIDARG);
}

TEST_F(PidlUtils, DisplayNamesOfEveryKind) {
  PidlHolder c(Path(temp_.File("a/b/c.JPG")));
  std::string name;
  // With no folder given, the list is taken as absolute, starting at the Desktop.
  GetPidlDisplayName(nullptr, c.pidl, dnkNormal, name);
  EXPECT_EQ(name, "c.JPG");
  GetPidlDisplayName(nullptr, c.pidl, dnkInFolder, name);
  EXPECT_EQ(name, "c.JPG");
  GetPidlDisplayName(nullptr, c.pidl, dnkForParsing, name);
  EXPECT_EQ(name, temp_.File("a/b/c.JPG"));
  ComHolder<IShellFolder> b;
  PidlHolder bList(Path(temp_.File("a/b")));
  ASSERT_EQ(BindToShellFolder(bList.pidl, &b), S_OK);
  // ILFindLastID points into c's list, so it is cloned to give the holder a block of its own to
  // free. This single item only has meaning together with folder b.
  PidlHolder last(ILClone(ILFindLastID(c.pidl)));
  GetPidlDisplayName(b.p, last.pidl, dnkInFolder, name);
  EXPECT_EQ(name, "c.JPG");
  PidlHolder drives;
  GetSpecialFolderPidl(0, CSIDL_DRIVES, &drives.pidl);
  GetPidlDisplayName(nullptr, drives.pidl, dnkNormal, name);
  EXPECT_EQ(name, "Computer");
  GetPidlDisplayName(nullptr, drives.pidl, dnkForParsing, name);
  // Computer is no directory on disk, so its parsing name is a class id in braces and not a path.
  EXPECT_EQ(name.substr(0, 3), "::{");
}

TEST_F(PidlUtils, NameRecordsAreReadWithinTheirItem) {
  auto item = MakeItem(ItemKind::File, 0, 0, 0, 0, "name");
  item.insert(item.end(), {0, 0});
  PCIDL pidl = reinterpret_cast<PCIDL>(item.data());
  std::string text;
  STRRET s;
  s.uType = STRRET_OFFSET;
  // The name's text begins 24 bytes into the item.
  s.uOffset = 24;
  StrRetToString(pidl, s, text);
  EXPECT_EQ(text, "name");
  s.uOffset = 1000;
  StrRetToString(pidl, s, text);
  EXPECT_EQ(text, "") << "an offset past the list";
  // The offset is still 1000; without a list there is nothing to read it from.
  StrRetToString(nullptr, s, text);
  EXPECT_EQ(text, "");
  // This offset lies inside the buffer but in the closing two zero bytes, so there is no text to
  // find.
  s.uOffset = static_cast<uint32_t>(item.size() - 1);
  StrRetToString(pidl, s, text);
  EXPECT_EQ(text, "") << "the terminator's last byte";
  s.uType = STRRET_CSTR;
  // Fills all 260 bytes and leaves no NUL, so only the array's size can end the text.
  std::memset(s.cStr, 'z', sizeof s.cStr);
  StrRetToString(pidl, s, text);
  EXPECT_EQ(text.size(), 260u) << "an inline text without its NUL stops at the record's end";
}

TEST_F(PidlUtils, IconsAndImageLists) {
  PidlHolder b(Path(temp_.File("a/b"))), empty(CopyPidl(nullptr, nullptr));
  EXPECT_EQ(GetPidlIconIndex(b.pidl, 0), SII_FOLDER);
  // The same folder as above; the flag alone selects the open picture.
  EXPECT_EQ(GetPidlIconIndex(b.pidl, SHGFI_OPENICON), SII_FOLDER_OPEN);
  EXPECT_EQ(GetPidlIconIndex(empty.pidl, 0), SII_DESKTOP);
  EXPECT_EQ(GetSystemImageList(ilsSmall)->IconSize(), 16);
  EXPECT_EQ(GetSystemImageList(ilsLarge)->IconSize(), 32);
}

}  // namespace
