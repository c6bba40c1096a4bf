/*
 * Writes and reads the packed bytes that stand for an item. The Make functions gather the values,
 * from the disk where needed, and MakeItem lays them out; Parse checks the layout and returns a
 * view into the same bytes. ReadItem takes the first item of a list that is already well formed,
 * while IsValidIdList walks a whole buffer within its given size.
 */
#include "platform/shell/itemrecord.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/shell/idlist.h"

namespace {

// Copies through memcpy because items follow each other without padding, so a field may lie at an
// unaligned address.
template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void Store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

bool IsKnownKind(uint8_t k) {
  switch (static_cast<ItemKind>(k)) {
    case ItemKind::Home:
    case ItemKind::Computer:
    case ItemKind::Volume:
    case ItemKind::Directory:
    case ItemKind::File:
    case ItemKind::Other: return true;
  }
  return false;
}

// Entry names must be a single path part, so that joining one to a folder path stays directly
// inside that folder.
bool IsValidName(ItemKind kind, std::string_view name) {
  switch (kind) {
    case ItemKind::Home:
    case ItemKind::Computer: return name.empty();
    case ItemKind::Volume: return !name.empty() && name.front() == '/';
    default: return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
  }
}

// The item at p with `available` bytes readable from p, or nullopt.
std::optional<ItemView> Parse(const uint8_t* p, size_t available) {
  if (available < 2) return std::nullopt;
  uint16_t cb = Load<uint16_t>(p);
  // The smallest item is 25 bytes, the header and the NUL of an empty name. The size is checked
  // before the kind byte at offset 2 is read.
  if (cb < kItemHeaderSize + 1 || cb > available || !IsKnownKind(p[2])) return std::nullopt;
  const char* name = reinterpret_cast<const char*>(p + kItemHeaderSize);
  size_t nameLength = cb - kItemHeaderSize - 1;
  // The one NUL must be the last byte: "a.txt" takes 24 + 5 + 1 = 30 bytes, with the NUL at offset
  // 29. Code that reads the name as a C string then sees the same name as the view.
  if (name[nameLength] != '\0' || std::memchr(name, '\0', nameLength)) return std::nullopt;
  ItemView v{static_cast<ItemKind>(p[2]), p[3], Load<uint32_t>(p + 4), Load<uint64_t>(p + 8),
             Load<int64_t>(p + 16), std::string_view(name, nameLength)};
  if (!IsValidName(v.kind, v.name)) return std::nullopt;
  return v;
}

int64_t Nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

std::optional<ItemView> ReadItem(PCIDL pidl) {
  uint16_t cb = ILFirstSize(pidl);
  if (cb == 0) return std::nullopt;
  return Parse(reinterpret_cast<const uint8_t*>(pidl), cb);
}

bool IsValidIdList(const void* data, size_t size) {
  if (!data) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t offset = 0;
  for (;;) {
    // offset stays within size because Parse refuses an item longer than what is left, so the
    // subtraction cannot wrap. A list that ends without its two zero bytes fails here.
    if (size - offset < 2) return false;
    uint16_t cb = Load<uint16_t>(p + offset);
    if (cb == 0) return true;
    if (!Parse(p + offset, size - offset)) return false;
    offset += cb;
  }
}

ItemBytes MakeItem(ItemKind kind, uint8_t flags, uint32_t mode, uint64_t size, int64_t mtimeNs,
                   std::string_view name) {
  size_t cb = kItemHeaderSize + name.size() + 1;
  // The size field has 16 bits, so a name may have up to 65,510 bytes; a longer one gives an empty
  // result that callers must check.
  if (cb > UINT16_MAX) return {};
  ItemBytes item(cb, 0);
  Store<uint16_t>(item.data(), static_cast<uint16_t>(cb));
  item[2] = static_cast<uint8_t>(kind);
  item[3] = flags;
  Store<uint32_t>(item.data() + 4, mode);
  Store<uint64_t>(item.data() + 8, size);
  Store<int64_t>(item.data() + 16, mtimeNs);
  if (!name.empty()) std::memcpy(item.data() + kItemHeaderSize, name.data(), name.size());
  return item;
}

ItemBytes MakeVirtualItem(ItemKind kind) { return MakeItem(kind, 0, 0, 0, 0, {}); }

ItemBytes MakeVolumeItem(const std::string& root) {
  struct stat st {};
  // If the mount point cannot be asked, the volume still gets an item, with the mode of an
  // ordinary directory.
  uint32_t mode = stat(root.c_str(), &st) == 0 ? st.st_mode : (S_IFDIR | 0755);
  return MakeItem(ItemKind::Volume, 0, mode, 0, 0, root);
}

// Reads the entry with lstat and, for a link, again with stat. A link that resolves takes mode,
// size, time and kind from its target; a dangling one keeps its own values and counts as a file.
std::optional<ItemBytes> MakeFileSystemItem(const std::string& folderPath, std::string_view name) {
  std::string path = JoinPath(folderPath, name);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  uint8_t flags = (!name.empty() && name.front() == '.') ? ITEM_HIDDEN : 0;
  if (S_ISLNK(st.st_mode)) {
    flags |= ITEM_SYMLINK;
    struct stat target {};
    if (stat(path.c_str(), &target) == 0) {
      st = target;
      if (S_ISDIR(st.st_mode)) flags |= ITEM_LINK_TO_DIR;
    } else {
      flags |= ITEM_DANGLING;
    }
  }
  ItemKind kind = S_ISDIR(st.st_mode) ? ItemKind::Directory
                  : (S_ISREG(st.st_mode) || (flags & ITEM_DANGLING)) ? ItemKind::File
                                                                    : ItemKind::Other;
  uint64_t size = kind == ItemKind::Directory ? 0 : static_cast<uint64_t>(st.st_size);
  ItemBytes item = MakeItem(kind, flags, st.st_mode, size, Nanoseconds(st.st_mtim), name);
  // MakeItem does not set errno, so the promised error is set here.
  if (item.empty()) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  return item;
}

PIDL ItemToPidl(const ItemBytes& item) { return ILFromBytes(item.data(), item.size()); }

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}
