/*
 * Moves an item into a trash folder chosen by the device the item lies on, and records where it
 * came from. MoveToTrash normalizes the path, gets a trash from PlaceFor, refuses items that hold
 * the trash or lie in it, then writes the info record and only after that moves the item. PlaceFor
 * takes the trash under the data home when that shares the item's device, and otherwise climbs to
 * the top of the item's file system. TrashFolderFor makes the same choice without moving anything,
 * but creates the folders just the same.
 */
#include "platform/shell/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>

#include "platform/core/fileuri.h"
#include "platform/core/paths.h"
#include "platform/core/xdgdirs.h"
#include "platform/shell/renamenoreplace.h"
#include "platform/shell/shellplaces.h"
#include "platform/shell/volumes.h"

namespace {

// Room for ".trashinfo" and a number within a name's limit.
constexpr size_t kLongestTrashName = NAME_MAX - 20;

// lstat does not follow links, so a symbolic link fails the directory test even when it points to
// a folder of ours.
bool IsOwnPrivateFolder(const std::string& Path) {
  struct stat st {};
  return lstat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// Makes the folder when missing; true when it is a folder of ours, no link.
bool EnsureOwnFolder(const std::string& Path) {
  // An entry that exists is no failure yet; the check below decides whether it can be used. mkdir
  // makes one level only, which is why EnsureTrashLayout creates the trash before files and info.
  if (mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsOwnPrivateFolder(Path);
}

bool EnsureTrashLayout(const std::string& Trash) {
  return EnsureOwnFolder(Trash) && EnsureOwnFolder(Trash + "/files") && EnsureOwnFolder(Trash + "/info");
}

// The mount point of the file system that holds Path's folder.
std::string TopDirOf(const std::string& Folder, dev_t Device) {
  std::string top = Folder;
  // Climbs while the parent is still on Device: from /mnt/usb/docs, with /mnt on another device,
  // it reaches /mnt/usb and stops.
  while (top != "/") {
    const std::string up = ExtractFileDir(top);
    struct stat st {};
    if (stat(up.c_str(), &st) != 0 || st.st_dev != Device) break;
    top = up;
  }
  return top;
}

// Falls back to .Trash-uid also when the shared .Trash passes its checks but the user's layout
// inside it cannot be made. Empty when both fail.
std::string VolumeTrash(const std::string& TopDir) {
  const std::string uid = std::to_string(geteuid());
  const std::string base = TopDir == "/" ? std::string() : TopDir;
  struct stat st {};
  const std::string shared = base + "/.Trash";
  if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
      EnsureTrashLayout(shared + "/" + uid))
    return shared + "/" + uid;
  const std::string own = base + "/.Trash-" + uid;
  return EnsureTrashLayout(own) ? own : std::string();
}

struct TTrashPlace {
  std::string folder;  // the trash
  std::string topDir;  // where relative paths start; empty for absolute ones
};

std::optional<TTrashPlace> PlaceFor(const std::string& Path) {
  struct stat item {};
  // lstat places a symbolic link by the device the link itself is on, not by that of its target.
  if (lstat(Path.c_str(), &item) != 0) return std::nullopt;
  const std::string data = XdgDataHome();
  if (ForcePrivateDirectories(data)) {
    struct stat home {};
    if (stat(data.c_str(), &home) == 0 && home.st_dev == item.st_dev) {
      const std::string trash = data + "/Trash";
      if (EnsureTrashLayout(trash)) return TTrashPlace{trash, {}};
      // Once the data home shares the item's device, a failure here ends the search; no volume
      // trash is tried.
      return std::nullopt;
    }
  }
  const std::string top = TopDirOf(ExtractFileDir(Path), item.st_dev);
  std::string trash = VolumeTrash(top);
  if (trash.empty()) return std::nullopt;
  return TTrashPlace{trash, top};
}

std::string DeletionDate() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The name cut to fit, at a character's start.
std::string TrashName(const std::string& Name) {
  if (Name.size() <= kLongestTrashName) return Name;
  size_t end = kLongestTrashName;
  while (end > 0 && (static_cast<unsigned char>(Name[end]) & 0xC0) == 0x80) --end;
  return Name.substr(0, end);
}

bool WriteAll(int Fd, const std::string& Text) {
  size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = write(Fd, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string RealPathJoinable(const std::string& Path) {
  // A path that cannot be resolved is used as given. The root becomes empty, so that appending "/"
  // and a name gives "/name".
  char* resolved = realpath(Path.c_str(), nullptr);
  std::string real = resolved ? resolved : Path;
  free(resolved);
  return real == "/" ? std::string() : real;
}

}  // namespace

std::string TrashFolderFor(const std::string& Path) {
  auto place = PlaceFor(Path);
  return place ? place->folder : std::string();
}

int MoveToTrash(const std::string& Given) {
  const std::string path = NormalizePath(Given);
  if (path.empty() || path == "/") return EINVAL;
  auto place = PlaceFor(path);
  if (!place) return errno == ENOENT ? ENOENT : ENOTSUP;
  // The trash cannot go into itself, nor into a folder it holds; what lies
  // in the trash already can only be deleted for good.
  const std::string trashReal = RealPathJoinable(place->folder), itemReal = RealPathJoinable(ExtractFileDir(path)) + "/" + ExtractFileName(path);
  if (PathIsBelow(trashReal, itemReal)) return EINVAL;
  if (PathIsBelow(itemReal, trashReal)) return ENOTSUP;

  std::string recorded = path;
  if (!place->topDir.empty() && place->topDir != "/") recorded = path.substr(place->topDir.size() + 1);
  else if (place->topDir == "/") recorded = path.substr(1);
  const std::string info = "[Trash Info]\nPath=" + PercentEncodedPath(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";

  const std::string name = TrashName(ExtractFileName(path));
  const std::string ext = ExtractFileExt(name);
  const std::string stem = name.substr(0, name.size() - ext.size());
  for (int n = 1; n < 10000; ++n) {
    // The number goes before the extension: a.txt, then a.2.txt, a.3.txt. When the extension is
    // the whole name, the number goes at the end.
    const std::string candidate = n == 1 ? name : (stem.empty() ? name + "." + std::to_string(n) : stem + "." + std::to_string(n) + ext);
    const std::string infoPath = place->folder + "/info/" + candidate + ".trashinfo";
    // O_EXCL makes creating the record the claim on the name: if two processes try the same
    // candidate, one gets EEXIST and goes on to the next number.
    const int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const bool written = WriteAll(fd, info);
    const bool closed = close(fd) == 0;
    int error = written && closed ? 0 : EIO;
    if (!error) error = RenameNoReplace(path, place->folder + "/files/" + candidate);
    if (error == EEXIST) {
      // A file left without its record; another name.
      unlink(infoPath.c_str());
      continue;
    }
    // The move failed, so the record written ahead of it must not stay behind.
    if (error) unlink(infoPath.c_str());
    return error;
  }
  return EEXIST;
}
