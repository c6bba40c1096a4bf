/*
 * The tests start real processes: shell scripts play the programs and the document opener, and
 * write down the arguments they were given. A hook collects the message box calls in boxes_ and
 * answers IDOK, so texts, types and order can be checked. Programs are found through a PATH that
 * begins with the fixture's own bin folder, the opener through LUMORA_OPENER. ShellOpen can answer
 * before the program has written anything, so the tests wait for the record before reading it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "appcore/shellhelpers.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/system/shellexecute.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WaitForFile;
using testsupport::WriteFile;

namespace {

// A program that writes its arguments, one per line, to `record`, then exits with `exitCode`.
void WriteFakeProgram(const std::string& path, const std::string& record, int exitCode = 0) {
  // The record is written under another name and then moved in place, so a test waiting for the
  // file never reads half of it. The brackets show where each argument begins and ends, even one
  // with spaces or an empty one.
  std::string tmp = testsupport::Quote(record + ".tmp");
  WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + tmp + "\nmv " + tmp + " " +
                      testsupport::Quote(record) + "\nexit " + std::to_string(exitCode) + "\n");
  chmod(path.c_str(), 0755);
}

class ShellHelpersTest : public ::testing::Test {
protected:
  void SetUp() override {
    mkdir(dir_.File("bin").c_str(), 0755);
    WriteFakeProgram(dir_.File("bin/fakeviewer"), dir_.File("viewer.rec"));
    // The opener ends with 3 unless a test rewrites it; the SE_ERR_NOASSOC case depends on that
    // code.
    WriteFakeProgram(dir_.File("opener"), dir_.File("opener.rec"), 3);
    SetMessageBoxHook([this](const TMessageBoxCall& call) {
      boxes_.push_back(call);
      return IDOK;
    });
  }
  // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
  void TearDown() override { SetMessageBoxHook(nullptr); }

  // A program path of exactly `length` characters: folders of `filler`
  // characters, each short enough for a file name.
  std::string ProgramPathOfLength(size_t length, const std::string& filler) {
    std::string path = dir_.Path();
    // Counts characters, not bytes: filler must be a single character, and the temporary folder's
    // path is taken as one byte each. For 255 the loop stops at 250, and "/prog" adds the last 5.
    // A folder takes at most 60 fillers, 120 bytes for a two-byte one. If just one character is
    // lacking, a lone slash supplies it.
    size_t chars = path.size();
    const std::string program = "/prog";
    while (chars + program.size() < length) {
      path += '/';
      ++chars;
      for (int i = 0; i < 60 && chars + program.size() < length; ++i, ++chars) path += filler;
      mkdir(path.c_str(), 0755);
    }
    path += program;
    WriteFakeProgram(path, dir_.File("long.rec"));
    return path;
  }

  TempDir dir_;
  std::vector<TMessageBoxCall> boxes_;
  // Must stay between dir_ and pathEnv_: it needs the folder, and it reads the old PATH before
  // that is replaced. The old one is kept at the end because the scripts need mv.
  std::string path_ = dir_.File("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  ScopedEnv pathEnv_{"PATH", path_.c_str()};
  ScopedEnv openerEnv_{"LUMORA_OPENER", dir_.File("opener").c_str()};
};

TEST_F(ShellHelpersTest, ShellOpenStartsAProgramWithQuotedParameters) {
  // Quotes hold words together, the two spaces after "second" make no empty argument, and a quote
  // after a backslash is passed on as a character.
  EXPECT_GT(ShellOpen("fakeviewer", "\"/pictures/my photo.jpg\" second  \"third \\\"q\\\"\"", "", SW_SHOW), 32);
  ASSERT_TRUE(WaitForFile(dir_.File("viewer.rec")));
  EXPECT_EQ(ReadFile(dir_.File("viewer.rec")), "[/pictures/my photo.jpg]\n[second]\n[third \"q\"]\n");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShellHelpersTest, ShellOpenReturnsTheShellsErrorCodes) {
  WriteFile(dir_.File("notes.txt"), "a document, not a program");
  WriteFile(dir_.File("broken"), "\x01\x02 no interpreter line");
  chmod(dir_.File("broken").c_str(), 0755);
  struct Case {
    std::string file, folder;
    intptr_t code;
  } cases[] = {
      {"no-such-viewer", "", SE_ERR_FNF},
      {"fakeviewer", dir_.File("no such folder"), SE_ERR_PNF},
      {dir_.File("notes.txt"), "", SE_ERR_NOASSOC},  // not executable: a document, and the opener finds no program
      {dir_.File("broken"), "", ERROR_BAD_FORMAT},   // executable, but no program
  };
  for (const Case& c : cases) EXPECT_EQ(ShellOpen(c.file, "", c.folder, SW_SHOW), c.code) << c.file;
  EXPECT_TRUE(boxes_.empty()) << "ShellOpen reports nothing itself";
}

TEST_F(ShellHelpersTest, ShellOpenRefusesProgramPathsOf256CharactersOrMore) {
  std::string accepted = ProgramPathOfLength(255, "\xC3\xA4");  // 255 characters, more bytes
  EXPECT_GT(ShellOpen(accepted, "ran", "", SW_SHOW), 32);
  ASSERT_TRUE(WaitForFile(dir_.File("long.rec")));
  EXPECT_TRUE(boxes_.empty());

  // Without this the record of the accepted run would still be there, and the last check could not
  // tell that the refused program stayed unstarted.
  std::remove(dir_.File("long.rec").c_str());
  std::string refused = ProgramPathOfLength(256, "a");
  EXPECT_EQ(ShellOpen(refused, "ran", "", SW_SHOW), SE_ERR_FNF);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Text, "The path to the file is too long, please ensure the path is less than 255 characters.");
  EXPECT_EQ(boxes_[0].Type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_NE(access(dir_.File("long.rec").c_str(), F_OK), 0) << "the program must not run";
}

TEST_F(ShellHelpersTest, ShowShellExecuteErrorTexts) {
  struct Case {
    uintptr_t code;
    const char* text;
  } cases[] = {
      {0, "The operating system is out of memory or resources."},
      {1, "An unknown error occurred when trying to load file in associated application."},
      {2, "The specified file was not found."},
      {3, "The specified path was not found."},
      {5, "The operating system denied access to the specified file."},
      {8, "There was not enough memory to complete the operation."},
      {11, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."},
      {12, "An unknown error occurred when trying to load file in associated application."},
      {26, "A sharing violation occurred."},
      {27, "The filename association is incomplete or invalid."},
      {28, "The DDE transaction could not be completed because the request timed out."},
      {29, "The DDE transaction failed."},
      {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
      {31, "There is no application associated with the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
  };
  // Codes without a text of their own, here 1 and 12, get the general one. 32 is the last that
  // shows a box; 33 and 42 count as success.
  for (const Case& c : cases) {
    boxes_.clear();
    ShowShellExecuteError(c.code, 0);
    ASSERT_EQ(boxes_.size(), 1u) << c.code;
    EXPECT_EQ(boxes_[0].Text, std::string("Unable to execute file:\n\n") + c.text);
    EXPECT_EQ(boxes_[0].Caption, "");
    EXPECT_EQ(boxes_[0].Type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  }
  boxes_.clear();
  ShowShellExecuteError(33, 0);
  ShowShellExecuteError(42, 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShellHelpersTest, OpenDocumentReportsFailuresOnly) {
  // Replaces the fixture's opener, whose exit code 3 would count as a failure.
  WriteFakeProgram(dir_.File("opener"), dir_.File("opener.rec"), 0);
  WriteFile(dir_.File("photo.jpg"), "x");
  OpenDocument(dir_.File("photo.jpg"), 0);
  ASSERT_TRUE(WaitForFile(dir_.File("opener.rec")));
  EXPECT_EQ(ReadFile(dir_.File("opener.rec")), "[" + dir_.File("photo.jpg") + "]\n");
  EXPECT_TRUE(boxes_.empty());

  // Too long: first the length box, then the failure it causes.
  OpenDocument(dir_.Path() + "/" + std::string(300, 'x'), 0);
  // ShellOpen shows the first box and answers 2 for the overlong path; OpenDocument then reports
  // that 2 as a file not found.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].Type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(boxes_[1].Text, "Unable to open:\n\n" + dir_.Path() + "/" + std::string(300, 'x') +
                                "\n\nThe specified file was not found.");
}

}  // namespace
