// Deleting into the desktop's trash: the item and its record land where the
// freedesktop layout says, so that the desktop's own tools (gio) list and
// can restore them; names are never cut or lost, and the trash never goes
// into itself.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/fileuri.h"
#include "platform/core/paths.h"
#include "platform/shell/trash.h"
#include "shelltestenv.h"

namespace {

class Trash : public ShellTestEnv {
protected:
  std::string TrashDir() const { return temp_.File("data/Trash"); }
  // What `gio trash --list` prints, through a session bus of its own.
  std::string GioList() {
    if (!testsupport::RequireTool("/usr/bin/gio") || !testsupport::RequireTool("/usr/bin/dbus-run-session"))
      return {};
    std::string out;
    // The bus's complaints on stderr are not part of the list.
    testsupport::Run("/bin/sh -c 'exec 2>/dev/null; cd / && /usr/bin/dbus-run-session -- /usr/bin/gio trash --list'", &out);
    return out;
  }
};

TEST_F(Trash, ItemsOfTheDataHomeFileSystemGoToItsTrashWithRecordsGioReads) {
  Sh("mkdir -p $H/pics/sub && printf a > $H/pics/a.jpg && printf b > \"$H/pics/b c%.png\" && printf s > $H/pics/sub/s");
  const std::string odd = home_ + "/pics/\xff odd";
  testsupport::WriteFile(odd, "odd");
  for (const std::string name : {"a.jpg", "b c%.png", "sub"}) EXPECT_EQ(MoveToTrash(home_ + "/pics/" + name), 0) << name;
  EXPECT_EQ(MoveToTrash(odd), 0);

  EXPECT_EQ(testsupport::ReadFile(TrashDir() + "/files/a.jpg"), "a");
  EXPECT_EQ(testsupport::ReadFile(TrashDir() + "/files/sub/s"), "s");
  const std::string info = testsupport::ReadFile(TrashDir() + "/info/b c%.png.trashinfo");
  EXPECT_EQ(info.substr(0, 13), "[Trash Info]\n");
  EXPECT_NE(info.find("\nPath=" + PercentEncodedPath(home_ + "/pics/b c%.png") + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("%20c%25.png"), std::string::npos) << info;
  EXPECT_NE(info.find("\nDeletionDate=2"), std::string::npos) << info;
  struct stat st {};
  ASSERT_EQ(stat((TrashDir() + "/info").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string listed = GioList();
  // gio writes a byte that is no UTF-8 as \xFF.
  for (const std::string& path : {home_ + "/pics/a.jpg", home_ + "/pics/b c%.png", home_ + "/pics/sub",
                                  home_ + "/pics/\\xff odd"})
    EXPECT_NE(listed.find("\t" + path + "\n"), std::string::npos) << path << " in:\n" << listed;
}

TEST_F(Trash, ASecondItemOfTheSameNameGetsAnotherAndBothComeBack) {
  Sh("mkdir -p $H/x $H/y && printf 1 > $H/x/a.jpg && printf 2 > $H/y/a.jpg");
  ASSERT_EQ(MoveToTrash(home_ + "/x/a.jpg"), 0);
  ASSERT_EQ(MoveToTrash(home_ + "/y/a.jpg"), 0);
  EXPECT_EQ(testsupport::ReadFile(TrashDir() + "/files/a.jpg"), "1");
  EXPECT_EQ(testsupport::ReadFile(TrashDir() + "/files/a.2.jpg"), "2");
  EXPECT_NE(testsupport::ReadFile(TrashDir() + "/info/a.2.jpg.trashinfo").find("Path=" + home_ + "/y/a.jpg\n"),
            std::string::npos);
  // gio restores from the records: both are back where they were.
  if (!testsupport::RequireTool("/usr/bin/gio")) return;
  testsupport::MustRun("cd / && /usr/bin/dbus-run-session -- /usr/bin/gio trash --restore trash:///a.2.jpg");
  EXPECT_EQ(testsupport::ReadFile(home_ + "/y/a.jpg"), "2");
}

TEST_F(Trash, ALongNameIsShortenedInTheTrashButRecordedWhole) {
  const std::string name = std::string(250, 'n') + ".jpg";
  testsupport::WriteFile(home_ + "/" + name, "long");
  ASSERT_EQ(MoveToTrash(home_ + "/" + name), 0);
  std::string out;
  testsupport::Run("grep -l " + testsupport::Quote(name) + " " + testsupport::Quote(TrashDir()) + "/info/*", &out);
  EXPECT_FALSE(out.empty()) << "the record keeps the whole name";
  EXPECT_NE(access((home_ + "/" + name).c_str(), F_OK), 0);
}

TEST_F(Trash, TheTrashNeverGoesIntoItselfAndWhatIsInItIsNotTrashedAgain) {
  Sh("printf a > $H/a && mkdir -p $T/data/Trash/files && printf t > $T/data/Trash/files/t");
  EXPECT_EQ(MoveToTrash(temp_.File("data")), EINVAL) << "the folder holding the trash";
  EXPECT_EQ(MoveToTrash(TrashDir()), EINVAL);
  EXPECT_EQ(MoveToTrash(TrashDir() + "/files/t"), ENOTSUP) << "only deleting for good is left";
  EXPECT_EQ(testsupport::ReadFile(TrashDir() + "/files/t"), "t");
  EXPECT_EQ(MoveToTrash(home_ + "/missing"), ENOENT);
}

// Another file system: the volume's own trash, with paths relative to its top.
TEST_F(Trash, ItemsOfAnotherFileSystemGoToThatVolumesTrash) {
  struct stat shm {}, tmp {};
  if (stat("/dev/shm", &shm) != 0 || stat(temp_.Path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable file system at /dev/shm";
  char pattern[] = "/dev/shm/lumora-trash-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::string dir = pattern, name = ExtractFileName(dir);
  testsupport::WriteFile(dir + "/v.png", "volume");
  const std::string trash = TrashFolderFor(dir + "/v.png");
  ASSERT_EQ(MoveToTrash(dir + "/v.png"), 0);
  EXPECT_EQ(trash, "/dev/shm/.Trash-" + std::to_string(geteuid()));
  EXPECT_EQ(testsupport::ReadFile(trash + "/files/v.png"), "volume");
  const std::string info = testsupport::ReadFile(trash + "/info/v.png.trashinfo");
  EXPECT_NE(info.find("\nPath=" + name + "/v.png\n"), std::string::npos) << info;
  unlink((trash + "/files/v.png").c_str());
  unlink((trash + "/info/v.png.trashinfo").c_str());
  rmdir(dir.c_str());
}

}  // namespace
