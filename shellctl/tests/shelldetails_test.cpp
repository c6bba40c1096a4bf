// Column details for the shell list, and the column widths the lists share.

#include <gtest/gtest.h>

#include "platform/gui/clipboard/clipboard.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/shellcontrolsunit.h"
#include "shellctl/shelldetails.h"
#include "shellctl/shellnaming.h"

namespace {

// Reads the columns that a folder's IShellDetails reports and checks how saved column widths are
// kept and handed back. The fixture binds a list to its folder, asks for the details object and
// walks its columns into header texts. The caller owns that object and must release it. The width
// tests share one stream, so each save or write replaces what the next load sees.
class Details : public ShellTestEnv {
protected:
  IShellDetails* DetailsOfFolder(PCIDL pidl) {
    ComHolder<IShellFolder> folder;
    EXPECT_EQ(BindToShellFolder(pidl, &folder), S_OK);
    return GetShellDetails(folder.p);
  }
  std::vector<std::string> Headers(IShellDetails* details, std::vector<int>* formats = nullptr) {
    std::vector<std::string> out;
    SHELLDETAILS sd;
    // A null item asks for the column's header. Nothing gives a column count, so the walk ends at
    // the first index that does not answer S_OK.
    for (uint32_t col = 0; details->GetDetailsOf(nullptr, col, &sd) == S_OK; ++col) {
      std::string text;
      StrRetToString(nullptr, sd.str, text);
      StrRetFree(sd.str);
      out.push_back(text);
      if (formats) formats->push_back(sd.fmt);
    }
    return out;
  }
};

TEST_F(Details, AFileSystemFolderShowsTheColumnsShownByDefault) {
  Sh("mkdir -p $T/d");
  PidlHolder d;
  ASSERT_EQ(PathToPidl(temp_.File("d"), &d.pidl), S_OK);
  IShellDetails* details = DetailsOfFolder(d.pidl);
  ASSERT_NE(details, nullptr);
  std::vector<int> formats;
  EXPECT_EQ(Headers(details, &formats), (std::vector<std::string>{"Name", "Size", "Type", "Date Modified"}));
  EXPECT_EQ(formats[1], LVCFMT_RIGHT);
  SHELLDETAILS sd;
  EXPECT_EQ(details->GetDetailsOf(nullptr, 4, &sd), E_INVALIDARG) << "not shown by default";
  EXPECT_EQ(details->ColumnClick(0), E_NOTIMPL);
  // A count of 0 shows that the caller held the only reference, so nothing else keeps the object
  // alive.
  EXPECT_EQ(details->Release(), 0u);
}

TEST_F(Details, TheDesktopHasNoneAndComputerItsOwn) {
  PidlHolder empty(ILClone(nullptr)), drives;
  EXPECT_EQ(DetailsOfFolder(empty.pidl), nullptr);
  GetSpecialFolderPidl(0, CSIDL_DRIVES, &drives.pidl);
  IShellDetails* details = DetailsOfFolder(drives.pidl);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(Headers(details), (std::vector<std::string>{"Name", "Type", "Total Size", "Free Space"}));
  details->Release();
  EXPECT_EQ(GetShellDetails(nullptr), nullptr);
}

TEST(ColumnWidths, SavedWidthsComeBackInColumnOrder) {
  SaveColumnWidths({200, 60, 100});
  std::vector<int32_t> two(2, 0), five(5, 7);
  LoadColumnWidths(two);
  // A shorter vector takes just as many widths as it has room for; a longer one keeps its own
  // values past the saved ones.
  EXPECT_EQ(two, (std::vector<int32_t>{200, 60}));
  LoadColumnWidths(five);
  EXPECT_EQ(five, (std::vector<int32_t>{200, 60, 100, 7, 7}));

  // A count that promises more than the stream holds stops at the short read.
  TMemoryStream& s = SharedColumnWidths();
  s.Clear();
  // The stream starts with a count, here 4, but only 11 and 22 follow. Those two replace 200 and
  // 60, and the third entry keeps the 100 from the load before.
  int32_t lying[] = {4, 11, 22};
  s.WriteBuffer(lying, sizeof lying);
  LoadColumnWidths(five);
  EXPECT_EQ(five, (std::vector<int32_t>{11, 22, 100, 7, 7}));
  s.Clear();
  s.WriteBuffer(lying, 3);
  LoadColumnWidths(five);
  EXPECT_EQ(five, (std::vector<int32_t>{11, 22, 100, 7, 7})) << "fewer than four bytes";
}

TEST(ShellControlsUnit, TheItemListArrayFormatIsRegisteredOnce) {
  UINT format = ShellIdListFormat();
  // Registered clipboard formats are numbered from 0xC000 up, apart from the predefined ones.
  EXPECT_GE(format, 0xC000u);
  EXPECT_EQ(ShellIdListFormat(), format);
  EXPECT_EQ(RegisterClipboardFormat("shell idlist array"), format) << "names compare without case";
}

}  // namespace
