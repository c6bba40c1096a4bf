// The shell list's columns, the texts and icons it shows on demand, and its
// order.

#include <cstdlib>
#include <cstring>

#include "platform/core/byteorder.h"
#include "platform/core/registry.h"
#include "platform/shell/shellapi.h"
#include "shellctl/shconsts.h"
#include "shellctl/shellcontrolsunit.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelllistsort.h"
#include "shellctl/shellnaming.h"

namespace {

// Turns a header's width in characters into pixels: a cxChar of 20 gives a column of 140.
constexpr int kPixelsPerCharacter = 7;
// An upper bound in bytes. A longer registry value is ignored as a whole, not cut down to fit.
constexpr int kMaxDirectoryColsSize = 22;
// Name, Size, Type, Modified.
constexpr int32_t kStandardWidths[] = {200, 60, 100, 120};

// LVCFMT_LEFT and formats not handled here end up left-justified.
TAlignment AlignmentOf(int format) {
  switch (format) {
    case LVCFMT_RIGHT: return taRightJustify;
    case LVCFMT_CENTER: return taCenter;
    default: return taLeftJustify;
  }
}

// Explorer's own column widths, when the user's registry has a value that fits.
std::vector<uint8_t> ReadDirectoryCols() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer")) return {};
  const int size = registry.GetDataSize("DirectoryCols");
  // Size and type are checked before the buffer is made, so the read gets exactly the size the
  // registry reported. An empty result means that there is no usable value, and callers need no
  // separate error path.
  if (size <= 0 || size > kMaxDirectoryColsSize || registry.GetDataType("DirectoryCols") != rdBinary) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  registry.ReadBinaryData("DirectoryCols", bytes.data(), size);
  return bytes;
}

// The standard columns' widths: the list's last ones while Explorer's value
// stayed as it was, else that value's, with defaults where it is short.
std::vector<int32_t> StandardColumnWidths() {
  std::vector<int32_t> widths(std::begin(kStandardWidths), std::end(kStandardWidths));
  const std::vector<uint8_t> value = ReadDirectoryCols();
  TDirectoryColsMemo& memo = RememberedDirectoryCols();
  // A missing value matches a remembered length of 0, so its absence also counts as unchanged. The
  // empty case is tested first because data() of an empty vector may be null and must not reach
  // memcmp.
  const bool unchanged = static_cast<size_t>(memo.length) == value.size() &&
                         (value.empty() || std::memcmp(memo.bytes, value.data(), value.size()) == 0);
  // Widths kept from an earlier list win only while the registry value is the same. Once that
  // value differs, it takes over and the kept widths are passed over.
  if (unchanged && SharedColumnWidths().Size() > 0) {
    LoadColumnWidths(widths);
  } else {
    // Each width is a 16-bit little-endian number. A value of 6 bytes replaces the first three
    // widths and leaves the fourth at its default of 120; odd trailing bytes are ignored.
    for (size_t i = 0; i < widths.size() && 2 * i + 2 <= value.size(); ++i) widths[i] = LoadLE16(&value[2 * i]);
  }
  // The memo is updated only after the comparison above; doing it earlier would make every value
  // look unchanged.
  memo.length = static_cast<int>(value.size());
  if (!value.empty()) std::memcpy(memo.bytes, value.data(), value.size());
  return widths;
}

}  // namespace

void TScCustomShellList::SaveColumnWidthsIfFileSystem() {
  // The flag describes the columns now in the list. Without this test the widths of a virtual
  // folder's columns would overwrite the shared ones, and a list without columns would store an
  // empty set.
  if (Columns().Count() == 0 || !fileSystemColumns_) return;
  std::vector<int32_t> widths;
  for (int i = 0; i < Columns().Count(); ++i) widths.push_back(Columns()[i]->Width());
  SaveColumnWidths(widths);
}

void TScCustomShellList::SetupColumns() {
  // Must come before Clear and before fileSystemColumns_ is set anew, since it reads the old
  // columns and the old flag.
  SaveColumnWidthsIfFileSystem();
  Columns().BeginUpdate();
  Columns().Clear();
  std::vector<int32_t> widths;
  if (IShellDetails* details = source_->Details()) {
    for (uint32_t i = 0;; ++i) {
      SHELLDETAILS header;
      // The folder gives no column count, so columns are asked for by rising index until one
      // fails.
      if (FAILED(details->GetDetailsOf(nullptr, i, &header))) break;
      std::string caption;
      StrRetToString(nullptr, header.str, caption);
      StrRetFree(header.str);
      TListColumn* column = Columns().Add();
      column->SetCaption(caption);
      column->SetAlignment(AlignmentOf(header.fmt));
      widths.push_back(header.cxChar * kPixelsPerCharacter);
    }
    // Only a folder with a path shares its widths with other lists. A virtual folder keeps those
    // its own headers ask for.
    fileSystemColumns_ = !source_->Path().empty();
    if (fileSystemColumns_ && SharedColumnWidths().Size() > 0) LoadColumnWidths(widths);
  } else {
    using namespace ShConsts;
    for (const char* caption : {SColumnName, SColumnSize, SColumnType, SColumnModified})
      Columns().Add()->SetCaption(ShConstText(caption));
    Columns()[1]->SetAlignment(taRightJustify);
    fileSystemColumns_ = true;
    widths = StandardColumnWidths();
  }
  for (size_t i = 0; i < widths.size(); ++i) Columns()[static_cast<int>(i)]->SetWidth(widths[i]);
  Columns().EndUpdate();
  UpdateHeaderFormats();
  // A folder with fewer columns falls back to the name.
  const int key = std::abs(sortKey_) > Columns().Count() ? 1 : sortKey_;
  // The field is set directly, not through SetSortKey, which would sort at once; FillFromFolder
  // sorts after it has added the items. With four columns, key -3 means column index 2 descending,
  // while -5 falls back to 1, the name ascending.
  sortKey_ = key;
  SetSortColumn(std::abs(key) - 1);
  SetSortAscending(key > 0);
}

// ------------------------------------------------------------------- texts

std::string TScCustomShellList::GetItemText(TListItem* Item, int Column) {
  // Items without shell data are left to the base class. For the others a text already stored in
  // the item wins, and the shell is asked only where it is empty. InsertItem adds empty sub-items,
  // so details are fetched when a cell is first needed, not during the fill.
  TScShListData* data = DataOf(Item);
  if (!data) return TScCustomListView::GetItemText(Item, Column);
  if (Column == 0) return Item->Caption().empty() ? data->GetDisplayName() : Item->Caption();
  if (Column - 1 >= Item->SubItems().Count()) return {};
  const std::string& given = Item->SubItems()[Column - 1];
  return given.empty() ? data->GetDetail(Column) : given;
}

void TScCustomShellList::GetImageIndex(TListItem* Item) {
  // The base class goes first, so an index of 1 or more that it sets is kept. The shell's index is
  // stored in the item, and later calls reuse it if it is at least 1.
  TScCustomListView::GetImageIndex(Item);
  TScShListData* data = DataOf(Item);
  // Below 1 the shell decides which picture the item shows.
  if (data && Item->ImageIndex() < 1) Item->SetImageIndex(GetPidlIconIndex(data->GetAbsIdList(), SHGFI_SMALLICON));
}

// ------------------------------------------------------------------- order

void TScCustomShellList::SetSortKey(int Value) {
  // Compared before the assignment. The header's sort marks are set even for an equal key, but the
  // items are sorted only for a new one.
  const bool changed = Value != sortKey_;
  sortKey_ = Value;
  SetSortColumn(std::abs(Value) - 1);
  SetSortAscending(Value > 0);
  if (changed) SortItems();
}

void TScCustomShellList::SortItems() {
  // The lambda copies the folder pointer and the key, so one sort uses the same values throughout.
  // Items without shell data reach the comparison as null pointers.
  IShellFolder* folder = source_->Folder();
  const int key = sortKey_;
  CustomSort([folder, key](TListItem* A, TListItem* B, LPARAM) { return CompareShellItems(folder, key, DataOf(A), DataOf(B)); },
             0);
}

void TScCustomShellList::ColumnClick(TListColumn* Column) {
  // If the base class's handling of the click has already changed the sort key, that choice stands
  // and the click does not change it a second time.
  const int before = sortKey_;
  TScCustomListView::ColumnClick(Column);
  if (sortKey_ == before) SetSortKey(SortKeyAfterColumnClick(sortKey_, Column->Index()));
}
