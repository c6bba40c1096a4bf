// Adding files through the zip engine module, checked with Python's zipfile
// and Info-ZIP's unzip; the parameter record the component builds.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/testsupport.h"
#include "zip/zipexecrecord.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

// Runs the archiver's Add on real files in a temporary folder and judges the result from outside:
// by the archive on disk, by what Python and unzip read from it, and by the counts and error codes
// left on the component. A test queues paths in FSpecArgs, names the archive, calls Add and then
// looks at AddedCount, Entries and LastErrorCode. The recorder's handlers capture its address, so
// it has to stay in place while the archiver can still call them. The last two tests run no Add
// and check the engine callback and the parameter record directly.
struct Recorder {
  std::vector<std::pair<ProgressType, int64_t>> progress;
  std::vector<std::string> started, messages;
  void Attach(TZipArchiver& zip) {
    zip.Unattended = true;
    zip.OnProgress = [this](TObject*, ProgressType t, const std::string& name, int64_t size) {
      progress.emplace_back(t, size);
      if (t == ptNewFile) started.push_back(name);
    };
    zip.OnMessage = [this](TObject*, int, const std::string& text) { messages.push_back(text); };
  }
  int Count(ProgressType t) const {
    int n = 0;
    for (const auto& p : progress) n += p.first == t;
    return n;
  }
};

// The bytes depend on index and seed alone, so a failing run can be repeated with the same data.
// With seed 7, byte 1 is (2654435761 + 7) >> 13 = 324027, whose low eight bits are 187.
std::string Pattern(size_t size, unsigned seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  return s;
}

TEST(ZipAdd, FilesWithNamesInSeveralScriptsReadBackByteForByte) {
  TempDir dir;
  const std::vector<std::pair<std::string, size_t>> files = {
      {"photo.png", 4000037}, {"\u00e9t\u00e9 \u0395\u03bb\u03bb\u03ac\u03b4\u03b1.jpg", 70001},
      {"\u0444\u0430\u0439\u043b \u30c6\u30ad\u30b9\u30c8.txt", 3}, {"empty.txt", 0}};
  TZipArchiver zip(nullptr);
  Recorder rec;
  rec.Attach(zip);
  unsigned seed = 1;
  for (const auto& [name, size] : files) {
    WriteFile(dir.File(name), Pattern(size, seed++));
    zip.FSpecArgs().Add(dir.File(name));
  }
  zip.SetZipFilename(dir.File("out.zip"));
  zip.Add();
  EXPECT_EQ(zip.AddedCount(), 4);
  // Add uses up the queued paths, so the next batch starts from an empty list.
  EXPECT_EQ(zip.FSpecArgs().Count(), 0);
  EXPECT_EQ(zip.Entries().size(), 4u);  // listed again after the Add
  EXPECT_EQ(rec.started.size(), 4u);
  EXPECT_EQ(rec.progress.front(), std::make_pair(ptTotalFiles, int64_t{4}));
  // A step stands for 32,768 full bytes of one file: 122 for the photo and 2 for the .jpg, 124 in
  // all. A part block at the end adds no step, so the 3-byte and the empty file report none.
  EXPECT_EQ(rec.Count(ptProgressStep), 4000037 / 32768 + 70001 / 32768);
  EXPECT_EQ(rec.progress.back().first, ptEndOfBatch);
  EXPECT_EQ(zip.TotalSize(), 4000037 + 70001 + 3);

  // Names are stored without folders, as UTF-8, and every byte comes back.
  std::string check = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n";
  // Quote makes a Python string literal of the name here, and quotes the whole script for the
  // shell further down. Looking entries up by bare name fails if a folder was stored with them.
  for (const auto& [name, size] : files)
    check += "assert z.read(" + Quote(name) + ")==open(sys.argv[2]+'/'+" + Quote(name) + ",'rb').read()\n";
  MustRun("/usr/bin/python3 -c " + Quote(check) + " " + Quote(dir.File("out.zip")) + " " + Quote(dir.Path()));
  MustRun("/usr/bin/unzip -tq " + Quote(dir.File("out.zip")));
}

TEST(ZipAdd, APasswordEncryptsEveryEntry) {
  TempDir dir;
  WriteFile(dir.File("secret.bin"), Pattern(100003, 7));
  TZipArchiver zip(nullptr);
  Recorder rec;
  rec.Attach(zip);
  zip.AddOptions = AddEncrypt;
  zip.Password = "p\u00e4ss w0rd";
  zip.AddCompLevel = 0;
  zip.FSpecArgs().Add(dir.File("secret.bin"));
  zip.SetZipFilename(dir.File("enc.zip"));
  zip.Add();
  ASSERT_EQ(zip.AddedCount(), 1);
  EXPECT_EQ(zip.Entries()[0].Flag & 1, 1);  // encrypted
  MustRun("/usr/bin/unzip -tq -P " + Quote(zip.Password) + " " + Quote(dir.File("enc.zip")));
  // The exit code has to be nonzero, which shows that the password really guards the data. The
  // complaint unzip prints is expected and therefore discarded.
  EXPECT_NE(testsupport::Run("/usr/bin/unzip -tq -P wrong " + Quote(dir.File("enc.zip")) + " >/dev/null 2>&1"), 0);

  // Unattended without a password is refused before the engine runs.
  zip.Password.clear();
  // AddOptions still holds AddEncrypt from above, so clearing the password leaves a request for
  // encryption that cannot be met.
  zip.FSpecArgs().Add(dir.File("secret.bin"));
  zip.Add();
  // The first Add left 1 here, so 0 also shows that a refused Add resets the count.
  EXPECT_EQ(zip.AddedCount(), 0);
  EXPECT_EQ(zip.LastErrorCode(), AD_UnattPassword);
  EXPECT_EQ(zip.FSpecArgs().Count(), 0);
}

TEST(ZipAdd, ACancelLeavesTheEarlierArchiveAsItWas) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "first");
  WriteFile(dir.File("big.bin"), Pattern(1000003, 3));
  TZipArchiver zip(nullptr);
  Recorder rec;
  rec.Attach(zip);
  zip.FSpecArgs().Add(dir.File("a.txt"));
  zip.SetZipFilename(dir.File("keep.zip"));
  zip.Add();
  ASSERT_EQ(zip.AddedCount(), 1);
  const std::string before = ReadFile(dir.File("keep.zip"));

  // The owner asks to stop halfway through the big file.
  int steps = 0;
  // This replaces the recorder's progress handler, while its message handler stays attached. The
  // tenth step comes after 10 * 32,768 = 327,680 of the 1,000,003 bytes; a full run would report
  // 30.
  zip.OnProgress = [&](TObject*, ProgressType t, const std::string&, int64_t) {
    if (t == ptProgressStep && ++steps == 10) zip.CancelRequested = true;
  };
  zip.FSpecArgs().Add(dir.File("big.bin"));
  zip.Add();
  // Still 10 after the Add: no further block was reported once the request was made.
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(zip.AddedCount(), 0);
  // Add takes the request back itself; left set, it would stop the next batch as well.
  EXPECT_FALSE(zip.CancelRequested);
  EXPECT_FALSE(zip.IsBusy());
  EXPECT_EQ(ReadFile(dir.File("keep.zip")), before);
  std::string listing;
  testsupport::Run("ls " + Quote(dir.Path()), &listing);
  EXPECT_EQ(listing, "a.txt\nbig.bin\nkeep.zip\n");  // no temporary archive left beside it
}

TEST(ZipAdd, WhatCannotBeAddedIsReportedAndNothingIsNotASuccess) {
  TempDir dir;
  WriteFile(dir.File("ok.txt"), "ok");
  WriteFile(dir.File("locked.txt"), "locked");
  chmod(dir.File("locked.txt").c_str(), 0);
  // The mode bits do not stop root, so the expected counts below depend on who runs the test.
  const bool root = geteuid() == 0;  // root reads any file
  TZipArchiver zip(nullptr);
  Recorder rec;
  rec.Attach(zip);
  zip.SetZipFilename(dir.File("some.zip"));

  zip.Add();
  EXPECT_EQ(zip.LastErrorCode(), AD_NothingToZip);

  for (const char* f : {"ok.txt", "locked.txt", "missing.txt"}) zip.FSpecArgs().Add(dir.File(f));
  zip.Add();
  // Files that cannot be read are left out and the rest is still added: ok.txt alone for a normal
  // user, ok.txt and locked.txt for root.
  EXPECT_EQ(zip.AddedCount(), root ? 2 : 1);
  EXPECT_GE(rec.messages.size(), root ? 1u : 2u);

  zip.FSpecArgs().Add(dir.File("missing.txt"));
  zip.Add();
  EXPECT_EQ(zip.AddedCount(), 0);

  TZipArchiver unnamed(nullptr);
  unnamed.Unattended = true;
  unnamed.FSpecArgs().Add(dir.File("ok.txt"));
  unnamed.Add();
  EXPECT_EQ(unnamed.LastErrorCode(), GE_NoZipSpecified);
}

TEST(ZipAdd, AMissingEngineSaysSo) {
  TempDir dir;
  WriteFile(dir.File("ok.txt"), "ok");
  // Points the program folder at the temporary one, which holds no engine, so that an installed
  // engine cannot be picked up instead.
  ScopedEnv programDir("LUMORA_PROGRAM_DIR", dir.Path().c_str());
  TZipArchiver zip(nullptr);
  zip.Unattended = true;
  zip.SetDLLDirectory(dir.Path() + "/");
  // The trailing slash passed in is dropped when the folder is stored.
  EXPECT_EQ(zip.DLLDirectory(), dir.Path());
  EXPECT_EQ(zip.GetDllVersion(), 0);
  zip.FSpecArgs().Add(dir.File("ok.txt"));
  zip.SetZipFilename(dir.File("x.zip"));
  zip.Add();
  EXPECT_EQ(zip.AddedCount(), 0);
  EXPECT_EQ(zip.LastErrorCode(), LZ_NoZipDll);
  EXPECT_NE(zip.LastMessage().find("ZIPENGINE.DLL not found!"), std::string::npos);
  // The message keeps the DLL name in its wording but also gives the full path of the .so that was
  // looked for.
  EXPECT_NE(zip.LastMessage().find(dir.File("zipengine.so")), std::string::npos);
  EXPECT_EQ(zip.FSpecArgs().Count(), 0);
  EXPECT_FALSE(zip.IsBusy());
}

TEST(ZipAdd, AFileThatVanishesWhileZippingIsNamedAndNothingIsWritten) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), Pattern(70001, 1));
  WriteFile(dir.File("b.txt"), "gone soon");
  TZipArchiver zip(nullptr);
  Recorder rec;
  rec.Attach(zip);
  zip.OnProgress = [&](TObject*, ProgressType t, const std::string& name, int64_t) {
    // Both paths exist when Add begins, and b.txt goes away once work on a.txt has started. That
    // differs from a path missing from the outset, which is skipped while the others are added.
    if (t == ptNewFile && name == dir.File("a.txt")) ::unlink(dir.File("b.txt").c_str());
  };
  zip.FSpecArgs().Add(dir.File("a.txt"));
  zip.FSpecArgs().Add(dir.File("b.txt"));
  zip.SetZipFilename(dir.File("out.zip"));
  zip.Add();
  // Even a.txt does not count: a file lost midway fails the whole batch.
  EXPECT_EQ(zip.AddedCount(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  // rfind with start position 0 can match at the beginning only, so this asks whether the message
  // starts with the path.
  EXPECT_EQ(rec.messages[0].rfind(dir.File("b.txt") + ": ", 0), 0u) << rec.messages[0];
  EXPECT_NE(rec.messages[0].find("No such file or directory"), std::string::npos) << rec.messages[0];
  EXPECT_FALSE(testsupport::Run("test -e " + Quote(dir.File("out.zip"))) == 0);
}

TEST(ZipAdd, TheEngineCallbackServesOnlyALiveComponent) {
  TZipEngineCallbackData data{};
  data.Action = zeaTotalFiles;
  data.SizeOrCount = 3;
  int other = 0;
  data.Caller = &other;
  // Caller is an address to be looked up among the living components, not followed: here it points
  // at an int. An unknown one gets -1, the same answer that tells the engine to stop after a
  // cancel.
  EXPECT_EQ(TZipArchiver::ZipEngineCallback(&data), -1);
  EXPECT_EQ(TZipArchiver::ZipEngineCallback(nullptr), 0);
  int64_t told = 0;
  {
    // The inner scope ends the component's life while data.Caller keeps its old address. The
    // variable told lives outside because the handler writes to it by reference.
    TZipArchiver zip(nullptr);
    zip.OnProgress = [&](TObject*, ProgressType, const std::string&, int64_t n) { told = n; };
    data.Caller = &zip;
    EXPECT_EQ(TZipArchiver::ZipEngineCallback(&data), 0);
    EXPECT_EQ(told, 3);
    zip.CancelRequested = true;
    EXPECT_EQ(TZipArchiver::ZipEngineCallback(&data), -1);
  }
  told = 0;
  EXPECT_EQ(TZipArchiver::ZipEngineCallback(&data), -1);  // gone
  // The return value alone would not tell a dead component from a cancelled one; the untouched 0
  // shows that no handler ran.
  EXPECT_EQ(told, 0);
}

TEST(ZipExecRecord, TheRecordFollowsTheEngineVersionAndTheOptions) {
  TZipArchiver zip(nullptr);
  zip.FSpecArgs().Add("/a/one");
  zip.FSpecArgs().Add("/b/two");
  zip.AddOptions = AddFreshen | AddUpdate | AddRecurseDirs | AddDirNames;
  zip.AddCompLevel = 6;
  zip.Password = std::string(100, 'p');

  // Engine version 150 still gets the short record and 151 the extended one, so these two calls
  // sit on either side of the switch.
  TZipExecRecord old(zip, 77, 150, "/x.zip");
  ASSERT_FALSE(old.Extended());
  EXPECT_EQ(old.Short().Seven, 7);
  EXPECT_STREQ(old.Short().FileSpecs[1], "/b/two");
  // The short record's list ends with a null pointer, whereas the extended one carries SpecCount.
  EXPECT_EQ(old.Short().FileSpecs[2], nullptr);

  TZipExecRecord now(zip, 77, 151, "/x.zip");
  ASSERT_TRUE(now.Extended());
  const TZipEngineExecParams& p = now.Long().Common;
  EXPECT_STREQ(now.Long().FileSpecs[1].FileSpec, "/b/two");
  EXPECT_EQ(now.Long().Seven, 7);
  EXPECT_EQ(now.Long().TempDir, nullptr);
  EXPECT_EQ(p.SpecCount, 2);
  // The record states 158 although the engine version passed in was 151.
  EXPECT_EQ(p.Version, 158);
  EXPECT_EQ(p.Handle, 77u);
  EXPECT_EQ(p.Caller, &zip);
  // Set options are written as -1, not 1, and cleared ones as 0.
  EXPECT_EQ(p.Update, -1);
  EXPECT_EQ(p.Freshen, 0);  // Update wins
  EXPECT_EQ(p.Recurse, -1);
  // The inverse of AddDirNames: 0 while folder names are kept, -1 in the last record below, where
  // the option is absent.
  EXPECT_EQ(p.JunkDirNames, 0);
  EXPECT_EQ(p.NoSeparateDirs, -1);
  EXPECT_EQ(p.Level, 6);
  // The password is cut to 80 characters of the 100 given.
  EXPECT_EQ(std::string(p.Password), std::string(80, 'p'));
  EXPECT_STREQ(p.ZipFileName, "/x.zip");

  zip.Unattended = true;
  zip.AddOptions = AddFreshen;
  TZipExecRecord quiet(zip, 77, 160, "/x.zip");
  // Unattended passes 0 in place of the window handle 77.
  EXPECT_EQ(quiet.Params()->Handle, 0u);
  // Without AddUpdate beside it, AddFreshen now takes effect.
  EXPECT_EQ(quiet.Params()->Freshen, -1);
  EXPECT_EQ(quiet.Params()->JunkDirNames, -1);
}

}  // namespace
