// Round trips of real folders through the namespace: parse, name, bind,
// enumerate, with names as they are on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/paths.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellmalloc.h"
#include "shelltestenv.h"

namespace {

// A record may hold only an offset into pidl, so Text needs the same list that was named, still
// alive.
std::string NameOf(IShellFolder* folder, PCIDL pidl, uint32_t flags) {
  STRRET s;
  EXPECT_EQ(folder->GetDisplayNameOf(pidl, flags, &s), S_OK);
  return Text(pidl, s);
}

// The in-folder names of a folder's entries.
std::set<std::string> Enumerate(IShellFolder* folder, uint32_t flags) {
  // A set, because the tests compare which names are there and not the order in which the folder
  // gives them.
  std::set<std::string> names;
  ComHolder<IEnumIDList> e;
  EXPECT_EQ(folder->EnumObjects(0, flags, &e), S_OK);
  if (!e.p) return names;
  PIDL item;
  uint32_t fetched;
  while (e->Next(1, &item, &fetched) == S_OK) {
    names.insert(NameOf(folder, item, SHGDN_INFOLDER));
    // Next hands over ownership of the item; one left unfreed would show up in the block count
    // that TearDown checks.
    ILFree(item);
  }
  return names;
}

class Namespace : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    // Taken before the desktop folder and any list exist, so that TearDown can expect exactly this
    // count again.
    baseline_ = ShellMallocLiveBlocks();
    // The shell's printf turns octal 351 into the single byte 0xE9, the same byte as \xe9 in the
    // expected names. The target of link-to-b is relative, so it means $H/a/b.
    Sh("mkdir -p $H/a/b $H/a/.hidden-dir && touch $H/a/b/c.JPG $H/a/.secret $H/a/plain"
       " && printf x > \"$H/a/$(printf 'caf\\351.txt')\""  // Latin-1, not UTF-8
       " && ln -s b $H/a/link-to-b && ln -s nowhere $H/a/dangling"
       " && /usr/bin/convert -size 4x3 xc:red $H/a/pic.png");
    ASSERT_EQ(SHGetDesktopFolder(&desktop_), S_OK);
  }
  void TearDown() override {
    // Released by hand because the holder's destructor runs only after TearDown, too late for the
    // count below. Clearing the pointer keeps that destructor from releasing it a second time.
    desktop_.p->Release();
    desktop_.p = nullptr;
    EXPECT_EQ(ShellMallocLiveBlocks(), baseline_) << "every list has exactly one owner";
    ShellTestEnv::TearDown();
  }
  // The holder passed in must be empty, since Out() lets the new pointer overwrite the old one
  // without a release. The parsed list is freed on return, while the bound folder stays usable.
  void BindFolder(const std::string& path, ComHolder<IShellFolder>& out) {
    PidlHolder pidl(Parse(path));
    ASSERT_EQ(desktop_->BindToObject(pidl.pidl, nullptr, IID_IShellFolder, out.Out()), S_OK);
  }

  ComHolder<IShellFolder> desktop_;
  int64_t baseline_ = 0;
};

TEST_F(Namespace, PathsRoundTripThroughTheirListsWithTheirExactNames) {
  const std::string latin1 = "caf\xe9.txt";
  // The links must come back under their own paths: a/link-to-b does not turn into a/b, and
  // a/dangling parses although its target does not exist.
  for (const std::string& name : std::vector<std::string>{"a", "a/b", "a/b/c.JPG", "a/.secret", "a/.hidden-dir", "a/link-to-b", "a/dangling",
                           "a/pic.png", std::string("a/") + latin1}) {
    std::string path = home_ + "/" + name;
    PidlHolder pidl(Parse(path));
    ASSERT_NE(pidl.pidl, nullptr) << name;
    std::string back;
    EXPECT_TRUE(SHGetPathFromIDList(pidl.pidl, back));
    EXPECT_EQ(back, path);
    // Through the Home item, and named by its own folder as on disk.
    EXPECT_EQ(ReadItem(pidl.pidl)->kind, ItemKind::Home);
    // The desktop is given the whole multi-item list here. The parsing name is the full path,
    // while the other two forms name just the last item, so a/b/c.JPG gives c.JPG with its
    // extension and case kept.
    EXPECT_EQ(NameOf(desktop_.p, pidl.pidl, SHGDN_FORPARSING), path);
    std::string last = ExtractFileName(name);
    EXPECT_EQ(NameOf(desktop_.p, pidl.pidl, SHGDN_INFOLDER), last);
    EXPECT_EQ(NameOf(desktop_.p, pidl.pidl, SHGDN_NORMAL), last);
  }
}

TEST_F(Namespace, PathsOutsideHomeGoThroughComputerAndDotsResolveByName) {
  Sh("mkdir -p $T/outside/x");
  // The folder y is never created, so "y/.." has to be dropped from the text without looking on
  // disk. What remains, after the dot and the last slash go too, is outside/x.
  PidlHolder pidl(Parse(temp_.File("outside/./y/../x/")));
  ASSERT_NE(pidl.pidl, nullptr);
  EXPECT_EQ(ReadItem(pidl.pidl)->kind, ItemKind::Computer);
  EXPECT_EQ(ReadItem(ILNext(pidl.pidl))->kind, ItemKind::Volume);
  std::string back;
  EXPECT_TRUE(SHGetPathFromIDList(pidl.pidl, back));
  EXPECT_EQ(back, temp_.File("outside/x"));
}

TEST_F(Namespace, APathThatIsNotThereFailsAndGivesNoList) {
  Sh("touch $T/file");
  // The error tells which part failed: a missing last name is "file not found", while a missing
  // folder on the way, or a plain file used as one, is "path not found".
  struct Case {
    std::string path;
    HRESULT expected;
  } cases[] = {
      {home_ + "/a/missing", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {home_ + "/missing/c.JPG", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
      {temp_.File("file/below"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
      {"relative/path", E_INVALIDARG},
  };
  for (const Case& c : cases) {
    // A non-null junk value, so that the null check below proves that the failing call cleared it.
    PIDL pidl = reinterpret_cast<PIDL>(this);
    EXPECT_EQ(desktop_->ParseDisplayName(0, nullptr, c.path.c_str(), nullptr, &pidl, nullptr), c.expected) << c.path;
    EXPECT_EQ(pidl, nullptr);
  }
}

TEST_F(Namespace, LongPathsAreNeverCut) {
  // Each round adds 61 bytes, slash included: a home path of 30 bytes grows to 91, 152, 213, 274
  // and then 335, where the loop ends. Each folder name stays well below the usual limit of 255
  // bytes.
  std::string deep = home_;
  while (deep.size() < 300) deep += "/" + std::string(60, 'd');
  Sh("mkdir -p " + testsupport::Quote(deep));
  PidlHolder pidl(Parse(deep));
  std::string back;
  ASSERT_TRUE(SHGetPathFromIDList(pidl.pidl, back));
  EXPECT_EQ(back, deep);
  // 260 is MAX_PATH on Windows, the size at which a fixed path buffer would cut the name.
  EXPECT_GT(back.size(), 260u);
}

TEST_F(Namespace, EnumerationHonoursFoldersFilesAndHidden) {
  ComHolder<IShellFolder> a;
  BindFolder(home_ + "/a", a);
  // A link counts as what it leads to, so link-to-b is a folder. A dangling link has no folder
  // behind it and is listed with the files below. Names with a leading dot stay out until
  // SHCONTF_INCLUDEHIDDEN is given.
  EXPECT_EQ(Enumerate(a.p, SHCONTF_FOLDERS), (std::set<std::string>{"b", "link-to-b"}));
  EXPECT_EQ(Enumerate(a.p, SHCONTF_NONFOLDERS),
            (std::set<std::string>{"plain", "dangling", "pic.png", "caf\xe9.txt"}));
  EXPECT_EQ(Enumerate(a.p, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN),
            (std::set<std::string>{"b", "link-to-b", ".hidden-dir", "plain", "dangling", "pic.png", "caf\xe9.txt",
                                   ".secret"}));
}

TEST_F(Namespace, AFolderThatIsGoneFailsWhenEnumeratedNotLater) {
  Sh("mkdir -p $H/gone");
  ComHolder<IShellFolder> gone;
  BindFolder(home_ + "/gone", gone);
  Sh("rmdir $H/gone");
  // A plain pointer instead of a ComHolder, whose destructor would call Release on this junk value
  // if the call left it in place.
  IEnumIDList* e = reinterpret_cast<IEnumIDList*>(this);
  EXPECT_EQ(gone->EnumObjects(0, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &e), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(e, nullptr);
}

TEST_F(Namespace, BindingFollowsMultiItemListsAndRefusesFiles) {
  PidlHolder b(Parse(home_ + "/a/b"));
  ComHolder<IShellFolder> folder;
  // One call walks all the items, Home, a and b, and gives the innermost folder.
  ASSERT_EQ(desktop_->BindToObject(b.pidl, nullptr, IID_IShellFolder, folder.Out()), S_OK);
  EXPECT_EQ(Enumerate(folder.p, SHCONTF_NONFOLDERS), (std::set<std::string>{"c.JPG"}));

  // A folder's own names parse relative to it.
  PIDL rel = nullptr;
  // Goes in as the attributes asked about and comes back with those that hold: a plain file loses
  // SFGAO_FOLDER and keeps SFGAO_FILESYSTEM.
  uint32_t attrs = SFGAO_FOLDER | SFGAO_FILESYSTEM;
  ASSERT_EQ(folder->ParseDisplayName(0, nullptr, "c.JPG", nullptr, &rel, &attrs), S_OK);
  EXPECT_EQ(ILItemCount(rel), 1);
  EXPECT_EQ(attrs, SFGAO_FILESYSTEM);
  ComHolder<IShellFolder> none;
  EXPECT_EQ(folder->BindToObject(rel, nullptr, IID_IShellFolder, none.Out()), E_INVALIDARG);
  EXPECT_EQ(none.p, nullptr);
  ILFree(rel);
}

TEST_F(Namespace, TheDesktopHoldsHomeComputerAndTheDesktopFolder) {
  Sh("mkdir -p $H/Desktop/project && touch $H/Desktop/notes.txt");
  // The desktop merges two sources: its own items Home and Computer, and the entries of
  // $H/Desktop.
  EXPECT_EQ(Enumerate(desktop_.p, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::set<std::string>{"Home", "Computer", "project", "notes.txt"}));
  // A null list and an empty one both stand for the desktop itself, which has a display name as
  // well as a real path.
  EXPECT_EQ(NameOf(desktop_.p, nullptr, SHGDN_NORMAL), "Desktop");
  PidlHolder empty(ILClone(nullptr));
  EXPECT_EQ(NameOf(desktop_.p, empty.pidl, SHGDN_FORPARSING), home_ + "/Desktop");
  std::string path;
  EXPECT_TRUE(SHGetPathFromIDList(empty.pidl, path));
  EXPECT_EQ(path, home_ + "/Desktop");
  // An entry of the desktop folder parses relative to the Desktop.
  PIDL notes = nullptr;
  ASSERT_EQ(desktop_->ParseDisplayName(0, nullptr, "notes.txt", nullptr, &notes, nullptr), S_OK);
  EXPECT_TRUE(SHGetPathFromIDList(notes, path));
  EXPECT_EQ(path, home_ + "/Desktop/notes.txt");
  ILFree(notes);
}

TEST_F(Namespace, ComputerListsTheRootAndRealVolumesOnly) {
  Sh("mkdir -p $T/usb $T/share $T/disc");
  // Of the six mounts, proc and tmpfs must be left out. The root is shown as "File System" and the
  // others by the last part of their mount point.
  SetMountTable("/dev/sda1 / ext4 rw 0 0\n"
                "proc /proc proc rw 0 0\n"
                "tmpfs /run tmpfs rw 0 0\n"
                "/dev/sdb1 " + temp_.File("usb") + " vfat rw 0 0\n"
                "server:/x " + temp_.File("share") + " nfs4 rw 0 0\n"
                "/dev/sr0 " + temp_.File("disc") + " iso9660 ro 0 0\n");
  PidlHolder drives;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &drives.pidl), S_OK);
  ComHolder<IShellFolder> computer;
  ASSERT_EQ(desktop_->BindToObject(drives.pidl, nullptr, IID_IShellFolder, computer.Out()), S_OK);
  EXPECT_EQ(Enumerate(computer.p, SHCONTF_FOLDERS), (std::set<std::string>{"File System", "usb", "share", "disc"}));
  std::string path;
  EXPECT_FALSE(SHGetPathFromIDList(drives.pidl, path)) << "Computer is virtual";
  EXPECT_EQ(NameOf(desktop_.p, drives.pidl, SHGDN_FORPARSING), "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");

  // A path on a volume goes through that volume.
  Sh("touch $T/usb/photo.jpg");
  PidlHolder photo(Parse(temp_.File("usb/photo.jpg")));
  // The photo lies below both / and $T/usb; the volume item must be the deeper mount. Its name is
  // the whole mount path, not the short name shown in the listing.
  EXPECT_EQ(ReadItem(ILNext(photo.pidl))->name, temp_.File("usb"));
}

TEST_F(Namespace, SpecialFoldersHaveTheirPlacesAndUnknownOnesFail) {
  PidlHolder desktop, personal;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DESKTOP, &desktop.pidl), S_OK);
  EXPECT_TRUE(ILIsEmpty(desktop.pidl));
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_PERSONAL, &personal.pidl), S_OK);
  std::string path;
  EXPECT_TRUE(SHGetPathFromIDList(personal.pidl, path));
  EXPECT_EQ(path, home_);
  Sh("mkdir $H/Documents");
  // A fresh holder, since writing into personal again would lose its first list without freeing
  // it. The same id now gives Documents, so the earlier answer, home, must not be remembered.
  PidlHolder documents;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_PERSONAL, &documents.pidl), S_OK);
  EXPECT_TRUE(SHGetPathFromIDList(documents.pidl, path));
  EXPECT_EQ(path, home_ + "/Documents");
  PidlHolder sendTo;
  ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_SENDTO, &sendTo.pidl), S_OK);
  EXPECT_TRUE(SHGetPathFromIDList(sendTo.pidl, path));
  // The fixture points XDG_CONFIG_HOME at $T/config, which is why SendTo is found there.
  EXPECT_EQ(path, temp_.File("config/lumora/SendTo"));
  for (int csidl : {3, 28, 0xFEFE}) {
    PIDL none = reinterpret_cast<PIDL>(this);
    EXPECT_EQ(SHGetSpecialFolderLocation(0, csidl, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
  }
}

}  // namespace
