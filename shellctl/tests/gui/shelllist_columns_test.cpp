// The shell list's four standard columns, for a folder that offers no
// details of its own: their texts and where their widths come from.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/core/registry.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/shellcontrolsunit.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"

namespace {

// A real folder that hides its details, as a folder without columns of its own.
class TNoDetailsFolder final : public IShellFolder {
public:
  // The wrapper takes a reference of its own and returns it in the destructor, so the caller may
  // release the inner folder straight away.
  explicit TNoDetailsFolder(IShellFolder* inner) : inner_(inner) { inner_->AddRef(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // Just these two interfaces are admitted, whatever the inner folder supports. Asking for a
    // richer folder interface fails here, which is one half of hiding the details.
    if (riid == IID_IUnknown || riid == IID_IShellFolder) {
      *ppv = static_cast<IShellFolder*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the object may be gone by the return.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT ParseDisplayName(HWND h, void* b, const char* n, uint32_t* e, PIDL* p, uint32_t* a) override {
    return inner_->ParseDisplayName(h, b, n, e, p, a);
  }
  HRESULT EnumObjects(HWND h, uint32_t f, IEnumIDList** e) override { return inner_->EnumObjects(h, f, e); }
  // Subfolders come straight from the inner folder, so they are not wrapped and do not hide their
  // details.
  HRESULT BindToObject(PCIDL p, void* b, REFIID r, void** v) override { return inner_->BindToObject(p, b, r, v); }
  HRESULT BindToStorage(PCIDL p, void* b, REFIID r, void** v) override { return inner_->BindToStorage(p, b, r, v); }
  HRESULT CompareIDs(intptr_t l, PCIDL a, PCIDL b) override { return inner_->CompareIDs(l, a, b); }
  // This is the other half: no view object is given out, and the inner folder is not asked.
  HRESULT CreateViewObject(HWND, REFIID, void** v) override {
    *v = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetAttributesOf(uint32_t c, PCIDL* a, uint32_t* r) override { return inner_->GetAttributesOf(c, a, r); }
  HRESULT GetUIObjectOf(HWND h, uint32_t c, PCIDL* a, REFIID r, uint32_t* x, void** v) override {
    return inner_->GetUIObjectOf(h, c, a, r, x, v);
  }
  HRESULT GetDisplayNameOf(PCIDL p, uint32_t f, STRRET* n) override { return inner_->GetDisplayNameOf(p, f, n); }
  HRESULT SetNameOf(HWND h, PCIDL p, const char* n, uint32_t f, PIDL* o) override {
    return inner_->SetNameOf(h, p, n, f, o);
  }

private:
  // Being private, the destructor can be reached only through Release.
  ~TNoDetailsFolder() override { inner_->Release(); }
  // The count starts at one, which is the creator's reference.
  std::atomic<ULONG> refs_{1};
  IShellFolder* inner_;
};

class TTestShellList : public TScShellList {
public:
  using TScShellList::TScShellList;
  using TScCustomShellList::FillFromFolder;
  using TScCustomShellList::GetItemText;
};

// The list is filled by hand from the wrapped folder, with the width sources emptied first, so a
// test sees the defaults until it sets something else.
class ShellListColumns : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir $T/f $T/f/sub && head -c 5000 /dev/zero > $T/f/z && head -c 2100000 /dev/zero > $T/f/big");
    pidl_.pidl = Parse(temp_.File("f"));
    IShellFolder* real = nullptr;
    ASSERT_EQ(BindToShellFolder(pidl_.pidl, &real), S_OK);
    folder_ = new TNoDetailsFolder(real);
    // The wrapper holds its own reference by now, so this one is no longer needed.
    real->Release();
    // Widths the lists of other tests saved are not this test's.
    SharedColumnWidths().Clear();
    RememberedDirectoryCols() = TDirectoryColsMemo{};
    list = new TTestShellList(&owner);
    // With automatic filling off, Fill is the only way the list gets its contents here.
    list->SetOptions(list->Options() & ~(1u << ptsloAutoFill));
    list->HandleNeeded();
  }
  void TearDown() override {
    // The list goes first, while the folder it was filled from and the shell environment are still
    // there.
    delete list;
    folder_->Release();
    ShellTestEnv::TearDown();
  }
  // The folder object is passed along with its ID list, so the list works with the wrapper and not
  // with the real folder.
  void Fill() { list->FillFromFolder(folder_, pidl_.pidl); }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int i = 0; i < list->Columns().Count(); ++i) widths.push_back(list->Columns()[i]->Width());
    return widths;
  }
  // The bytes are stored just as given, and the next Fill reads them. Each width is two bytes, low
  // byte first.
  void SetDirectoryCols(const std::vector<uint8_t>& bytes) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", true));
    registry.WriteBinaryData("DirectoryCols", bytes.data(), static_cast<int>(bytes.size()));
  }
  TListItem* Item(const std::string& caption) {
    for (int i = 0; i < list->Items().Count(); ++i)
      if (list->Items()[i]->Caption() == caption) return list->Items()[i];
    return nullptr;
  }

  TComponent owner{nullptr};
  TTestShellList* list = nullptr;
  PidlHolder pidl_;
  IShellFolder* folder_ = nullptr;
};

TEST_F(ShellListColumns, StandardColumnsShowSizeTypeAndDateComputedByTheList) {
  Fill();
  ASSERT_EQ(list->Columns().Count(), 4);
  std::vector<std::string> captions;
  for (int i = 0; i < 4; ++i) captions.push_back(list->Columns()[i]->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
  EXPECT_EQ(list->Columns()[1]->Alignment(), taRightJustify);
  EXPECT_EQ(Widths(), (std::vector<int>{200, 60, 100, 120}));

  ASSERT_TRUE(Item("z") && Item("big") && Item("sub"));
  // 5000 / 1024 is 4.88 and shows as 5; 2100000 / 1024 is 2050.8 and shows as 2,051, with a
  // thousands separator. A folder has no size text.
  EXPECT_EQ(list->GetItemText(Item("z"), 1), "5KB");
  EXPECT_EQ(list->GetItemText(Item("big"), 1), "2,051KB");
  EXPECT_EQ(list->GetItemText(Item("sub"), 1), "");
  // The wording of a type depends on the system, so it only has to be there.
  EXPECT_FALSE(list->GetItemText(Item("z"), 2).empty());
  Sh("touch -d '2001-02-03 04:05' $T/f/z");
  // The item's data keeps what it has read, so the cache is dropped to make the new date show.
  list->GetItemData(Item("z")->Index())->ClearCache();
  // Only the time is looked for, since the order of the date's parts can vary.
  EXPECT_NE(list->GetItemText(Item("z"), 3).find("04:05"), std::string::npos) << list->GetItemText(Item("z"), 3);
  // Column 4 is one past the last, and gives empty text instead of failing.
  EXPECT_EQ(list->GetItemText(Item("z"), 4), "");
  // Text a program put into a sub-item wins over the computed one.
  Item("z")->SubItems().SetStrings(0, "mine");
  // Sub-item 0 belongs to column 1, as column 0 is the caption.
  EXPECT_EQ(list->GetItemText(Item("z"), 1), "mine");
}

// Each Fill chooses again between the widths last used, the registry value and the defaults, so
// the order of the steps matters.
TEST_F(ShellListColumns, WidthsComeFromTheLastListOrExplorersValue) {
  Fill();
  list->Columns()[0]->SetWidth(250);
  Fill();
  EXPECT_EQ(Widths(), (std::vector<int>{250, 60, 100, 120})) << "the widths the list had, while Explorer's stayed";

  // Explorer's value wins once it changes; missing widths take the defaults.
  SetDirectoryCols({150, 0, 40, 0, 90, 0});
  Fill();
  // The six bytes hold three widths, 150, 40 and 90, so the fourth column keeps its default of
  // 120.
  EXPECT_EQ(Widths(), (std::vector<int>{150, 40, 90, 120}));
  SetDirectoryCols({10, 1, 20, 0, 30, 0, 40, 0, 50, 0});
  Fill();
  // The bytes 10 and 1 make 10 + 1 * 256 = 266. The fifth width, 50, has no column and is ignored.
  EXPECT_EQ(Widths(), (std::vector<int>{266, 20, 30, 40}));

  // A value longer than 22 bytes is not Explorer's: the defaults again.
  SetDirectoryCols(std::vector<uint8_t>(23, 1));
  Fill();
  // Had the 23 bytes been read, each width would be 1 + 256 = 257.
  EXPECT_EQ(Widths(), (std::vector<int>{200, 60, 100, 120}));
}

}  // namespace
