// The sorted list of item lists and the item-array view of one list.

#include <gtest/gtest.h>

#include <map>

#include "platform/core/exceptions.h"
#include "platform/shell/idlist.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/scidlistarray.h"
#include "shellctl/scpidllist.h"
#include "shellctl/shellnaming.h"

namespace {

// Checks two containers for item lists against a real folder with one subfolder and three files.
// The sorted list is tried both ordered by its parent folder and ordered by plain bytes, with
// attention to duplicates, insertion points and who frees the entries. The array view is tried for
// splitting one list into items and ancestors, for its range rules and for refusing damaged input.
// Counts of live shell memory blocks around some of the steps show leaks and hidden copies.
class PidlLists : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    // Needs a file system that tells case apart; otherwise a.jpg and A.jpg are one file and the
    // count of four entries fails.
    Sh("mkdir -p $T/f/sub && touch $T/f/a.jpg $T/f/A.jpg $T/f/b.jpg");
    PidlHolder f;
    ASSERT_EQ(PathToPidl(temp_.File("f"), &f.pidl), S_OK);
    ASSERT_EQ(BindToShellFolder(f.pidl, &folder_), S_OK);
  }
  void TearDown() override {
    // Released by hand because the member outlives TearDown, and the folder should go before its
    // environment does. Clearing the pointer keeps the holder from releasing it again.
    folder_.p->Release();
    folder_.p = nullptr;
    ShellTestEnv::TearDown();
  }
  // The folder's entries, owned by the returned list.
  void LoadEntries(TScPidlList& list) {
    ComHolder<IEnumIDList> e;
    // A failed ASSERT leaves only this helper; the calling test goes on with an empty list.
    ASSERT_EQ(folder_->EnumObjects(0, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &e), S_OK);
    PIDL item;
    while (e->Next(1, &item, nullptr) == S_OK) list.Add(item);
  }
  std::string Name(PCIDL item) { return std::string(ReadItem(item)->name); }

  ComHolder<IShellFolder> folder_;
};

TEST_F(PidlLists, ASortedListByTheFolderKeepsNamesThatDifferOnlyInCase) {
  int64_t before = ShellMallocLiveBlocks();
  {
    TScPidlList list;
    // With an allocator the list owns its entries and frees them on Delete and at its end.
    // Allocator, folder and sorting are set before loading so that they apply to every entry.
    list.SetAllocator(ShellMalloc());
    list.SetParentFolder(folder_.p);
    list.SetSorted(true);
    LoadEntries(list);  // dupError: any equal pair would raise
    ASSERT_EQ(list.GetCount(), 4);
    std::vector<std::string> order;
    for (int i = 0; i < list.GetCount(); ++i) order.push_back(Name(list.GetPidl(i)));
    // The subfolder comes before the files, and names equal but for case still get a fixed order.
    EXPECT_EQ(order, (std::vector<std::string>{"sub", "A.jpg", "a.jpg", "b.jpg"}));
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.IndexOf(list.GetPidl(i)), i);

    // A fresh parse of a name is found although its bytes may differ.
    PIDL again = nullptr;
    ASSERT_EQ(folder_->ParseDisplayName(0, nullptr, "a.jpg", nullptr, &again, nullptr), S_OK);
    EXPECT_EQ(list.IndexOf(again), 2);
    EXPECT_THROW(list.Add(again), EListError);
    EXPECT_EQ(list.GetCount(), 4);
    list.SetDuplicates(dupIgnore);
    // The index of the entry already there comes back and the new list is not taken over, so the
    // caller still has to free it below.
    EXPECT_EQ(list.Add(again), 2);
    EXPECT_EQ(list.GetCount(), 4);
    ShellFree(again);
    list.Delete(0);
    // Three entries are left after the deletion, so 2 is the last valid index.
    EXPECT_THROW(list.Delete(3), EListError);
  }
  EXPECT_EQ(ShellMallocLiveBlocks(), before) << "an owning list frees its lists";
}

TEST_F(PidlLists, ByBytesWithAcceptedDuplicatesTheNewEntryGoesBeforeTheEqualOnes) {
  auto item = [](const char* name) {
    ItemBytes b = MakeItem(ItemKind::File, 0, 0, 0, 0, name);
    // MakeItem gives a bare item; the two zero bytes end the list.
    b.insert(b.end(), {0, 0});
    return b;
  };
  // No allocator is set below, so the list does not own these buffers. They are declared before it
  // and so outlive it.
  ItemBytes x = item("x"), y1 = item("y"), y2 = item("y"), z = item("z");
  TScPidlList list;
  list.SetDuplicates(dupAccept);
  int dataA = 1, dataB = 2;
  list.AddObject(reinterpret_cast<PIDL>(z.data()), nullptr);
  list.AddObject(reinterpret_cast<PIDL>(x.data()), nullptr);
  list.AddObject(reinterpret_cast<PIDL>(y1.data()), &dataA);
  // Sorting is switched on after z, x and y were added and puts them in order as x, y, z. The
  // second y then goes in at 1 and pushes the first to 2.
  list.SetSorted(true);
  EXPECT_EQ(list.AddObject(reinterpret_cast<PIDL>(y2.data()), &dataB), 1);
  EXPECT_EQ(list.GetData(1), &dataB);
  EXPECT_EQ(list.GetData(2), &dataA);
  int at = -1;
  // The temporary item lives until the end of this statement, which is long enough for the search.
  EXPECT_FALSE(list.Find(reinterpret_cast<PCIDL>(item("w").data()), at));
  EXPECT_EQ(at, 0) << "where it would go";
  list.SetCapacity(100);
  EXPECT_GE(list.GetCapacity(), 100);
  // Four entries do not fit into a capacity of 1.
  EXPECT_THROW(list.SetCapacity(1), EListError);
}

TEST_F(PidlLists, TheArrayViewOfAList) {
  PidlHolder c;
  ASSERT_EQ(PathToPidl(temp_.File("f/a.jpg"), &c.pidl), S_OK);
  int64_t before = ShellMallocLiveBlocks();
  {
    TScIdListArray array(c.pidl);
    int count = array.GetCount();
    EXPECT_EQ(count, ILItemCount(c.pidl));
    EXPECT_EQ(Name(array.GetItem(count - 1)), "a.jpg");
    EXPECT_EQ(ILItemCount(array.GetItem(count - 1)), 1);
    EXPECT_TRUE(ILIsSameBytes(array.GetAncestor(0), c.pidl));
    // The argument is the number of items dropped from the end: 0 keeps the whole list, 1 gives
    // the folder f, and count leaves nothing.
    EXPECT_EQ(PidlToPath(array.GetAncestor(1)), temp_.File("f"));
    EXPECT_TRUE(ILIsEmpty(array.GetAncestor(count))) << "the Desktop";
    // Out of range, GetAncestor returns null where GetItem raises.
    EXPECT_EQ(array.GetAncestor(count + 1), nullptr);
    EXPECT_EQ(array.GetAncestor(-1), nullptr);
    // Each result replaces the one before, so a pointer from an earlier call must not be used
    // after the next one.
    EXPECT_EQ(ShellMallocLiveBlocks(), before) << "only the latest result is kept, and a nil one replaces it";
    try {
      array.GetItem(count);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "TScIdListArray - index " + std::to_string(count) + " out of range");
    }
    EXPECT_THROW(array.GetItem(-1), Exception);
  }
  EXPECT_EQ(ShellMallocLiveBlocks(), before);

  PidlHolder empty(CopyPidl(nullptr, nullptr));
  TScIdListArray desktop(empty.pidl);
  EXPECT_EQ(desktop.GetCount(), 0);
  // An empty list has no items, yet index 0 gives an empty list and index 1 gives null instead of
  // raising. Only a view of a null list raises at 0.
  EXPECT_TRUE(ILIsEmpty(desktop.GetItem(0)));
  EXPECT_EQ(desktop.GetItem(1), nullptr);
  TScIdListArray none(nullptr);
  EXPECT_THROW(none.GetItem(0), Exception);
  EXPECT_EQ(none.GetAncestor(0), nullptr);
}

TEST_F(PidlLists, ListsFromOutsideAreCheckedBeforeUse) {
  PidlHolder c;
  ASSERT_EQ(PathToPidl(temp_.File("f/a.jpg"), &c.pidl), S_OK);
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(c.pidl), reinterpret_cast<uint8_t*>(c.pidl) + PidlSize(c.pidl));
  TScIdListArray fine(bytes.data(), bytes.size());
  EXPECT_EQ(fine.GetCount(), ILItemCount(c.pidl));
  std::vector<uint8_t> lying = bytes;
  // Item sizes are stored low byte first, so FF 7F reads as 0x7FFF, or 32767 bytes.
  lying[0] = 0xFF;
  lying[1] = 0x7F;  // the first item claims 32 KB
  EXPECT_THROW(TScIdListArray(lying.data(), lying.size()), EOleSysError);
  EXPECT_THROW(TScIdListArray(bytes.data(), bytes.size() - 1), EOleSysError) << "cut before its terminator";
}

}  // namespace
