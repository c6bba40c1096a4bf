#pragma once
// The mounted volumes the namespace shows under Computer, from the mount
// table: /proc/self/mounts, or the file LUMORA_MOUNTINFO names (in the format
// of /proc/self/mounts or of /proc/self/mountinfo), which tests set. Pseudo
// file systems and system mounts are not volumes. The list is read once and
// kept until InvalidateVolumes.

#include <string>
#include <sys/types.h>
#include <vector>

struct Volume {
  std::string root;    // mount path
  std::string fsType;
  std::string device;  // the mount source
  int driveType;       // DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_REMOTE, DRIVE_CDROM, DRIVE_RAMDISK
};

// "/" first, then the others in mount-table order; a later mount on the same
// path replaces an earlier one.
std::vector<Volume> LogicalVolumes();
// The volume whose root is the longest prefix of path ("/" at least).
Volume VolumeOfPath(const std::string& path);
// The drive type of a volume root; DRIVE_NO_ROOT_DIR when no volume is mounted there.
int GetDriveType(const std::string& root);
// Makes the next call read the mount table again.
void InvalidateVolumes();
// The mount table's file.
std::string MountTablePath();

// Parses the text of a mount table into volumes (exposed for tests).
std::vector<Volume> ParseMountTable(const std::string& text);
// True when path is root or lies below it.
bool PathIsBelow(const std::string& path, const std::string& root);
