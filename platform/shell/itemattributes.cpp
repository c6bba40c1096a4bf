/*
 * Works out an item's SFGAO_ bits in two steps: bits that follow from the item's bytes and path
 * are set at once, and bits that need the disk are worked out when the mask asks for them.
 * ItemAttributes drives this, with FolderHasSubfolder and the local helpers doing the disk work.
 * An empty path marks a virtual item and skips the access checks, while a remote volume gets
 * optimistic answers in their place. The closing mask drops the cheap bits nobody asked for.
 */
#include "platform/shell/itemattributes.h"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/core/paths.h"
#include "platform/shell/shelltypes.h"
#include "platform/shell/volumes.h"

namespace {

constexpr uint32_t kMoveBits = SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANRENAME;

// Whether a directory's link count tells how many subdirectories it has. An unlisted file system
// or a failed statfs answers no, which sends FolderHasSubfolder to the slower scan.
bool CountsDirectoryLinks(const std::string& path) {
  struct statfs fs {};
  if (statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
  }
}

// Renaming, moving and deleting an entry needs a writable parent; in a
// sticky parent the entry or the parent must also be the caller's own.
bool ParentAllowsChange(const std::string& path) {
  std::string parent = ExtractFileDir(path);
  // Changing a directory's entries takes search permission as well as write permission.
  if (access(parent.c_str(), W_OK | X_OK) != 0) return false;
  struct stat ps {}, st {};
  // lstat, because the sticky rule looks at the owner of a link itself, not of its target.
  if (stat(parent.c_str(), &ps) != 0 || lstat(path.c_str(), &st) != 0) return false;
  if (!(ps.st_mode & S_ISVTX)) return true;
  uid_t me = geteuid();
  return me == 0 || st.st_uid == me || ps.st_uid == me;
}

bool IsOnRemovableVolume(const std::string& path) {
  int type = VolumeOfPath(path).driveType;
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}

bool IsRemoteVolume(const ItemView& item, const std::string& path) {
  return !path.empty() && VolumeOfPath(item.kind == ItemKind::Volume ? std::string(item.name) : path).driveType ==
                              DRIVE_REMOTE;
}

}  // namespace

bool FolderHasSubfolder(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A directory has two links, its name and its own ".", plus one for the ".." of each
  // subdirectory: three subdirectories give 5, none gives 2.
  if (CountsDirectoryLinks(path)) return st.st_nlink > 2;
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  bool found = false;
  for (int n = 0; !found && n < 4096; ++n) {
    const dirent* e = readdir(dir);
    if (!e) break;
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // The type from readdir saves a stat. A link may lead to a folder, and some file systems
    // report no type, so those two cases are resolved with stat, which follows links; a broken
    // link counts as no folder.
    if (e->d_type == DT_DIR) {
      found = true;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat child {};
      found = stat((path + "/" + name).c_str(), &child) == 0 && S_ISDIR(child.st_mode);
    }
  }
  closedir(dir);
  return found;
}

uint32_t ItemAttributes(const ItemView& item, const std::string& path, uint32_t mask) {
  uint32_t a = 0;
  bool hasPath = !path.empty();
  bool folder = item.IsFolder();
  if (folder) a |= SFGAO_FOLDER;
  if (item.kind != ItemKind::File && item.kind != ItemKind::Other) a |= SFGAO_FILESYSANCESTOR;
  if (hasPath) a |= SFGAO_FILESYSTEM | SFGAO_CANLINK | SFGAO_HASPROPSHEET;
  if (item.IsSymlink()) a |= SFGAO_LINK;
  if (item.IsHidden()) a |= SFGAO_GHOSTED;

  // A remote volume is never asked, so that a server that is gone cannot block us.
  bool remote = (mask & (SFGAO_HASSUBFOLDER | SFGAO_READONLY | SFGAO_DROPTARGET | SFGAO_CANCOPY | kMoveBits)) &&
                IsRemoteVolume(item, path);
  // Computer and folders on remote volumes claim subfolders without a look, so the disk is read
  // for local folders alone.
  if ((mask & SFGAO_HASSUBFOLDER) && folder)
    if (item.kind == ItemKind::Computer || remote || FolderHasSubfolder(path)) a |= SFGAO_HASSUBFOLDER;
  if (hasPath && !remote) {
    if ((mask & SFGAO_CANCOPY) && access(path.c_str(), R_OK) == 0) a |= SFGAO_CANCOPY;
    // Also false when neither bit was asked for, so both uses below test their own mask bit first.
    bool writable = (mask & (SFGAO_READONLY | SFGAO_DROPTARGET)) && access(path.c_str(), W_OK) == 0;
    if ((mask & SFGAO_READONLY) && !writable) a |= SFGAO_READONLY;
    if ((mask & SFGAO_DROPTARGET) && folder && writable) a |= SFGAO_DROPTARGET;
    if ((mask & kMoveBits) && item.IsFileSystemEntry() && ParentAllowsChange(path)) a |= kMoveBits;
  } else if (remote) {
    a |= SFGAO_CANCOPY | (folder ? SFGAO_DROPTARGET : 0u) | (item.IsFileSystemEntry() ? kMoveBits : 0u);
  }
  if ((mask & SFGAO_REMOVABLE) && hasPath && IsOnRemovableVolume(path)) a |= SFGAO_REMOVABLE;
  return a & mask;
}
