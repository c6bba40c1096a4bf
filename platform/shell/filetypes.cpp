#include "platform/shell/filetypes.h"

#include <sys/stat.h>

#include <QMimeDatabase>
#include <QMimeType>

#include <map>
#include <mutex>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/shell/shelltypes.h"
#include "platform/shell/systemimagelist.h"
#include "platform/shell/volumes.h"

namespace {

struct FileType {
  std::string typeName;
  int iconIndex;
};

// The MIME type of a name, or of a special file by its mode.
QMimeType MimeTypeOf(std::string_view name, uint32_t mode) {
  QMimeDatabase db;
  if (S_ISFIFO(mode)) return db.mimeTypeForName("inode/fifo");
  if (S_ISSOCK(mode)) return db.mimeTypeForName("inode/socket");
  if (S_ISCHR(mode)) return db.mimeTypeForName("inode/chardevice");
  if (S_ISBLK(mode)) return db.mimeTypeForName("inode/blockdevice");
  // Only for matching the name's pattern; a byte that is not UTF-8 cannot be
  // part of any pattern.
  return db.mimeTypeForFile(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                            QMimeDatabase::MatchExtension);
}

std::string Extension(std::string_view name) {
  // A dot file's name is no extension, nor is a trailing dot.
  const std::string ext = ExtractFileExt(std::string(name));
  if (ext.size() <= 1 || ext.size() == name.size()) return {};
  return ext.substr(1);
}

FileType LookUp(std::string_view name, uint32_t mode) {
  QMimeType mime = MimeTypeOf(name, mode);
  std::string typeName;
  if (!mime.isValid() || mime.isDefault()) {
    std::string ext = Extension(name);
    typeName = ext.empty() ? "File" : UpperCase(ext) + " File";
  } else {
    typeName = mime.comment().toStdString();
  }
  int icon = mime.isValid() && !mime.isDefault()
                 ? SystemIconIndexForType(mime.iconName().toStdString(), mime.genericIconName().toStdString())
                 : SII_DOCUMENT;
  return {typeName, icon};
}

// Names are looked up once per pattern-relevant tail: from the first dot on,
// lower-cased ("photo.JPG" and "x.jpg" share ".jpg"); names without a dot by
// the whole name.
FileType CachedFileType(std::string_view name, uint32_t mode) {
  static std::mutex mutex;
  static std::map<std::string, FileType> cache;
  std::string key;
  if (S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode)) {
    key = "\x01" + std::to_string(mode & S_IFMT);
  } else {
    size_t dot = name.find('.', 1);
    key = dot == std::string_view::npos ? "\x02" + std::string(name) : LowerCase(std::string(name.substr(dot)));
  }
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  FileType type = LookUp(name, mode);
  std::lock_guard lock(mutex);
  if (cache.size() > 4096) cache.clear();
  return cache.emplace(key, type).first->second;
}

}  // namespace

std::string DriveTypeName(int driveType) {
  switch (driveType) {
    case DRIVE_REMOVABLE: return "Removable Disk";
    case DRIVE_REMOTE: return "Network Drive";
    case DRIVE_CDROM: return "CD Drive";
    case DRIVE_RAMDISK: return "RAM Disk";
    default: return "Local Disk";
  }
}

std::string ItemTypeName(const ItemView& item) {
  switch (item.kind) {
    case ItemKind::Home:
    case ItemKind::Directory: return "File folder";
    case ItemKind::Computer: return "System Folder";
    case ItemKind::Volume: return DriveTypeName(GetDriveType(std::string(item.name)));
    default: return CachedFileType(item.name, item.mode).typeName;
  }
}

int ItemIconIndex(const ItemView& item, bool open) {
  switch (item.kind) {
    case ItemKind::Home: return SII_HOME;
    case ItemKind::Computer: return SII_COMPUTER;
    case ItemKind::Directory: return open ? SII_FOLDER_OPEN : SII_FOLDER;
    case ItemKind::Volume:
      switch (GetDriveType(std::string(item.name))) {
        case DRIVE_REMOVABLE: return SII_REMOVABLE;
        case DRIVE_REMOTE: return SII_NETWORK_DRIVE;
        case DRIVE_CDROM: return SII_CDROM;
        default: return SII_DRIVE;
      }
    default: return CachedFileType(item.name, item.mode).iconIndex;
  }
}
