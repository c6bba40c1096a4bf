/*
 * Turns the kernel's mount table into the list of volumes and answers questions about paths from
 * it. LogicalVolumes reads the table on first use, has ParseMountTable split, filter and classify
 * its lines, drops local roots that are not reachable folders, and caches the result. VolumeOfPath
 * and GetDriveType work on copies of that cached list, so a mount made later stays unseen until
 * InvalidateVolumes clears it. The list starts with "/" in every case, and VolumeOfPath relies on
 * this.
 */
#include "platform/shell/volumes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/core/paths.h"
#include "platform/shell/shelltypes.h"

namespace {

// rfind with position 0 tests the start only and does not search the rest of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The mount table escapes blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 4 <= field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4, [](char c) { return c >= '0' && c <= '7'; })) {
      // Three octal digits make one byte: \040 gives 0, 4 and 0, thus 4 * 8 = 32, a blank. The
      // loop's own increment skips the fourth character.
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct MountLine {
  std::string device, root, fsType;
};

// A line of /proc/self/mounts ("device path type options 0 0") or of
// /proc/self/mountinfo ("id parent dev root path options ... - type device ...").
std::optional<MountLine> ParseLine(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  if (fields.size() < 3) return std::nullopt;
  auto dash = std::find(fields.begin(), fields.end(), "-");
  // Two leading numbers and a "-" with at least two fields after it mark the mountinfo format. The
  // dash has to be searched for, because the number of optional fields before it varies: in "22 1
  // 8:1 / / rw shared:1 - ext4 /dev/sda1 rw" the type and the device follow it directly.
  if (IsNumber(fields[0]) && IsNumber(fields[1]) && fields.size() >= 5 && dash != fields.end() &&
      fields.end() - dash >= 3) {
    // A bind mount of a part of a file system is not a volume of its own.
    if (fields[3] != "/") return std::nullopt;
    return MountLine{Unescape(dash[2]), Unescape(fields[4]), dash[1]};
  }
  return MountLine{Unescape(fields[0]), Unescape(fields[1]), fields[2]};
}

// Matches the whole type name. ParseMountTable handles "/" before asking, so a root on overlay or
// squashfs is still listed.
bool IsPseudoFileSystem(const std::string& type) {
  static const char* const kPseudo[] = {
      "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "bpf", "debugfs",
      "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs", "binfmt_misc", "efivarfs",
      "rpc_pipefs", "nsfs", "selinuxfs", "nfsd", "squashfs", "overlay", "fuse.gvfsd-fuse", "fuse.portal",
  };
  return std::find_if(std::begin(kPseudo), std::end(kPseudo), [&](const char* t) { return type == t; }) !=
         std::end(kPseudo);
}

// Mounts the system makes for itself, not volumes a user keeps files on.
bool IsSystemMount(const std::string& root) {
  for (const char* dir : {"/proc", "/sys", "/dev", "/snap", "/var/lib/docker"})
    if (PathIsBelow(root, dir)) return true;
  // Removable media are commonly mounted under /run/media, so that branch is kept while the rest
  // of /run is left out.
  return PathIsBelow(root, "/run") && !PathIsBelow(root, "/run/media");
}

bool IsRemote(const std::string& type) {
  static const char* const kRemote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "glusterfs",
                                        "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2", "afs", "fuse.rclone"};
  return std::find_if(std::begin(kRemote), std::end(kRemote), [&](const char* t) { return type == t; }) !=
         std::end(kRemote);
}

// The kernel's removable flag of a block device (of the disk for a partition).
bool IsRemovableDevice(const std::string& device) {
  if (!StartsWith(device, "/dev/")) return false;
  char resolved[PATH_MAX];
  if (!realpath(device.c_str(), resolved)) return false;
  // Copied out of the buffer, since the next realpath overwrites it.
  std::string name = resolved;
  name = ExtractFileName(name);
  std::string sysPath = "/sys/class/block/" + name;
  if (!realpath(sysPath.c_str(), resolved)) return false;
  std::string dir = resolved;
  // A partition's sysfs folder lies inside that of its disk and has no removable file of its own:
  // for sdb1 the first open fails and the second, one level up in sdb, succeeds.
  for (int level = 0; level < 2; ++level) {
    int fd = open((dir + "/removable").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char c = '0';
      bool removable = read(fd, &c, 1) == 1 && c == '1';
      close(fd);
      return removable;
    }
    dir = ExtractFileDir(dir);
  }
  return false;
}

// The order decides: a disc mounted under /media is a CD-ROM and not merely removable, and sysfs
// is read only when neither type nor path has settled the answer.
int DriveTypeOf(const MountLine& m) {
  if (m.fsType == "iso9660" || m.fsType == "udf") return DRIVE_CDROM;
  if (IsRemote(m.fsType)) return DRIVE_REMOTE;
  if (m.fsType == "tmpfs" || m.fsType == "ramfs") return DRIVE_RAMDISK;
  if (PathIsBelow(m.root, "/media") || PathIsBelow(m.root, "/run/media") || IsRemovableDevice(m.device))
    return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

std::string ReadWholeFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // An unreadable table gives empty text, from which ParseMountTable still makes the "/" entry.
  if (fd < 0) return {};
  std::string text;
  char buf[8192];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Guards cache, which is empty until the first LogicalVolumes and again after InvalidateVolumes.
std::mutex cacheMutex;
std::optional<std::vector<Volume>> cache;

}  // namespace

bool PathIsBelow(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path.front() == '/';
  // The slash check keeps /mnt/xy from counting as below /mnt/x. Other than "/", root must come
  // without a trailing slash, or paths below it do not match.
  return StartsWith(path, root.c_str()) && (path.size() == root.size() || path[root.size()] == '/');
}

std::vector<Volume> ParseMountTable(const std::string& text) {
  std::vector<Volume> volumes{{"/", "rootfs", "", DRIVE_FIXED}};
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    auto m = ParseLine(line);
    if (!m || m->root.empty() || m->root.front() != '/') continue;
    if (m->root == "/") {
      volumes.front() = {"/", m->fsType, m->device, DRIVE_FIXED};
      continue;
    }
    // Runs before the filter below, so that a pseudo file system mounted over a volume also
    // removes that volume. The search starts after the first entry, which stays "/".
    volumes.erase(std::remove_if(volumes.begin() + 1, volumes.end(), [&](const Volume& v) { return v.root == m->root; }),
                  volumes.end());
    if (IsPseudoFileSystem(m->fsType) || IsSystemMount(m->root)) continue;
    volumes.push_back({m->root, m->fsType, m->device, DriveTypeOf(*m)});
  }
  return volumes;
}

std::string MountTablePath() {
  const char* overridePath = getenv("LUMORA_MOUNTINFO");
  // A variable that is set but empty counts as not set.
  return overridePath && *overridePath ? overridePath : "/proc/self/mounts";
}

std::vector<Volume> LogicalVolumes() {
  // Held while the table is read and the roots are checked, so other callers wait for the first
  // list instead of building their own.
  std::lock_guard lock(cacheMutex);
  if (!cache) {
    std::vector<Volume> volumes = ParseMountTable(ReadWholeFile(MountTablePath()));
    // A remote mount is not asked, so that a server that is gone cannot block us.
    std::erase_if(volumes, [](const Volume& v) {
      struct stat st {};
      return v.root != "/" && v.driveType != DRIVE_REMOTE && (stat(v.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode));
    });
    cache = std::move(volumes);
  }
  return *cache;
}

Volume VolumeOfPath(const std::string& path) {
  std::vector<Volume> volumes = LogicalVolumes();
  const Volume* best = &volumes.front();
  for (const Volume& v : volumes)
    if (PathIsBelow(path, v.root) && v.root.size() > best->root.size()) best = &v;
  return *best;
}

int GetDriveType(const std::string& root) {
  // Compares whole roots, so a folder inside a volume or a root with a trailing slash is not
  // found.
  for (const Volume& v : LogicalVolumes())
    if (v.root == root) return v.driveType;
  return DRIVE_NO_ROOT_DIR;
}

void InvalidateVolumes() {
  std::lock_guard lock(cacheMutex);
  cache.reset();
}
