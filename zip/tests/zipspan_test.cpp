// Archives written across disks and read back from them, with folders
// standing in for the disks of a drive and the user's answers scripted:
// Info-ZIP joins the parts and unzip and Python's zipfile read every byte;
// the component lists the set from its last disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <regex>

#include "platform/gui/dialogs/msgbox.h"
#include "platform/shell/volumes.h"
#include "testsupport/testsupport.h"
#include "zip/spandrive.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

std::string IncompressibleBytes(size_t size, unsigned seed) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    s[i] = static_cast<char>(x);
  }
  return s;
}

class Span : public ::testing::Test {
protected:
  Span() {
    for (int i = 0; i < 3; ++i) {
      disks.push_back(dir.File("disk" + std::to_string(i + 1)));
      MustRun("mkdir " + Quote(disks.back()));
    }
    // Stored, so the sizes are known: two large files and many small ones,
    // whose headers make a directory of some length.
    for (auto [name, size] : {std::pair{"big1.bin", 90001}, std::pair{"big2.bin", 50003}, std::pair{"empty", 0}}) {
      WriteFile(dir.File(name), IncompressibleBytes(static_cast<size_t>(size), static_cast<unsigned>(size)));
      files.push_back(dir.File(name));
    }
    for (int i = 0; i < 32; ++i) {
      files.push_back(dir.File("small-" + std::to_string(i) + ".txt"));
      WriteFile(files.back(), IncompressibleBytes(static_cast<size_t>(i * 7), static_cast<unsigned>(i)));
    }
    SetMessageBoxHook([this](const TMessageBoxCall& c) { return Answer(c); });
    drive = std::make_unique<TFolderDrive>(disks, "set.zip");
    drive->Insert(0);
    zip.SpanDrive = drive.get();
    zip.AddCompLevel = 0;
    zip.AddOptions = AddDiskSpan;
    zip.MinFreeVolumeSize = 1024;
    zip.OnMessage = [this](TObject*, int, const std::string& t) { messages.push_back(t); };
  }
  ~Span() override { SetMessageBoxHook(nullptr); }

  // As a user would: the disk a prompt asks for goes in; questions get the
  // answers the test has lined up, else No.
  int Answer(const TMessageBoxCall& c) {
    boxes.push_back(c.Text);
    if ((c.Type & 0xF) == MB_OK) return IDOK;
    if ((c.Type & 0xF) == MB_YESNO) {
      if (answers.empty()) return IDNO;
      const int a = answers.front();
      answers.erase(answers.begin());
      return a;
    }
    if (cancelAfter-- == 0) return IDCANCEL;
    std::smatch m;
    if (std::regex_search(c.Text, m, std::regex("volume (\\d+)"))) {
      const int disk = std::stoi(m[1]) - 1;
      drive->Insert(misplace.count(disk) ? misplace[disk] : disk);
      misplace.erase(disk);
    } else {
      drive->Insert(2);  // the last disk
    }
    return IDOK;
  }

  // The archive zipped whole: its size, and its directory's.
  std::pair<int64_t, int64_t> WholeSize() {
    TZipArchiver whole(nullptr);
    whole.Unattended = true;
    whole.AddCompLevel = 0;
    for (const std::string& f : files) whole.FSpecArgs().Add(f);
    whole.SetZipFilename(dir.File("whole.zip"));
    whole.Add();
    EXPECT_EQ(whole.AddedCount(), 35);
    return {whole.Directory().ArchiveSize, whole.Directory().ArchiveSize - whole.Directory().RealCentralOffset};
  }

  void Zip() {
    drive->Insert(0);
    for (const std::string& f : files) zip.FSpecArgs().Add(f);
    zip.SetZipFilename(dir.File("set.zip"));
    zip.Add();
  }

  // Info-ZIP joins the parts, named as its own split archives are, and
  // unzip and Python's zipfile read every file back.
  void ReadBack(int Parts = 3) {
    const std::string joined = dir.File("joined");
    std::string copy = "rm -rf " + Quote(joined) + " && mkdir " + Quote(joined);
    for (int i = 0; i < Parts; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, i + 1 < Parts ? "/set.z%02d" : "/set.zip", i + 1);
      copy += " && cp " + Quote(disks[static_cast<size_t>(i)] + "/set.zip") + " " + Quote(joined + name);
    }
    MustRun(copy);
    MustRun("cd " + Quote(joined) + " && /usr/bin/zip -q -s 0 set.zip --out one.zip && /usr/bin/unzip -tqq one.zip");
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n";
    for (const std::string& f : files)
      script += "assert z.read(" + Quote(f.substr(f.rfind('/') + 1)) + ")==open(" + Quote(f) + ",'rb').read()\n";
    MustRun("/usr/bin/python3 -c " + Quote(script) + " " + Quote(joined + "/one.zip"));
  }

  TempDir dir;
  std::vector<std::string> disks, files;
  std::unique_ptr<TFolderDrive> drive;
  TZipArchiver zip{nullptr};
  std::vector<std::string> boxes, messages;
  std::vector<int> answers;
  std::map<int, int> misplace;  // the disk put in when another is asked for, once
  int cancelAfter = -1;
};

const char kInDrive[] = "\nin drive: stand-in drive";

TEST_F(Span, ASetOverThreeDisksIsReadByInfoZipAndListedFromItsLastDisk) {
  const auto [size, central] = WholeSize();
  // The parts fall so that the directory starts on the second disk and ends on the third.
  zip.MaxVolumeSize = static_cast<int>((size + 4 - 22 - central / 2) / 2);
  Zip();
  ASSERT_EQ(zip.AddedCount(), 35) << ::testing::PrintToString(messages);
  // Then the set is listed again, from the disks its directory is on.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Please insert disk volume 1 of 3" + std::string(kInDrive),
                                             "Please insert disk volume 2 of 3" + std::string(kInDrive),
                                             "Please insert disk volume 3 of 3" + std::string(kInDrive),
                                             "Please insert disk volume 2" + std::string(kInDrive),
                                             "Please insert disk volume 3 of 3" + std::string(kInDrive)}));
  for (int i = 0; i < 3; ++i) {
    const std::string part = ReadFile(disks[i] + "/set.zip");
    EXPECT_LE(static_cast<int64_t>(part.size()), zip.MaxVolumeSize);
    drive->Insert(i);
    EXPECT_EQ(drive->Label(), BackupLabel(i + 1));
    if (i == 0) {
      EXPECT_EQ(part.substr(0, 8), std::string("PK\x07\x08PK\x03\x04", 8));
    }
  }
  // After the Add the last disk is in the drive and the set lists.
  ASSERT_EQ(zip.Entries().size(), 35u);
  EXPECT_TRUE(zip.Directory().Spanned);
  ReadBack();

  // A listing begun with the first disk asks for the last one, then for the
  // disks the directory is on.
  boxes.clear();
  TZipArchiver reader(nullptr);
  drive->Insert(0);
  reader.SpanDrive = drive.get();
  reader.SetZipFilename(dir.File("set.zip"));
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "This is the first disk in a backup set,\nplease insert the last disk of this set" +
                           std::string(kInDrive),
                       "Please insert disk volume 2" + std::string(kInDrive),
                       "Please insert disk volume 3 of 3" + std::string(kInDrive)}));
  ASSERT_EQ(reader.Entries().size(), 35u);
  EXPECT_EQ(reader.Entries()[0].EntryName, "big1.bin");
  EXPECT_EQ(reader.Entries()[0].UncompressedSize, 90001u);
  EXPECT_EQ(reader.Directory().DiskNumber, 2);

  // Begun with the middle disk, the listing names it; a user who gives up
  // gets no listing.
  boxes.clear();
  drive->Insert(1);
  cancelAfter = 0;
  reader.SetZipFilename(dir.File("set.zip"));
  EXPECT_EQ(boxes, (std::vector<std::string>{"This is the 2th disk in a backup set,\nplease insert the last disk of "
                                             "this set" + std::string(kInDrive),
                                             "User canceled operation"}));
  EXPECT_TRUE(reader.Entries().empty());
  EXPECT_TRUE(reader.ZipFilename().empty());
}

TEST_F(Span, DisksAlreadyWrittenAndFilesOnADiskAreNotOverwrittenUnasked) {
  const int64_t size = WholeSize().first;
  WriteFile(disks[2] + "/set.zip", "an older part");
  misplace[1] = 0;  // the first disk again where the second is asked for
  answers = {IDYES};  // replace the file on the third disk
  zip.MaxVolumeSize = static_cast<int>((size + 4) / 2 - 1000);
  Zip();
  ASSERT_EQ(zip.AddedCount(), 35) << ::testing::PrintToString(messages);
  const std::string second = "Please insert disk volume 2 of 3" + std::string(kInDrive);
  ASSERT_GE(boxes.size(), 5u);
  EXPECT_EQ(boxes[1], second);
  EXPECT_EQ(boxes[2], second);  // disk 1 was put in again: asked once more
  EXPECT_EQ(boxes[4], "There is already a file " + disks[2] + "/set.zip\nDo you want to overwrite this file");
  ReadBack();
}

TEST_F(Span, FreeSpaceKeptOnTheFirstDiskAndADiskTooSmall) {
  drive->SetCapacity(100000);
  zip.KeepFreeOnDisk1 = 40000;
  Zip();
  ASSERT_EQ(zip.AddedCount(), 35) << ::testing::PrintToString(messages);
  const auto first = ReadFile(disks[0] + "/set.zip").size(), second = ReadFile(disks[1] + "/set.zip").size();
  EXPECT_LE(first, 60000u);
  EXPECT_GT(first, 59000u);
  EXPECT_LE(second, 100000u);
  ReadBack(2);

  // A disk offering less than MinFreeVolumeSize is refused; the user gives up.
  for (const std::string& d : disks) MustRun("rm -f " + Quote(d + "/set.zip"));
  boxes.clear();
  drive->SetCapacity(10000);
  zip.MinFreeVolumeSize = 65536;
  cancelAfter = 1;
  Zip();
  EXPECT_EQ(zip.AddedCount(), 0);
  const std::string prompt = "Please insert disk volume 1 of 1" + std::string(kInDrive);
  EXPECT_EQ(boxes, (std::vector<std::string>{prompt, "This disk has not enough free space available", prompt,
                                             "User canceled operation"}));
  EXPECT_EQ(zip.LastMessage(), "User canceled operation");
}

TEST_F(Span, TheTemporaryArchiveAndWhatCannotBeSpanned) {
  zip.TempDir = dir.File("tmp");
  MustRun("mkdir " + Quote(zip.TempDir));
  zip.Verbose = true;
  zip.MaxVolumeSize = 100000;
  Zip();
  ASSERT_EQ(zip.AddedCount(), 35);
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(std::regex_match(messages[0], std::regex("Temporary zipfile: " + zip.TempDir + "/zip\\w{6}")))
      << messages[0];
  std::string left;
  testsupport::Run("ls -A " + Quote(zip.TempDir), &left);
  EXPECT_EQ(left, "");

  struct Case {
    const char* name;
    std::function<void()> setUp;
    int message;
  } cases[] = {
      {"unattended", [&] { zip.Unattended = true; }, DS_UnattSpan},
      {"freshen", [&] { zip.AddOptions |= AddFreshen; }, AD_NoFreshenUpdate},
      {"a program", [&] { zip.SetZipFilename(dir.File("set.exe")); }, DS_NoExeSpan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zip.Unattended = false;
    zip.AddOptions = AddDiskSpan;
    zip.SetZipFilename(dir.File("again.zip"));
    c.setUp();
    boxes.clear();
    zip.FSpecArgs().Add(files[0]);
    zip.Add();
    EXPECT_EQ(zip.AddedCount(), 0);
    EXPECT_EQ(zip.LastErrorCode(), c.message);
  }
}

// A disk that takes less than it said it would (here: a limit on the size
// of a file, as FAT puts at 4 GiB) ends its part early; a record cut off
// there is taken back and written whole on the next disk.
TEST_F(Span, ADiskThatTakesLessThanItSaidEndsItsPartEarly) {
  const auto [size, central] = WholeSize();
  // The second disk fills up inside the directory, within one of its headers.
  const rlim_t limit = static_cast<rlim_t>((size + 4 - 22 - central / 2) / 2);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  // Set once the engine has written the temporary archive, when the first disk is asked for.
  auto answer = [this](const TMessageBoxCall& c) { return Answer(c); };
  SetMessageBoxHook([&, answer](const TMessageBoxCall& c) {
    struct rlimit small = before;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    return answer(c);
  });
  Zip();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(zip.AddedCount(), 35) << ::testing::PrintToString(messages);
  EXPECT_EQ(ReadFile(disks[0] + "/set.zip").size(), limit);
  EXPECT_LT(ReadFile(disks[1] + "/set.zip").size(), limit);  // the cut header went on
  ReadBack();
}

// Without a stand-in the drive is the volume the archive's folder is on: here
// an ext2 image that the test's mount table names as its device, labelled
// by e2label and read back by blkid.
TEST_F(Span, TheArchivesOwnVolumeIsTheDriveAndGetsItsLabel) {
  ASSERT_TRUE(testsupport::RequireTool("/sbin/mke2fs"));
  const std::string image = dir.File("disk.img"), mount = dir.File("mnt");
  MustRun("/sbin/mke2fs -q -F -L OLD " + Quote(image) + " 256 && mkdir " + Quote(mount));
  WriteFile(dir.File("mounts"), image + " " + mount + " ext2 rw 0 0\n");
  testsupport::ScopedEnv table("LUMORA_MOUNTINFO", dir.File("mounts").c_str());
  InvalidateVolumes();
  zip.SpanDrive = nullptr;
  for (const std::string& f : files) zip.FSpecArgs().Add(f);
  zip.SetZipFilename(mount + "/backup/set.zip");
  zip.Add();
  InvalidateVolumes();
  ASSERT_EQ(zip.AddedCount(), 35) << ::testing::PrintToString(messages);
  EXPECT_EQ(boxes, std::vector<std::string>{"Please insert disk volume 1 of 1\nin drive: " + mount});
  EXPECT_EQ(ReadFile(mount + "/backup/set.zip").substr(0, 4), "PK\x07\x08");
  EXPECT_EQ(zip.Entries().size(), 35u);
  std::string label;
  testsupport::Run("/sbin/blkid -p -o value -s LABEL " + Quote(image), &label);
  EXPECT_EQ(label, "PKBACK# 001\n");
}

}  // namespace
