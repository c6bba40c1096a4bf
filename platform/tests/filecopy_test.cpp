// Copying to a name not yet taken: the copy is whole, an existing target is
// never touched, a failure leaves nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/filemove.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

TEST(FileCopy, CopiesWholeAndKeepsTheMode) {
  TempDir dir;
  // Not a multiple of the copy's buffer.
  std::string data(200003, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  WriteFile(dir.File("a"), data);
  chmod(dir.File("a").c_str(), 0640);
  std::string error;
  EXPECT_EQ(CopyFileToNewName(dir.File("a"), dir.File("b c"), error), TCopyResult::Copied) << error;
  EXPECT_EQ(ReadFile(dir.File("b c")), data);
  struct stat st;
  ASSERT_EQ(stat(dir.File("b c").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileCopy, AnExistingTargetIsLeftAlone) {
  TempDir dir;
  WriteFile(dir.File("a"), "new");
  WriteFile(dir.File("b"), "old");
  std::string error;
  EXPECT_EQ(CopyFileToNewName(dir.File("a"), dir.File("b"), error), TCopyResult::TargetExists);
  EXPECT_EQ(ReadFile(dir.File("b")), "old");
  // The file itself counts as taken.
  EXPECT_EQ(CopyFileToNewName(dir.File("a"), dir.File("a"), error), TCopyResult::TargetExists);
  EXPECT_EQ(ReadFile(dir.File("a")), "new");
}

TEST(FileCopy, FailuresNameTheFileAndLeaveNothing) {
  TempDir dir;
  WriteFile(dir.File("a"), "data");
  std::string error;
  EXPECT_EQ(CopyFileToNewName(dir.File("missing"), dir.File("b"), error), TCopyResult::Failed);
  EXPECT_NE(error.find(dir.File("missing")), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.File("b")));
  EXPECT_EQ(CopyFileToNewName(dir.File("a"), dir.File("no/such/folder/b"), error), TCopyResult::Failed);
  EXPECT_NE(error.find("no/such/folder/b"), std::string::npos) << error;
  // A folder cannot be read as a file: the target made for it goes again.
  EXPECT_EQ(CopyFileToNewName(dir.Path(), dir.File("c"), error), TCopyResult::Failed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("c")));
}

}  // namespace
