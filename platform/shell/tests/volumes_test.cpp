// Mount tables in both of the kernel's formats, and what counts as a volume.

#include <gtest/gtest.h>

#include "platform/shell/shelltypes.h"
#include "platform/shell/volumes.h"

namespace {

// Reduces each parsed volume to its root and drive type, in parse order, so that a test can
// compare the whole list and leave fsType and device aside.
std::vector<std::pair<std::string, int>> RootsAndTypes(const std::string& table) {
  std::vector<std::pair<std::string, int>> out;
  for (const Volume& v : ParseMountTable(table)) out.emplace_back(v.root, v.driveType);
  return out;
}

TEST(Volumes, MountsFormatKindsAndSystemMounts) {
  // Seven of the twelve lines survive. The overlay line counts only because its path is "/"; /run
  // is dropped while /run/media/me/STICK stays, \040 becomes a blank, and "garbage" has fewer than
  // the three fields a line needs.
  auto got = RootsAndTypes(
      "overlay / overlay rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /dev/shm tmpfs rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdc1 /run/media/me/STICK vfat rw 0 0\n"
      "/dev/sdb1 /media/Photos\\040Disk ext4 rw 0 0\n"
      "server:/export /mnt/share nfs4 rw 0 0\n"
      "/dev/sr0 /mnt/cd iso9660 ro 0 0\n"
      "tmpfs /mnt/scratch tmpfs rw 0 0\n"
      "/dev/nvme0n1p2 /data ext4 rw 0 0\n"
      "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
      "garbage\n");
  std::vector<std::pair<std::string, int>> expected = {
      {"/", DRIVE_FIXED},
      {"/run/media/me/STICK", DRIVE_REMOVABLE},
      {"/media/Photos Disk", DRIVE_REMOVABLE},
      {"/mnt/share", DRIVE_REMOTE},
      {"/mnt/cd", DRIVE_CDROM},
      {"/mnt/scratch", DRIVE_RAMDISK},
      {"/data", DRIVE_FIXED},
  };
  EXPECT_EQ(got, expected);
}

TEST(Volumes, MountinfoFormatSkipsBindMountsOfParts) {
  // The fourth field is the part of the file system that is mounted. The last line has
  // /home/me/part there instead of "/", so /srv/bound is left out.
  auto got = RootsAndTypes(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 8:17 / /srv/disk rw shared:20 - xfs /dev/sdb1 rw\n"
      "41 22 8:1 /home/me/part /srv/bound rw - ext4 /dev/sda1 rw\n");
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"/", DRIVE_FIXED}, {"/srv/disk", DRIVE_FIXED}}));
}

TEST(Volumes, ALaterMountOnTheSamePathHidesTheEarlierOne) {
  // No line mounts "/", yet it is expected first, because the parser starts its list with a root
  // entry.
  auto got = RootsAndTypes("/dev/a /mnt/x ext4 rw 0 0\nserver:/y /mnt/x nfs rw 0 0\n");
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"/", DRIVE_FIXED}, {"/mnt/x", DRIVE_REMOTE}}));
}

TEST(Volumes, PathsBelowRoots) {
  EXPECT_TRUE(PathIsBelow("/mnt/x/y", "/mnt/x"));
  EXPECT_TRUE(PathIsBelow("/mnt/x", "/mnt/x"));
  // A common text prefix is not enough; the root must be followed by a slash.
  EXPECT_FALSE(PathIsBelow("/mnt/xy", "/mnt/x"));
  EXPECT_TRUE(PathIsBelow("/anything", "/"));
}

}  // namespace
