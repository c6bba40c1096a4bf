// The order of items and their attributes, against folders made on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/shell/itemrecord.h"
#include "shelltestenv.h"

namespace {

// The order sits in the low 16 bits as a signed number, under a success code: 0x0000FFFF reads as
// -1 and 0x00000001 as 1.
int Order(HRESULT hr) {
  EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
  return static_cast<int16_t>(hr & 0xFFFF);
}

class Compare : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    // Times are set last because writing a file or creating Alpha/sub would move them to the
    // present. Sizes are 100 for b.txt, 5 for c.txt and 0 for the other plain files, so size and
    // time give different orders.
    Sh("mkdir -p $H/f/zeta $H/f/Alpha/sub && cd $H/f && touch a.jpg A.jpg"
       " && head -c 100 /dev/zero > b.txt && head -c 5 /dev/zero > c.txt"
       " && touch .dot && ln -s zeta zlink && touch -d 2001-01-01 b.txt && touch -d 2002-01-01 c.txt"
       " && touch -d 2003-01-01 .dot && touch -d 2004-01-01 a.jpg A.jpg"
       " && touch -d 2000-01-01 Alpha && touch -d 2000-06-01 zeta");
    PidlHolder f(Parse(home_ + "/f"));
    ComHolder<IShellFolder> desktop;
    SHGetDesktopFolder(&desktop);
    ASSERT_EQ(desktop->BindToObject(f.pidl, nullptr, IID_IShellFolder, folder_.Out()), S_OK);
    ComHolder<IEnumIDList> e;
    ASSERT_EQ(folder_->EnumObjects(0, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &e), S_OK);
    PIDL item;
    while (e->Next(1, &item, nullptr) == S_OK) items_[std::string(ReadItem(item)->name)] = item;
  }
  void TearDown() override {
    // The map owns the lists taken from the enumerator, so each is freed here once.
    for (auto& [name, pidl] : items_) ILFree(pidl);
    folder_.p->Release();
    // Cleared so that the holder does not keep a pointer already released.
    folder_.p = nullptr;
    ShellTestEnv::TearDown();
  }
  // The names sorted by CompareIDs on a column.
  std::vector<std::string> Sorted(int column) {
    std::vector<std::string> names;
    for (auto& [name, pidl] : items_) names.push_back(name);
    std::sort(names.begin(), names.end(), [&](const std::string& x, const std::string& y) {
      return Order(folder_->CompareIDs(column, items_[x], items_[y])) < 0;
    });
    return names;
  }
  // The mask goes in as the bits asked for and comes back as the bits the item has; being passed
  // by value, the caller's constant stays untouched.
  uint32_t Attributes(const std::string& name, uint32_t mask) {
    PCIDL one = items_[name];
    EXPECT_EQ(folder_->GetAttributesOf(1, &one, &mask), S_OK);
    return mask;
  }

  ComHolder<IShellFolder> folder_;
  std::map<std::string, PIDL> items_;
};

TEST_F(Compare, FoldersComeFirstThenTheColumnThenTheName) {
  // zlink points to a folder and sorts among the folders. The two names that differ only in case
  // have a fixed order, capital first.
  EXPECT_EQ(Sorted(0), (std::vector<std::string>{"Alpha", "zeta", "zlink", ".dot", "A.jpg", "a.jpg", "b.txt", "c.txt"}));
  // By size, .dot and both jpg files tie at 0 and fall back to the name, then come 5 and 100
  // bytes.
  EXPECT_EQ(Sorted(1), (std::vector<std::string>{"Alpha", "zeta", "zlink", ".dot", "A.jpg", "a.jpg", "c.txt", "b.txt"}));
  // By time, the files run from 2001 to 2004, and the two jpg files of 2004 are again split by
  // name.
  EXPECT_EQ(Sorted(3), (std::vector<std::string>{"Alpha", "zeta", "zlink", "b.txt", "c.txt", ".dot", "A.jpg", "a.jpg"}));
}

TEST_F(Compare, TwoDifferentNamesAreNeverEqualAndLessIsASuccessCode) {
  for (auto& [x, px] : items_)
    for (auto& [y, py] : items_) {
      HRESULT hr = folder_->CompareIDs(0, px, py);
      EXPECT_EQ(Order(hr) == 0, x == y) << x << " " << y;
      // Swapping the arguments must flip the sign, or std::sort in Sorted would have no valid
      // ordering to work with.
      EXPECT_EQ(Order(hr), -Order(folder_->CompareIDs(0, py, px)));
    }
  EXPECT_EQ(folder_->CompareIDs(0, items_["A.jpg"], items_["a.jpg"]), static_cast<HRESULT>(0x0000FFFF));
}

TEST_F(Compare, SizeAndTimeDoNotCountForIdentity) {
  PIDL before = items_["c.txt"];
  // Grows the file from 5 to 10 bytes, while the list held in the map still describes the old
  // state.
  Sh("echo more >> $H/f/c.txt");
  PIDL after = nullptr;
  ASSERT_EQ(folder_->ParseDisplayName(0, nullptr, "c.txt", nullptr, &after, nullptr), S_OK);
  // Equal here means the same item, so a selection can be found again after the file changed.
  EXPECT_EQ(Order(folder_->CompareIDs(0, before, after)), 0);
  EXPECT_FALSE(ILIsSameBytes(before, after)) << "a refresh comparing bytes sees the change";
  ILFree(after);
}

TEST_F(Compare, AbsoluteListsCompareItemByItemFromTheDesktop) {
  ComHolder<IShellFolder> desktop;
  SHGetDesktopFolder(&desktop);
  PidlHolder a1(Parse(home_ + "/f/Alpha/sub")), a2(Parse(home_ + "/f/Alpha/sub")), z(Parse(home_ + "/f/zeta")),
      alpha(Parse(home_ + "/f/Alpha")), outside(Parse(temp_.File("mounts")));
  EXPECT_EQ(Order(desktop->CompareIDs(0, a1.pidl, a2.pidl)), 0);
  // Alpha against zeta decides at the first level that differs; the extra item for sub plays no
  // part.
  EXPECT_EQ(Order(desktop->CompareIDs(0, a1.pidl, z.pidl)), -1);
  EXPECT_EQ(Order(desktop->CompareIDs(0, alpha.pidl, a1.pidl)), -1) << "a parent before its child";
  EXPECT_EQ(Order(desktop->CompareIDs(0, a1.pidl, outside.pidl)), -1) << "Home before Computer";
}

TEST_F(Compare, AttributesFollowTheDiskAndAskOnlyForWhatIsAsked) {
  const uint32_t all = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_LINK |
                       SFGAO_GHOSTED | SFGAO_CANRENAME | SFGAO_READONLY | SFGAO_SHARE;
  const uint32_t entry = SFGAO_FILESYSTEM | SFGAO_CANRENAME;
  // Alpha contains sub, while zeta is empty and so lacks SFGAO_HASSUBFOLDER.
  EXPECT_EQ(Attributes("Alpha", all), entry | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER);
  EXPECT_EQ(Attributes("zeta", all), entry | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR);
  EXPECT_EQ(Attributes("zlink", all), entry | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_LINK);
  EXPECT_EQ(Attributes(".dot", all), entry | SFGAO_GHOSTED);
  // SFGAO_CANRENAME holds for this file too, as an entry of the folder, but must not come back
  // because it was not asked for.
  EXPECT_EQ(Attributes("b.txt", SFGAO_FOLDER | SFGAO_FILESYSTEM), SFGAO_FILESYSTEM);

  // Over several items: what all of them have.
  PCIDL two[] = {items_["Alpha"], items_["b.txt"]};
  // Alpha has both bits and b.txt only SFGAO_FILESYSTEM, so the common part is that one bit.
  uint32_t mask = SFGAO_FOLDER | SFGAO_FILESYSTEM;
  ASSERT_EQ(folder_->GetAttributesOf(2, two, &mask), S_OK);
  EXPECT_EQ(mask, SFGAO_FILESYSTEM);
}

TEST_F(Compare, VirtualItemsCannotBeRenamedAndComputerHasNoPath) {
  ComHolder<IShellFolder> desktop;
  SHGetDesktopFolder(&desktop);
  PidlHolder home(Parse(home_)), computer;
  SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &computer.pidl);
  uint32_t mask = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_HASSUBFOLDER;
  PCIDL one = home.pidl;
  ASSERT_EQ(desktop->GetAttributesOf(1, &one, &mask), S_OK);
  // The rename and delete bits were asked for and must be cleared; the folder f made in SetUp
  // accounts for SFGAO_HASSUBFOLDER.
  EXPECT_EQ(mask, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER);
  // The call overwrote the mask with its answer, so it has to be filled again before the next
  // question.
  mask = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
  one = computer.pidl;
  ASSERT_EQ(desktop->GetAttributesOf(1, &one, &mask), S_OK);
  EXPECT_EQ(mask, SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER);
}

}  // namespace
