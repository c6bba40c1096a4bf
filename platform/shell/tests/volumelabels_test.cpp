// Volume labels read and set over the real tools, on an ext2 image that a
// test mount table names as the device of a folder, and free space.

#include <gtest/gtest.h>

#include "platform/shell/volumelabels.h"
#include "platform/shell/volumes.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(VolumeLabels, AnImageMountedInTheTableIsLabelledAndRead) {
  ASSERT_TRUE(testsupport::RequireTool("/sbin/mke2fs"));
  TempDir dir;
  const std::string image = dir.File("disk.img"), mount = dir.File("mnt");
  MustRun("/sbin/mke2fs -q -F -L 'PKBACK# 001' " + Quote(image) + " 256 && mkdir " + Quote(mount));
  WriteFile(dir.File("mounts"), image + " " + mount + " ext2 rw 0 0\n");
  ScopedEnv table("LUMORA_MOUNTINFO", dir.File("mounts").c_str());
  InvalidateVolumes();
  EXPECT_EQ(VolumeLabel(mount + "/some/file.zip"), "PKBACK# 001");
  std::string error;
  EXPECT_TRUE(SetVolumeLabel(mount, "PKBACK# 002", error)) << error;
  EXPECT_EQ(VolumeLabel(mount), "PKBACK# 002");

  // What has no labelling tool here, or no device, says so.
  EXPECT_FALSE(SetVolumeLabel(dir.Path(), "X", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(VolumeLabel(dir.File("unmounted")), "");

  int64_t free = 0, total = 0;
  EXPECT_TRUE(VolumeSpace(mount, free, total));
  EXPECT_GT(total, 0);
  EXPECT_LE(free, total);
  EXPECT_FALSE(VolumeSpace(dir.File("missing"), free, total));
  InvalidateVolumes();
}

}  // namespace
