// The shell list's pieces that need no window: its file filter, its item
// data and the differential refresh against a real folder changed from
// outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/shell/shellmalloc.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllistdata.h"
#include "shellctl/shelllistfilter.h"
#include "shellctl/shelllistrefresh.h"
#include "shellctl/shelllistsort.h"
#include "shellctl/shellnaming.h"

namespace {

// Exercises the shell list's filter, item data, refresh and sorting without a window. The fixture
// opens a real folder as source_, and Refresh enumerates it, compares the result with items_,
// drops what vanished and wraps what is new. Tests change the folder through shell commands
// between refreshes and look at which items were made anew. Refresh has to run once before a test
// can look at any item, since SetUp only opens the source.
constexpr uint32_t kAllItems = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;

TEST(ShellListFilter, MasksSplitAtSemicolonsAndMatchWithoutCase) {
  TScShellListFilter filter;
  EXPECT_TRUE(filter.SetText("*.gif;;*.jpg;"));
  EXPECT_EQ(filter.Masks(), (std::vector<std::string>{"*.gif", "*.jpg"}));
  // SetText answers whether the text changed, so setting the same text again gives false.
  EXPECT_FALSE(filter.SetText("*.gif;;*.jpg;"));
  filter.Begin("/some/folder");
  struct Case {
    const char* name;
    bool folder, passes;
  } cases[] = {{"a.JPG", false, true}, {"A.jpg", false, true}, {"b.gif", false, true},
               {"c.png", false, false}, {"sub", true, true},   {"jpg", false, false}};
  // Folders pass whatever the masks say, which is why sub is kept. The name jpg fails because
  // *.jpg needs the dot.
  for (const Case& c : cases) EXPECT_EQ(filter.Matches(c.name, c.folder), c.passes) << c.name;
  filter.End();
  // Outside a Begin and End pair the masks are not applied, so even c.png passes.
  EXPECT_TRUE(filter.Matches("c.png", false));

  // A virtual folder and the catch-all masks filter nothing.
  filter.Begin("");
  EXPECT_TRUE(filter.Matches("c.png", false));
  for (const char* all : {"*", "*.*", ""}) {
    filter.SetText(all);
    filter.Begin("/some/folder");
    EXPECT_TRUE(filter.Matches("c.png", false)) << all;
    EXPECT_TRUE(filter.Matches("noextension", false)) << all;
  }
}

class ShellListItems : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    // The two sizes give the size column and the size sort something to tell apart, and the link
    // points at z so that a change to z shows through it.
    Sh("mkdir -p $T/f/sub $T/f/.hid && head -c 5000 /dev/zero > $T/f/z && head -c 10 /dev/zero > $T/f/y"
       " && touch $T/f/keep $T/f/gone $T/f/old && ln -s z $T/f/link.lnk");
    PidlHolder pidl(Parse(temp_.File("f")));
    IShellFolder* folder = nullptr;
    ASSERT_EQ(BindToShellFolder(pidl.pidl, &folder), S_OK);
    source_.Open(folder, pidl.pidl);
    // The source goes on using the folder after this release, so Open has to hold a reference of
    // its own.
    folder->Release();
  }
  void TearDown() override {
    // The items were built on source_, so they go before it is closed.
    items_.clear();
    source_.Close();
    ShellTestEnv::TearDown();
  }
  // Reads the folder afresh and brings items_ up to date as the list does;
  // answers the names of the items made anew. Names, not addresses: a freed
  // item's address may come back for the next one.
  std::multiset<std::string> Refresh() {
    TScFolderItems fresh;
    const HRESULT hr = EnumerateFolder(source_.Folder(), 0, kAllItems, fresh);
    EXPECT_EQ(hr, S_OK);
    if (hr != S_OK) return {};
    std::vector<TScKnownItem> known;
    // The entries borrow each item's list, and the item's address serves as the key that comes
    // back in vanished. The items must therefore stay alive until the comparison is done.
    for (auto& item : items_) known.push_back({item->RelPidl(), item.get()});
    std::vector<void*> vanished;
    // The comparison takes the items already known out of fresh and leaves the new ones, so
    // whatever remains there needs item data.
    DiffFolderItems(source_.Folder(), !source_.Path().empty(), known, fresh, vanished);
    std::erase_if(items_, [&](const std::unique_ptr<TScShListData>& item) {
      return std::find(vanished.begin(), vanished.end(), item.get()) != vanished.end();
    });
    std::multiset<std::string> made;
    for (size_t i = 0; i < fresh.Items().size(); ++i) {
      // Take hands the list over to the new item. The loop relies on it leaving the count of fresh
      // unchanged, or entries would be skipped.
      items_.push_back(std::make_unique<TScShListData>(source_, fresh.Take(i)));
      made.insert(items_.back()->GetDisplayName());
    }
    return made;
  }
  std::multiset<std::string> Names() {
    std::multiset<std::string> names;
    for (auto& item : items_) names.insert(item->GetDisplayName());
    return names;
  }
  TScShListData* Item(const std::string& name) {
    for (auto& item : items_)
      if (item->GetDisplayName() == name) return item.get();
    return nullptr;
  }

  TScShellListSource source_;
  std::vector<std::unique_ptr<TScShListData>> items_;
};

TEST_F(ShellListItems, ItemDataGivesNamesPathsAndTheFourStandardDetails) {
  Refresh();
  EXPECT_EQ(Names(), (std::multiset<std::string>{".hid", "gone", "keep", "link.lnk", "old", "sub", "y", "z"}));
  TScShListData* z = Item("z");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->GetPath(), temp_.File("f/z"));
  EXPECT_EQ(z->GetFileName(), "z");
  EXPECT_FALSE(z->IsFolder());
  EXPECT_TRUE(z->CanRename());
  EXPECT_EQ(z->GetDetail(0), "");
  // 5000 bytes are 4.88 KB and show as 5 KB; after the later growth, 20000 bytes are 19.5 KB and
  // show as 20 KB.
  EXPECT_EQ(z->GetDetail(1), "5 KB");
  EXPECT_FALSE(z->GetDetail(3).empty());
  EXPECT_EQ(z->GetDetail(99), "");
  EXPECT_TRUE(Item("sub")->IsFolder());
  EXPECT_EQ(Item("sub")->GetDetail(1), "");
  EXPECT_TRUE(Item("link.lnk")->IsLink());
  EXPECT_FALSE(Item("keep")->IsLink());
}

TEST_F(ShellListItems, ARefreshSeesEveryOutsideChangeWithNothingLostOrDuplicated) {
  Refresh();
  // Five of the eight items go: old, gone and .hid by name, z and its link by size. Five are made
  // anew, so the count is eight again.
  Sh("cd $T/f && touch new && mv old renamed && rm gone && truncate -s 20000 z && rmdir .hid && mkdir sub2");
  // Unchanged items keep their data; a changed size makes a fresh item, for
  // the link to z as well.
  EXPECT_EQ(Refresh(), (std::multiset<std::string>{"link.lnk", "new", "renamed", "sub2", "z"}));
  EXPECT_EQ(Names(), (std::multiset<std::string>{"keep", "link.lnk", "new", "renamed", "sub", "sub2", "y", "z"}));
  EXPECT_EQ(Item("z")->GetDetail(1), "20 KB");

  // A date alone counts as a change too; a second refresh without changes
  // keeps everything as it is.
  Sh("touch -d '2001-02-03 04:05' $T/f/keep");
  EXPECT_EQ(Refresh(), (std::multiset<std::string>{"keep"}));
  EXPECT_TRUE(Refresh().empty());
  EXPECT_EQ(Names().size(), 8u);
}

TEST_F(ShellListItems, SortingPutsFoldersFirstPerColumnAndAClickOnTheSortColumnReverses) {
  Refresh();
  auto order = [&](int key) {
    std::vector<TScShListData*> sorted;
    for (auto& item : items_) sorted.push_back(item.get());
    // Only a result below zero counts as less, which gives the strict order the sort needs; equal
    // items keep their place.
    std::stable_sort(sorted.begin(), sorted.end(), [&](TScShListData* a, TScShListData* b) {
      return CompareShellItems(source_.Folder(), key, a, b) < 0;
    });
    std::vector<std::string> names;
    for (TScShListData* item : sorted) names.push_back(item->GetDisplayName());
    return names;
  };
  const std::vector<std::string> byName = order(1);
  EXPECT_EQ(byName, (std::vector<std::string>{".hid", "sub", "gone", "keep", "link.lnk", "old", "y", "z"}));
  std::vector<std::string> reversed(byName.rbegin(), byName.rend());
  // The sign of the key turns the whole order round, folders included, so they come last when
  // descending.
  EXPECT_EQ(order(-1), reversed);
  const std::vector<std::string> bySize = order(2);
  ASSERT_EQ(bySize.size(), 8u);
  // Compares positions in the sorted list: y with 10 bytes stands before z with 5000.
  EXPECT_LT(std::find(bySize.begin(), bySize.end(), "y"), std::find(bySize.begin(), bySize.end(), "z"));
  EXPECT_TRUE(bySize[0] == "sub" || bySize[0] == ".hid");

  struct Click {
    // A key is the column index plus one, negative for descending. Clicking column 1 under key 2
    // gives -2, while clicking column 3 under key -2 starts ascending at 4.
    int key, column, next;
  } clicks[] = {{1, 0, -1}, {-1, 0, 1}, {1, 1, 2}, {2, 1, -2}, {-2, 3, 4}};
  for (const Click& c : clicks) EXPECT_EQ(SortKeyAfterColumnClick(c.key, c.column), c.next) << c.key << " " << c.column;
}

TEST_F(ShellListItems, AVanishedFolderEmptiesTheListWithoutError) {
  Refresh();
  Sh("rm -r $T/f");
  TScFolderItems fresh;
  const HRESULT hr = EnumerateFolder(source_.Folder(), 0, kAllItems, fresh);
  // Enumerating a deleted folder may fail or come back empty; either way there is nothing fresh to
  // compare with.
  EXPECT_TRUE(FAILED(hr) || fresh.Items().empty());
  std::vector<TScKnownItem> known;
  for (auto& item : items_) known.push_back({item->RelPidl(), item.get()});
  std::vector<void*> vanished;
  DiffFolderItems(source_.Folder(), true, known, fresh, vanished);
  // With nothing fresh, every known item has to be reported as vanished, or stale rows would stay
  // in the list.
  EXPECT_EQ(vanished.size(), items_.size());
}

}  // namespace
