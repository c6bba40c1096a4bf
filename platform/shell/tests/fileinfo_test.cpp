// Detail columns, type names and icons, as the controls ask for them.

#include <gtest/gtest.h>

#include "platform/shell/folderdetails.h"
#include "platform/shell/systemimagelist.h"
#include "shelltestenv.h"

namespace {

// Checks what the shell reports about items: detail columns, type names, display names, icon
// indexes and the number formats behind them. The fixture builds a small folder tree under the
// home folder, and the tests then ask about it in two ways. Column tests bind an IShellFolder2
// from the desktop and read it by column number; the others go through SHGetFileInfo, mostly by
// way of Info. The last group needs no tree and calls the format functions directly.
class FileInfo : public ShellTestEnv {
protected:
  void SetUp() override {
    // The 1025 bytes are one more than a kilobyte, so the size column shows whether it rounds up.
    // The explicit mode keeps the permissions column independent of the umask.
    ShellTestEnv::SetUp();
    Sh("mkdir -p $H/d/sub && head -c 1025 /dev/zero > $H/d/photo.PNG && touch $H/d/data.qqq $H/d/README"
       " && chmod 640 $H/d/photo.PNG");
  }
  SHFILEINFO Info(const std::string& path, uint32_t flags) {
    SHFILEINFO info;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failure the caller still gets the structure.
    EXPECT_NE(SHGetFileInfo(path.c_str(), 0, &info, flags), 0u) << path;
    return info;
  }
};

TEST_F(FileInfo, FileSystemFoldersOfferFourColumnsByDefaultAndAFifthOnRequest) {
  PidlHolder d(Parse(home_ + "/d"));
  ComHolder<IShellFolder> desktop;
  SHGetDesktopFolder(&desktop);
  ComHolder<IShellFolder2> folder;
  ASSERT_EQ(desktop->BindToObject(d.pidl, nullptr, IID_IShellFolder2, folder.Out()), S_OK);
  std::vector<std::string> headers;
  SHELLDETAILS sd;
  // A null item asks for the header of a column. The loop has no fixed count: it ends at the first
  // column the folder refuses, so an extra or missing column shows up in the comparison below.
  for (uint32_t col = 0; folder->GetDetailsOf(nullptr, col, &sd) == S_OK; ++col) headers.push_back(Text(nullptr, sd.str));
  EXPECT_EQ(headers, (std::vector<std::string>{"Name", "Size", "Type", "Date Modified", "Permissions"}));
  uint32_t state = 0;
  EXPECT_EQ(folder->GetDefaultColumnState(1, &state), S_OK);
  EXPECT_EQ(state, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT);
  EXPECT_EQ(folder->GetDefaultColumnState(4, &state), S_OK);
  EXPECT_FALSE(state & SHCOLSTATE_ONBYDEFAULT);
  // Five columns have the indexes 0 to 4, so 5 is the first one out of range.
  EXPECT_EQ(folder->GetDefaultColumnState(5, &state), E_INVALIDARG);

  PIDL photo = nullptr;
  // The list that comes back is relative to this folder and belongs to the caller, hence the
  // ILFree after the last use.
  ASSERT_EQ(folder->ParseDisplayName(0, nullptr, "photo.PNG", nullptr, &photo, nullptr), S_OK);
  std::vector<std::string> row;
  for (uint32_t col = 0; col < 5; ++col) {
    ASSERT_EQ(folder->GetDetailsOf(photo, col, &sd), S_OK);
    if (col == 1) {
      EXPECT_EQ(sd.fmt, LVCFMT_RIGHT);
    }
    // The item goes along with the string because a STRRET may hold only an offset into the item's
    // list. That is also why photo is freed after the loop.
    row.push_back(Text(photo, sd.str));
  }
  ILFree(photo);
  EXPECT_EQ(row[0], "photo.PNG");
  // 1025 / 1024 is just over 1, which becomes 2.
  EXPECT_EQ(row[1], "2 KB") << "kilobytes rounded up";
  EXPECT_EQ(row[2], "PNG image");
  EXPECT_FALSE(row[3].empty());
  EXPECT_EQ(row[4], "-rw-r-----");
}

TEST_F(FileInfo, TheDesktopOffersNoDetailsAndComputerItsOwn) {
  ComHolder<IShellFolder> desktop;
  SHGetDesktopFolder(&desktop);
  ComHolder<IShellFolder2> none;
  // The desktop refuses both routes to details, the folder interface and the separate details
  // object.
  EXPECT_EQ(desktop->QueryInterface(IID_IShellFolder2, none.Out()), E_NOINTERFACE);
  ComHolder<IUnknown> details;
  EXPECT_EQ(desktop->CreateViewObject(0, IID_IShellDetails, details.Out()), E_NOINTERFACE);

  PidlHolder drives;
  SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &drives.pidl);
  ComHolder<IShellFolder2> computer;
  ASSERT_EQ(desktop->BindToObject(drives.pidl, nullptr, IID_IShellFolder2, computer.Out()), S_OK);
  SHELLDETAILS sd;
  // Column 3 is "Date Modified" in a file system folder, so a column index has a meaning only
  // together with its folder.
  ASSERT_EQ(computer->GetDetailsOf(nullptr, 3, &sd), S_OK);
  EXPECT_STREQ(sd.str.cStr, "Free Space");
}

TEST_F(FileInfo, TypeNamesAndIconsComeFromTheNameAlone) {
  EXPECT_EQ(Info(home_ + "/d/sub", SHGFI_TYPENAME).szTypeName, "File folder");
  EXPECT_EQ(Info(home_ + "/d/photo.PNG", SHGFI_TYPENAME).szTypeName, "PNG image");
  // An extension without a known type gives a name made from the extension itself, in capitals.
  EXPECT_EQ(Info(home_ + "/d/data.qqq", SHGFI_TYPENAME).szTypeName, "QQQ File");
  EXPECT_EQ(Info(home_ + "/d/photo.PNG", SHGFI_DISPLAYNAME).szDisplayName, "photo.PNG");
  EXPECT_EQ(Info(home_ + "/d/sub", SHGFI_SYSICONINDEX).iIcon, SII_FOLDER);
  EXPECT_EQ(Info(home_ + "/d/sub", SHGFI_SYSICONINDEX | SHGFI_OPENICON).iIcon, SII_FOLDER_OPEN);
  EXPECT_EQ(Info(home_, SHGFI_SYSICONINDEX).iIcon, SII_HOME);
  int png = Info(home_ + "/d/photo.PNG", SHGFI_SYSICONINDEX).iIcon;
  EXPECT_GE(png, SII_FIRST_TYPE);
  // Without looking at the disk, by attributes.
  SHFILEINFO other;
  // With SHGFI_USEFILEATTRIBUTES the path need not exist. The lower case .png must give the same
  // index as photo.PNG, so case does not matter for the type.
  EXPECT_NE(SHGetFileInfo("/nowhere/other.png", 0, &other, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX), 0u);
  EXPECT_EQ(other.iIcon, png);
  EXPECT_EQ(SHGetFileInfo("/nowhere/other.png", 0, &other, SHGFI_TYPENAME), 0u) << "a path that is not there";
}

TEST_F(FileInfo, TheSystemImageListsAnswerForTheirIndexes) {
  SHFILEINFO info;
  // When an icon index is asked for, the return value is the image list itself, passed as an
  // integer. The cast turns it back into a pointer.
  auto small = reinterpret_cast<TSystemImageList*>(SHGetFileInfo(home_.c_str(), 0, &info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  auto large = reinterpret_cast<TSystemImageList*>(SHGetFileInfo(home_.c_str(), 0, &info, SHGFI_SYSICONINDEX));
  ASSERT_EQ(small, SystemImageList(true));
  ASSERT_EQ(large, SystemImageList(false));
  EXPECT_EQ(small->Pixels(SII_FOLDER).size(), 16u * 16u);
  EXPECT_EQ(large->Pixels(SII_FOLDER).size(), 32u * 32u);
  // Count() is one past the last index, and it gives an empty picture.
  EXPECT_TRUE(small->Pixels(small->Count()).empty());
  EXPECT_EQ(small->OverlayImage(2), SII_OVERLAY_LINK);
  // Without a GUI application the pictures are drawn by code: a folder is yellow in its middle.
  EXPECT_EQ(small->Pixels(SII_FOLDER)[8 * 16 + 8], 0xFFF0C800u);
}

TEST(DetailFormats, SizesAndModes) {
  EXPECT_EQ(FormatKilobytes(0), "0 KB");
  EXPECT_EQ(FormatKilobytes(1), "1 KB");
  EXPECT_EQ(FormatKilobytes(1024), "1 KB");
  EXPECT_EQ(FormatKilobytes(1234567 * 1024ull), "1,234,567 KB");
  EXPECT_EQ(FormatByteSize(512), "512 bytes");
  // Three digits are shown: 1536 / 1024 gives 1.50, while 15 gigabytes give 15.0. The ull below is
  // needed, as 15 << 30 does not fit a 32-bit int.
  EXPECT_EQ(FormatByteSize(1536), "1.50 KB");
  EXPECT_EQ(FormatByteSize(15ull << 30), "15.0 GB");
  // The sticky bit takes the place of the last x and is a small t because others may execute. In
  // the next case set-user-ID stands where the owner has no x, which gives a capital S.
  EXPECT_EQ(FormatPermissions(040755 | 01000), "drwxr-xr-t");
  EXPECT_EQ(FormatPermissions(0104644), "-rwSr--r--");
}

}  // namespace
