/*
 * Orders two items of a folder by a chain of tests, each used when the one before it ties.
 * CompareItems ranks the kinds first and then hands volumes and entries to their own comparison,
 * and both of those end in CompareNames. That last step compares exact bytes, so a tie on a column
 * still gives a stable order.
 */
#include "platform/shell/itemorder.h"

#include <sys/statvfs.h>

#include <string>

#include "platform/core/sysutils.h"
#include "platform/shell/filetypes.h"
#include "platform/shell/itemnames.h"
#include "platform/shell/volumes.h"

namespace {

// Comparing instead of subtracting keeps 64-bit sizes and times from overflowing or being cut to
// int.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int Rank(const ItemView& item) {
  switch (item.kind) {
    case ItemKind::Home: return 0;
    case ItemKind::Computer: return 1;
    case ItemKind::Volume: return 2;
    default: return 3;
  }
}

// Takes unsigned bytes, so the bytes of non-ASCII characters sort after ASCII and pass through
// unchanged.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Total (free false) or free bytes of a volume; 0 when it cannot be asked.
uint64_t VolumeBytes(std::string_view root, bool free) {
  struct statvfs vfs {};
  if (statvfs(std::string(root).c_str(), &vfs) != 0) return 0;
  // The block counts are in units of f_frsize; f_bavail leaves out blocks reserved for the
  // superuser.
  return static_cast<uint64_t>(free ? vfs.f_bavail : vfs.f_blocks) * vfs.f_frsize;
}

int CompareVolumes(const ItemView& a, const ItemView& b, int column) {
  // The arguments are swapped so that true sorts first: with a as "/", Sign(false, true) is -1.
  // This comes before the column, so "/" leads whichever column is chosen.
  int r = Sign(b.name == "/", a.name == "/");
  if (r == 0 && column == 1)
    r = CompareText(DriveTypeName(GetDriveType(std::string(a.name))), DriveTypeName(GetDriveType(std::string(b.name))));
  if (r == 0 && (column == 2 || column == 3))
    r = Sign(VolumeBytes(a.name, column == 3), VolumeBytes(b.name, column == 3));
  if (r == 0) r = CompareNames(VolumeDisplayName(std::string(a.name)), VolumeDisplayName(std::string(b.name)));
  return r != 0 ? r : CompareNames(a.name, b.name);
}

int CompareEntries(const ItemView& a, const ItemView& b, int column) {
  int r = Sign(b.IsFolder(), a.IsFolder());
  if (r == 0) {
    switch (column) {
      case 1: r = Sign(a.size, b.size); break;
      case 2: r = CompareText(ItemTypeName(a), ItemTypeName(b)); break;
      case 3: r = Sign(a.mtimeNs, b.mtimeNs); break;
      // Masks off the file type bits, leaving the permission, set-id and sticky bits.
      case 4: r = Sign(a.mode & 07777u, b.mode & 07777u); break;
      default: break;
    }
  }
  return r != 0 ? (r < 0 ? -1 : 1) : CompareNames(a.name, b.name);
}

}  // namespace

// "readme" and "README" tie when folded, and the byte comparison then puts "README" first. A name
// that is the beginning of another sorts before it.
int CompareNames(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i])), y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareItems(const ItemView& a, const ItemView& b, int column) {
  int r = Sign(Rank(a), Rank(b));
  if (r != 0 || a.kind == ItemKind::Home || a.kind == ItemKind::Computer) return r;
  int order = a.kind == ItemKind::Volume ? CompareVolumes(a, b, column) : CompareEntries(a, b, column);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

