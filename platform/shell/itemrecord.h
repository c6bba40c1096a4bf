#pragma once
// The bytes of one item of this namespace (little-endian):
//   0  2  size of the item, these two bytes included
//   2  1  kind
//   3  1  flags
//   4  4  mode (st_mode; of the target for a symbolic link that resolves)
//   8  8  size in bytes (0 for folders)
//  16  8  modification time in nanoseconds
//  24  n+1 name and a NUL: the name on disk; a volume's absolute mount path;
//         empty for Home and Computer
// Size and time make a refresh see a changed file; comparisons ignore them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/shelltypes.h"

enum class ItemKind : uint8_t {
  Home = 0x01, Computer = 0x02, Volume = 0x10, Directory = 0x30, File = 0x31, Other = 0x32,
};
enum : uint8_t { ITEM_HIDDEN = 0x1, ITEM_SYMLINK = 0x2, ITEM_LINK_TO_DIR = 0x4, ITEM_DANGLING = 0x8 };

inline constexpr size_t kItemHeaderSize = 24;

// One item read from its bytes; the name points into them.
struct ItemView {
  ItemKind kind;
  uint8_t flags;
  uint32_t mode;
  uint64_t size;
  int64_t mtimeNs;
  std::string_view name;

  bool IsFileSystemEntry() const { return kind >= ItemKind::Directory; }
  // Folders: Home, Computer, volumes, directories and links to directories.
  bool IsFolder() const { return kind != ItemKind::File && kind != ItemKind::Other; }
  bool IsHidden() const { return flags & ITEM_HIDDEN; }
  bool IsSymlink() const { return flags & ITEM_SYMLINK; }
};

// The first item of a list; nullopt at the terminator or when its bytes are
// not an item of this namespace.
std::optional<ItemView> ReadItem(PCIDL pidl);

// True when the first `size` bytes hold a whole list of well-formed items
// ending on its terminator: what lists from outside (streams, drags, the
// clipboard) must pass before they are used.
bool IsValidIdList(const void* data, size_t size);

using ItemBytes = std::vector<uint8_t>;
ItemBytes MakeItem(ItemKind kind, uint8_t flags, uint32_t mode, uint64_t size, int64_t mtimeNs,
                   std::string_view name);
ItemBytes MakeVirtualItem(ItemKind kind);
// The item of a volume mounted at root.
ItemBytes MakeVolumeItem(const std::string& root);
// The item of the entry `name` of the folder at `folderPath`, from the disk;
// nullopt with errno set when it is not there.
std::optional<ItemBytes> MakeFileSystemItem(const std::string& folderPath, std::string_view name);
// A list of one item, from the shell's allocator.
PIDL ItemToPidl(const ItemBytes& item);

// Joins a folder path and a name with one separator.
std::string JoinPath(const std::string& folder, std::string_view name);
