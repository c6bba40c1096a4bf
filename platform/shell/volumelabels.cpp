/*
 * Reads and sets the label of the volume that holds a path, and measures its space. Both label
 * functions first map the path to a mount table entry with VolumeOfPath and go on only if its
 * source is an absolute path. Reading tries udev's links first and runs blkid only when they give
 * nothing; setting picks a tool by file system type. VolumeSpace asks statvfs directly and does
 * not use the mount table.
 */
#include "platform/shell/volumelabels.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/childprocess.h"
#include "platform/shell/volumes.h"

namespace {

constexpr int kToolTimeoutMs = 10000;

// Tools of the system administrator's folders are not on every user's PATH.
std::string SystemTool(const std::string& Name) {
  for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    const std::string path = folder + Name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  // Not found in these folders: the bare name is left for RunProgram.
  return Name;
}

// udev writes unsafe bytes of a label as \xHH.
std::string DecodeLabelName(const std::string& Name) {
  std::string out;
  for (size_t i = 0; i < Name.size(); ++i) {
    // Needs all four characters of the escape, and the end check below needs both hex digits:
    // My\x20Disk becomes "My Disk", while a cut-off \x2 is copied as it stands.
    if (Name.compare(i, 2, "\\x") == 0 && i + 4 <= Name.size()) {
      char* end = nullptr;
      const std::string hex = Name.substr(i + 2, 2);
      const long value = std::strtol(hex.c_str(), &end, 16);
      if (end == hex.c_str() + 2) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += Name[i];
  }
  return out;
}

std::string LabelByUdev(const std::string& Device) {
  char* resolved = realpath(Device.c_str(), nullptr);
  if (!resolved) return {};
  const std::string device = resolved;
  free(resolved);
  std::string label;
  if (DIR* dir = opendir("/dev/disk/by-label")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      char* target = realpath((std::string("/dev/disk/by-label/") + e->d_name).c_str(), nullptr);
      if (!target) continue;
      // Both sides are fully resolved, so a mount source that is itself a link, such as one under
      // /dev/mapper, still matches.
      if (device == target) label = DecodeLabelName(e->d_name);
      free(target);
      if (!label.empty()) break;
    }
    closedir(dir);
  }
  return label;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

std::string VolumeLabel(const std::string& Path) {
  const Volume v = VolumeOfPath(Path);
  // Sources such as "tmpfs" or "server:/export" name no device file that could be probed.
  if (v.device.empty() || v.device.front() != '/') return {};
  std::string label = LabelByUdev(v.device);
  if (!label.empty()) return label;
  std::string output;
  if (RunProgram({SystemTool("blkid"), "-p", "-o", "value", "-s", "LABEL", v.device}, kToolTimeoutMs, &output) != 0)
    return {};
  return Trimmed(output);
}

bool SetVolumeLabel(const std::string& Path, const std::string& Label, std::string& Error) {
  const Volume v = VolumeOfPath(Path);
  std::string tool;
  if (v.fsType == "vfat" || v.fsType == "msdos") tool = "fatlabel";
  else if (v.fsType == "exfat") tool = "exfatlabel";
  else if (v.fsType == "ext2" || v.fsType == "ext3" || v.fsType == "ext4") tool = "e2label";
  // An unlisted type leaves tool empty, so nothing is run for it and Error names the type.
  if (tool.empty() || v.device.empty() || v.device.front() != '/') {
    Error = "a volume of type " + (v.fsType.empty() ? std::string("unknown") : v.fsType) + " cannot be labelled";
    return false;
  }
  const int code = RunProgram({SystemTool(tool), v.device, Label}, kToolTimeoutMs);
  if (code == 0) return true;
  Error = code < 0 ? tool + " could not be run" : tool + " failed for " + v.device;
  return false;
}

bool VolumeSpace(const std::string& Path, int64_t& Free, int64_t& Total) {
  struct statvfs fs;
  if (statvfs(Path.c_str(), &fs) != 0) return false;
  // Both factors are widened before multiplying: 2,000,000 blocks of 4096 bytes are 8,192,000,000
  // bytes, too many for 32 bits. When statvfs fails, Free and Total keep their old values.
  Free = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
  Total = static_cast<int64_t>(fs.f_blocks) * static_cast<int64_t>(fs.f_frsize);
  return true;
}
