/*
 * Answers what a folder view's detail columns are called, how they are laid out and what text they
 * hold for an item. DetailsOf and DetailsColumnState both look the column up in a static table
 * first and refuse an index beyond it. DetailsOf then takes the header's title or lets the text
 * function of the column set build the cell, and the formatters at the end turn raw numbers into
 * that text. No state is kept between calls.
 */
#include "platform/shell/folderdetails.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cmath>
#include <ctime>

#include "platform/core/sysutils.h"
#include "platform/shell/filetypes.h"
#include "platform/shell/itemnames.h"
#include "platform/shell/strret.h"
#include "platform/shell/volumes.h"

namespace {

struct Column {
  const char* title;
  int fmt;
  int cxChar;
  uint32_t state;
};

// The position in the table is the column number, and the switch in FileSystemText uses the same
// numbers, so both must change together.
constexpr Column kFileSystemColumns[] = {
    {"Name", LVCFMT_LEFT, 25, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Size", LVCFMT_RIGHT, 10, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {"Type", LVCFMT_LEFT, 20, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Date Modified", LVCFMT_LEFT, 18, SHCOLSTATE_TYPE_DATE | SHCOLSTATE_ONBYDEFAULT},
    {"Permissions", LVCFMT_LEFT, 10, SHCOLSTATE_TYPE_STR},
};
// ComputerText relies on this order in the same way: 2 is the total and 3 the free space.
constexpr Column kComputerColumns[] = {
    {"Name", LVCFMT_LEFT, 25, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Type", LVCFMT_LEFT, 18, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Total Size", LVCFMT_RIGHT, 12, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {"Free Space", LVCFMT_RIGHT, 12, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
};

const Column* FindColumn(DetailsSet set, uint32_t column) {
  if (set == DetailsSet::FileSystem) return column < std::size(kFileSystemColumns) ? &kFileSystemColumns[column] : nullptr;
  return column < std::size(kComputerColumns) ? &kComputerColumns[column] : nullptr;
}

std::string GroupThousands(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 has seven, so before
    // indexes 1 and 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string VolumeSize(std::string_view root, bool free) {
  struct statvfs vfs {};
  if (statvfs(std::string(root).c_str(), &vfs) != 0) return {};
  // Block counts are in units of f_frsize and are widened before multiplying; f_bavail counts what
  // unprivileged users may still take.
  return FormatByteSize(static_cast<uint64_t>(free ? vfs.f_bavail : vfs.f_blocks) * vfs.f_frsize);
}

std::string FileSystemText(const ItemView& item, uint32_t column) {
  switch (column) {
    case 0: return ItemDisplayName(item);
    // Only files have a size to show, and a dangling link has no target to measure.
    case 1: return item.kind == ItemKind::File && !(item.flags & ITEM_DANGLING) ? FormatKilobytes(item.size) : "";
    case 2: return ItemTypeName(item);
    case 3: return item.IsFileSystemEntry() ? FormatModified(item.mtimeNs) : "";
    // The default is column 4 alone, as DetailsOf has already turned away higher numbers.
    default: return item.IsFileSystemEntry() ? FormatPermissions(item.mode) : "";
  }
}

std::string ComputerText(const ItemView& item, uint32_t column) {
  switch (column) {
    case 0: return ItemDisplayName(item);
    case 1: return ItemTypeName(item);
    default: return item.kind == ItemKind::Volume ? VolumeSize(item.name, column == 3) : "";
  }
}

}  // namespace

HRESULT DetailsColumnState(DetailsSet set, uint32_t column, uint32_t* state) {
  if (!state) return E_POINTER;
  const Column* c = FindColumn(set, column);
  if (!c) return E_INVALIDARG;
  *state = c->state;
  return S_OK;
}

HRESULT DetailsOf(DetailsSet set, const ItemView* item, uint32_t column, SHELLDETAILS* details) {
  if (!details) return E_POINTER;
  const Column* c = FindColumn(set, column);
  if (!c) return E_INVALIDARG;
  details->fmt = c->fmt;
  details->cxChar = c->cxChar;
  std::string text = !item ? c->title : set == DetailsSet::FileSystem ? FileSystemText(*item, column)
                                                                      : ComputerText(*item, column);
  StrRetFromText(text, &details->str);
  return S_OK;
}

// Adding the remainder test instead of 1023 rounds up without overflowing: 0 gives 0 KB, 1025
// gives 2 KB.
std::string FormatKilobytes(uint64_t bytes) { return GroupThousands(bytes / 1024 + (bytes % 1024 != 0)) + " KB"; }

std::string FormatByteSize(uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  // Three significant digits, cut rather than rounded as the platform does.
  int decimals = value < 10 ? 2 : (value < 100 ? 1 : 0);
  // Scaling, flooring and scaling back drops the extra digits: 10239 bytes are 9.999 KB and show
  // as 9.99 KB, where rounding would give 10.00. From 1000 to 1023 of a unit four digits appear.
  double scale = std::pow(10.0, decimals);
  return Format("%.*f %s", decimals, std::floor(value * scale) / scale, kUnits[unit]);
}

std::string FormatModified(int64_t mtimeNs) {
  time_t seconds = static_cast<time_t>(mtimeNs / 1000000000);
  struct tm local {};
  if (!localtime_r(&seconds, &local)) return {};
  char text[64];
  size_t n = strftime(text, sizeof text, "%x %H:%M", &local);
  return std::string(text, n);
}

std::string FormatPermissions(uint32_t mode) {
  std::string s = S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : S_ISCHR(mode) ? "c" : S_ISBLK(mode) ? "b"
                  : S_ISFIFO(mode) ? "p" : S_ISSOCK(mode) ? "s" : "-";
  const char* rwx = "rwxrwxrwx";
  // Bit 0400 is the owner's read permission and each shift moves one place right, so bit i lands
  // at s[i + 1], after the type letter.
  for (int i = 0; i < 9; ++i) s += (mode & (0400u >> i)) ? rwx[i] : '-';
  // Set-id and sticky bits share the execute places 3, 6 and 9, so this runs after the loop has
  // filled them. Mode 04755 of a plain file gives -rwsr-xr-x, 04644 gives -rwSr--r--.
  auto special = [&](size_t at, uint32_t bit, char set, char setNoExec) {
    if (mode & bit) s[at] = s[at] == '-' ? setNoExec : set;
  };
  special(3, S_ISUID, 's', 'S');
  special(6, S_ISGID, 's', 'S');
  special(9, S_ISVTX, 't', 'T');
  return s;
}
