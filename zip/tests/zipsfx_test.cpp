// Self-extracting programs: an archive converted behind a stub the test
// makes, read back by Info-ZIP's unzip and Python's zipfile; the checks
// before a conversion; archives added to through an ".exe" name; deleting
// the archive a conversion replaces.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/testsupport.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"
#include "zip/zipsfx.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

// Turns archives into self-extracting programs and takes the results apart byte by byte: stub
// first, then a 256-byte header, then the archive. The fixture provides a made-up stub, ten files
// and a private trash folder; Zip queues files and adds them, and ReadBack has Python and unzip
// read the program. The tests share one archiver per case, so its settings and collected messages
// carry over from step to step until they are reset.
std::string SampleBytes(size_t size, unsigned seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 2654435761u + seed) >> 11);
  return s;
}

class Sfx : public ::testing::Test {
protected:
  // The stub is 2 + 5,001 = 5,003 bytes and the files run from 17 to 9,017 bytes, so no two have
  // the same size.
  Sfx() {
    WriteFile(dir.File("ZipSFX.bin"), "MZ" + SampleBytes(5001, 99));
    for (int i = 0; i < 10; ++i) {
      const std::string name = dir.File("f" + std::to_string(i) + ".dat");
      WriteFile(name, SampleBytes(1000 * i + 17, i));
      files.push_back(name);
    }
    zip.Unattended = true;
    zip.OnMessage = [this](TObject*, int, const std::string&) { messages.push_back(zip.LastErrorCode()); };
    zip.SFXPath = dir.File("ZipSFX.bin");
  }

  // The paths are queued before the archive is named, and choosing a name leaves the queue alone.
  // Since Add empties it, the helper can be called again for the same archive.
  void Zip(const std::string& archive, const std::vector<std::string>& what) {
    for (const std::string& f : what) zip.FSpecArgs().Add(f);
    zip.SetZipFilename(archive);
    zip.Add();
  }

  // Python's zipfile and unzip read every file of the program byte for byte.
  void ReadBack(const std::string& exe, const std::vector<std::string>& what) {
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n";
    // Entries are stored without folders, so the part after the last slash is the name to look up.
    for (const std::string& f : what)
      script += "assert z.read(" + Quote(f.substr(f.rfind('/') + 1)) + ")==open(" + Quote(f) + ",'rb').read()\n";
    MustRun("/usr/bin/python3 -c " + Quote(script) + " " + Quote(exe));
    std::string out;
    const int code = testsupport::Run("/usr/bin/unzip -t " + Quote(exe) + " 2>&1", &out);
    EXPECT_TRUE(code == 0 || code == 1) << out;  // 1: warned about the stub, tested all
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  }

  // Order matters here: members are built from top to bottom, and the variable below needs the
  // folder's path. XDG_DATA_HOME sends the trash into the temporary folder, away from the user's
  // own.
  TempDir dir;
  ScopedEnv data{"XDG_DATA_HOME", dir.File("data").c_str()};
  TZipArchiver zip{nullptr};
  std::vector<std::string> files;
  std::vector<int> messages;
};

TEST_F(Sfx, ConvertingWritesStubHeaderAndArchiveAndListsWithTheWarning) {
  Zip(dir.File("ten.zip"), files);
  ASSERT_EQ(zip.AddedCount(), 10);
  zip.SFXCaption = "Pictures";
  zip.SFXDefaultDir = "C:\\Pics";
  zip.SFXCommandLine = "><PATH><viewer.exe";
  zip.SFXOptions = SFXAskFiles | SFXCheckSize;
  zip.SFXOverWriteMode = OvrNever;
  // Read now, because the conversion moves the .zip away.
  const std::string before = ReadFile(dir.File("ten.zip"));
  // Drops what the Add may have reported, so that the list below holds the conversion's messages
  // alone.
  messages.clear();
  EXPECT_EQ(zip.ConvertToSfx(), 0);

  EXPECT_EQ(zip.ZipFilename(), dir.File("ten.exe"));
  EXPECT_EQ(messages, std::vector<int>{LI_WrongZipStruct});  // the listing of the program
  EXPECT_EQ(zip.Entries().size(), 10u);
  EXPECT_FALSE(testsupport::Run("test -e " + Quote(dir.File("ten.zip"))) == 0);
  // The former archive went to the trash, where it can be taken back.
  EXPECT_EQ(ReadFile(dir.File("data/Trash/files/ten.zip")), before);

  const std::string exe = ReadFile(dir.File("ten.exe"));
  const std::string stub = ReadFile(dir.File("ZipSFX.bin"));
  // 5,003 + 256 bytes come in front of the archive, whose length does not change.
  ASSERT_EQ(exe.size(), stub.size() + 256 + before.size());
  EXPECT_EQ(exe.substr(0, stub.size()), stub);
  const std::string header = exe.substr(stub.size(), 256);
  const std::string texts = "PicturesC:\\Pics><PATH><viewer.exe";
  // Seven bytes lead the header: "MPU", one byte with the options and, from bit 5 up, the
  // overwrite mode, then the lengths of caption, folder and command line, here 8, 7 and 18.
  EXPECT_EQ(header.substr(0, 7), std::string("MPU") + char(SFXAskFiles | SFXCheckSize | OvrNever << 5) + char(8) +
                                     char(7) + char(18));
  EXPECT_EQ(header.substr(7, texts.size()), texts);
  // The texts follow without separators and end at 7 + 33 = 40; the remaining 216 bytes have to be
  // zero.
  EXPECT_EQ(header.find_first_not_of('\0', 7 + texts.size()), std::string::npos);
  ReadBack(dir.File("ten.exe"), files);
}

TEST_F(Sfx, WhatAConversionChecksFirst) {
  Zip(dir.File("a.zip"), {files[0]});
  // The first case is one byte too long: 256 - 7 leaves 249 for the texts, and 200 + 50 makes 250.
  struct Case {
    const char* name;
    std::function<void()> setUp;
    int result;
  } cases[] = {
      {"texts of 250 bytes", [&] { zip.SFXCaption = std::string(200, 'c'), zip.SFXCommandLine = std::string(50, 'l'); },
       SF_StringTooLong},
      {"no stub anywhere", [&] { zip.SFXPath = dir.File("none.bin"); }, SF_NoZipSFXBin},
      {"not a .zip", [&] { zip.SetZipFilename(dir.File("f1.dat")); }, SF_InputIsNoZip},
  };
  // The program folder is searched for a stub too, so it is pointed at a place that has none.
  ScopedEnv programDir("LUMORA_PROGRAM_DIR", dir.File("data").c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to settings that would convert, so that setUp spoils one thing at a time.
    zip.SFXCaption.clear();
    zip.SFXCommandLine.clear();
    zip.SFXPath = dir.File("ZipSFX.bin");
    zip.SetZipFilename(dir.File("a.zip"));
    c.setUp();
    // Cleared after setUp, since naming f1.dat as the archive can bring a message of its own.
    messages.clear();
    EXPECT_EQ(zip.ConvertToSfx(), c.result);
    EXPECT_EQ(messages, std::vector<int>{c.result});
    EXPECT_FALSE(testsupport::Run("test -e " + Quote(dir.File("a.exe"))) == 0);
  }
  // A stub found in the program folder: its name is ZipSFX.bin there.
  MustRun("mkdir -p " + Quote(dir.File("prog")) + " && cp " + Quote(dir.File("ZipSFX.bin")) + " " +
          Quote(dir.File("prog/")));
  // Overrides the earlier setting, which is still in scope; the two are undone in reverse order.
  ScopedEnv program("LUMORA_PROGRAM_DIR", dir.File("prog").c_str());
  zip.SFXPath = "ZipSFX-missing.bin";
  zip.SetZipFilename(dir.File("a.zip"));
  EXPECT_EQ(zip.ConvertToSfx(), 0);
  EXPECT_EQ(zip.ZipFilename(), dir.File("a.exe"));
}

TEST_F(Sfx, AddingToAnExeNameMakesTheProgramAndAddsToItLater) {
  zip.TempDir = dir.File("tmp");
  // The folder is made beforehand and starts empty, which the check for leftovers relies on.
  MustRun("mkdir " + Quote(zip.TempDir));
  Zip(dir.File("new.exe"), {files[0], files[1]});
  ASSERT_EQ(zip.AddedCount(), 2);
  EXPECT_EQ(zip.Entries().size(), 2u);
  const std::string stub = ReadFile(dir.File("ZipSFX.bin"));
  const std::string first = ReadFile(dir.File("new.exe"));
  // Stops the test here if the program is too short for the comparisons that follow.
  ASSERT_GT(first.size(), stub.size() + 256);
  EXPECT_EQ(first.substr(0, stub.size()), stub);
  EXPECT_EQ(first.substr(stub.size(), 3), "MPU");

  // The program's own stub and header stay; the new files join the old.
  Zip(dir.File("new.exe"), {files[2], files[9]});
  // AddedCount covers the last Add alone, while Entries shows old and new together: 2 and 4.
  ASSERT_EQ(zip.AddedCount(), 2);
  EXPECT_EQ(zip.Entries().size(), 4u);
  const std::string second = ReadFile(dir.File("new.exe"));
  // The first 5,003 + 256 = 5,259 bytes are carried over as they were, not built again.
  EXPECT_EQ(second.substr(0, stub.size() + 256), first.substr(0, stub.size() + 256));
  ReadBack(dir.File("new.exe"), {files[0], files[1], files[2], files[9]});
  std::string left;
  // With -A hidden files are listed as well, so a leftover starting with a dot would show.
  testsupport::Run("ls -A " + Quote(zip.TempDir), &left);
  EXPECT_EQ(left, "");  // the temporary archive is gone

  // Without a stub no program is begun.
  zip.SFXPath = dir.File("none.bin");
  Zip(dir.File("other.exe"), {files[3]});
  EXPECT_EQ(zip.AddedCount(), 0);
  EXPECT_EQ(zip.LastErrorCode(), SF_NoZipSFXBin);
  EXPECT_FALSE(testsupport::Run("test -e " + Quote(dir.File("other.exe"))) == 0);
}

TEST_F(Sfx, DeleteWithUndoUsesTheTrashOrDeletesForGood) {
  WriteFile(dir.File("keep.txt"), "back");
  WriteFile(dir.File("gone.txt"), "gone");
  EXPECT_TRUE(zip.DeleteWithUndo(dir.File("keep.txt")));
  EXPECT_EQ(ReadFile(dir.File("data/Trash/files/keep.txt")), "back");
  // The desktop trash keeps a .trashinfo file beside the content, and its Path entry tells where
  // to restore it.
  EXPECT_NE(ReadFile(dir.File("data/Trash/info/keep.txt.trashinfo")).find("Path="), std::string::npos);
  zip.HowToDelete = htdFinal;
  EXPECT_TRUE(zip.DeleteWithUndo(dir.File("gone.txt")));
  // The test succeeds if either path exists, so its failure means the file is gone and not in the
  // trash either.
  EXPECT_FALSE(testsupport::Run("test -e " + Quote(dir.File("gone.txt")) + " -o -e " +
                                Quote(dir.File("data/Trash/files/gone.txt"))) == 0);
  // A file that does not exist counts as not deleted.
  EXPECT_FALSE(zip.DeleteWithUndo(dir.File("never.txt")));
}

}  // namespace
