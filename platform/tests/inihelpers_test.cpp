/*
 * Checks the helper functions that read or write one INI value per call, given the file's path.
 * Readers fall back to the caller's default, and writers report failure as false rather than by an
 * exception. The tests share a fixture that supplies a path in a temporary folder.
 */
#include <gtest/gtest.h>

#include "platform/core/inihelpers.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class IniHelpersTest : public ::testing::Test {
protected:
  TempDir dir_;
  // Must stay below dir_, which is initialised first and supplies the path. The file does not
  // exist until a test writes it.
  std::string ini_ = dir_.File("settings.ini");
};

TEST_F(IniHelpersTest, ReadersFallBackToTheirDefaults) {
  EXPECT_EQ(IniReadInteger(ini_, "General", "First", 7), 7);  // no file yet
  EXPECT_EQ(IniReadString(ini_, "Dirs", "Last", "/home/"), "/home/");

  WriteFile(ini_, "[General]\nNum=abc\nEmpty=\nCount = 42 \nPath =  \"/x y/\"  \n");
  EXPECT_EQ(IniReadInteger(ini_, "General", "Num", -1), -1);
  EXPECT_EQ(IniReadInteger(ini_, "general", "count", -1), 42);
  // An empty value counts as missing here, unlike in TIniFile::ReadString, which returns it as
  // empty.
  EXPECT_EQ(IniReadString(ini_, "General", "Empty", "dflt"), "dflt");
  EXPECT_EQ(IniReadString(ini_, "General", "Path", "dflt"), "/x y/");
  EXPECT_EQ(IniReadString(ini_, "Other", "Path", "dflt"), "dflt");
}

TEST_F(IniHelpersTest, WritersKeepTheRestOfTheFile) {
  WriteFile(ini_, "; kept\n[Keep]\nA=1\n");
  EXPECT_TRUE(IniWriteInteger(ini_, "frmViewerPosition", "Left", -20));
  EXPECT_TRUE(IniWriteString(ini_, "Dirs", "Last", "/pictures/ä b/"));
  EXPECT_EQ(IniReadInteger(ini_, "frmViewerPosition", "Left", 0), -20);
  EXPECT_EQ(IniReadString(ini_, "Dirs", "Last", ""), "/pictures/ä b/");
  // rfind with position 0 tests only whether the file still starts with the old text.
  EXPECT_EQ(ReadFile(ini_).rfind("; kept\n[Keep]\nA=1\n", 0), 0u);
}

TEST_F(IniHelpersTest, FailedWritesAnswerFalseInsteadOfRaising) {
  WriteFile(dir_.File("plain"), "not a folder");
  // A plain file stands where the folder should be, so the path cannot be created.
  const std::string unwritable = dir_.File("plain/settings.ini");
  EXPECT_FALSE(IniWriteInteger(unwritable, "General", "First", 1));
  EXPECT_FALSE(IniWriteString(unwritable, "General", "Name", "x"));

  // A line break would smuggle keys or sections into the file.
  EXPECT_FALSE(IniWriteString(ini_, "Dirs", "Last", "/a\n[frmViewerPosition]\nState=2"));
  EXPECT_FALSE(IniWriteString(ini_, "Dirs\r", "Last", "x"));
  EXPECT_EQ(IniReadString(ini_, "frmViewerPosition", "State", "none"), "none");
}

}  // namespace
