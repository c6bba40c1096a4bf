/*
 * Checks how the program, runtime and temporary folders follow from the environment, and that the
 * runtime folder stays private to its user. The tests set a variable for one scope, ask for the
 * folder and compare the path, which ends in a slash, or its mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "testsupport/testsupport.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// Uses lstat, so a link would show its own mode and not that of its target. A failed call gives 0,
// which matches none of the expected modes.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessOverridden) {
  {
    ScopedEnv env("LUMORA_PROGRAM_DIR", nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
  }
  {
    ScopedEnv env("LUMORA_PROGRAM_DIR", "/opt/My Lumora");
    EXPECT_EQ(ProgramFolder(), "/opt/My Lumora/");
  }
}

TEST(RuntimeFolder, IsMadePrivateUnderTheRuntimeDir) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
  EXPECT_EQ(RuntimeFolder(), runtime.File("lumora/"));
  EXPECT_EQ(ModeOf(runtime.File("lumora")), 0700u);

  // One of ours with a lax mode is tightened again.
  chmod(runtime.File("lumora").c_str(), 0755);
  // Called only for its effect on the mode; the path was checked above.
  RuntimeFolder();
  EXPECT_EQ(ModeOf(runtime.File("lumora")), 0700u);
}

TEST(RuntimeFolder, RefusesALinkPlantedInItsPlace) {
  TempDir runtime, elsewhere;
  // The link leads to a real folder, so following it would succeed and the refusal can only come
  // from the link itself.
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), runtime.File("lumora").c_str()), 0);
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
  EXPECT_THROW(RuntimeFolder(), EOSError);
}

TEST(RuntimeFolder, RefusesAFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder away needs root";
  TempDir runtime;
  // The mode is already right, which leaves the foreign owner as the one reason to refuse.
  ASSERT_EQ(mkdir(runtime.File("lumora").c_str(), 0700), 0);
  ASSERT_EQ(chown(runtime.File("lumora").c_str(), 4242, 4242), 0);
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
  EXPECT_THROW(RuntimeFolder(), EOSError);
}

TEST(RuntimeFolder, FallsBackToAFolderOfTheUserUnderTmp) {
  ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
  std::string folder = RuntimeFolder();
  // /tmp is shared, so the user id in the name keeps the folders of different users apart.
  EXPECT_EQ(folder, "/tmp/lumora-" + std::to_string(geteuid()) + "/");
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(RuntimeFileName, KeepsNamesApartAndInOneFolder) {
  EXPECT_EQ(RuntimeFileName("vqViewer"), "vqViewer");
  EXPECT_EQ(RuntimeFileName("a/../b.c"), "a%2F%2E%2E%2Fb%2Ec");
  // "a.b" is written as "a%2Eb", so a percent sign in a name has to be changed too, or these two
  // names would meet in one file.
  EXPECT_NE(RuntimeFileName("a.b"), RuntimeFileName("a%2Eb"));
}

TEST(UserTempFolder, FollowsTmpdirWhenItIsAFolder) {
  TempDir tmp;
  {
    ScopedEnv env("TMPDIR", tmp.Path().c_str());
    EXPECT_EQ(UserTempFolder(), tmp.Path() + "/");
  }
  {
    ScopedEnv env("TMPDIR", "/no/such/folder");
    EXPECT_EQ(UserTempFolder(), "/tmp/");
  }
}

}  // namespace
