// zipprobe from outside: its verb table, ZIP64 archives written by its own
// add, a self-extractor and a spanned set, and its messages for what is not
// an archive.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "testsupport/testsupport.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;
using testsupport::WriteFile;

std::string Zipprobe() { return testsupport::BinDir() + "/zipprobe"; }

struct Result {
  int code;
  std::string out;  // standard output and error together
};

Result Probe(const std::string& args) {
  Result r;
  // Run gives the exit code and fills out with what was printed, so the tests can check the two
  // together.
  r.code = testsupport::Run(Zipprobe() + " " + args, &r.out);
  return r;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Zipprobe, ListsItsVerbsAndRefusesTooFewArguments) {
  Result none = Probe("");
  EXPECT_EQ(none.code, 2);
  for (const char* verb : {"zipprobe add ARCHIVE FILE...", "zipprobe list ARCHIVE", "zipprobe sfx ARCHIVE STUB"})
    EXPECT_NE(none.out.find(verb), std::string::npos) << none.out;
  // "list" lacks its archive. The add call has enough arguments, but its last option has no value,
  // which AddVerb itself refuses.
  for (const char* args : {"list", "add x.zip f --level"}) {
    SCOPED_TRACE(args);
    Result r = Probe(args);
    EXPECT_EQ(r.code, 2);
    // rfind with position 0 looks only at the start, so the usage text must be the first thing
    // printed.
    EXPECT_EQ(r.out.rfind("usage: zipprobe ", 0), 0u) << r.out;
  }
}

TEST(Zipprobe, WhatIsNoArchiveGetsOneClearMessage) {
  TempDir dir;
  // The file opens with the signature of a ZIP local header but has no directory at its end, so a
  // look at the first bytes alone would accept it.
  WriteFile(dir.File("damaged.zip"), "PK\x03\x04 this is no archive at all");
  WriteFile(dir.File("f.txt"), "f");
  Result folder = Probe("list " + Quote(dir.Path()));
  EXPECT_NE(folder.code, 0);
  // A folder passes the verb's own existence check, so this text comes from the component. The
  // whole output is compared, so a second message would fail the test. The missing file below is
  // stopped by that check instead.
  EXPECT_EQ(folder.out, "Zip file could not be opened\n" + dir.Path() + ": Is a directory\n");
  Result missing = Probe("list " + Quote(dir.File("none.zip")));
  EXPECT_NE(missing.code, 0);
  EXPECT_NE(missing.out.find("No such file or directory"), std::string::npos);
  Result damaged = Probe("add " + Quote(dir.File("damaged.zip")) + " " + Quote(dir.File("f.txt")));
  EXPECT_NE(damaged.code, 0);
  EXPECT_EQ(damaged.out, "This archive is not a valid Zip archive\n");
}

// The engine writes ZIP64 records from 65,535 entries on; what it wrote lists.
TEST(Zipprobe, ListsTheZip64ArchiveItsAddWrote) {
  TempDir dir;
  // 70,000 entries are more than the 16-bit count of a plain ZIP directory can hold. The files
  // stay empty to keep the test cheap.
  for (int i = 0; i < 70000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%05d", i);
    const int fd = ::open(dir.File(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  Result add;
  // many.zip would match m* as well, but the shell expands the pattern before the archive exists,
  // so exactly the 70,000 names are passed.
  add.code = testsupport::Run("cd " + Quote(dir.Path()) + " && " + Zipprobe() + " add many.zip m* --level 1", &add.out);
  ASSERT_EQ(add.code, 0) << add.out.substr(0, 500);
  Result list = Probe("list " + Quote(dir.File("many.zip")));
  ASSERT_EQ(list.code, 0) << list.out.substr(0, 500);
  EXPECT_EQ(Lines(list.out), 70000);
  // An empty file has both sizes 0 and a CRC-32 of 0. The last name being there shows that the
  // list was not cut off at the 16-bit limit.
  EXPECT_NE(list.out.find("m69999\t0\t0\t00000000\n"), std::string::npos);
}

TEST(Zipprobe, MakesASelfExtractorAndASpannedSet) {
  TempDir dir;
  std::string files;
  // Sizes run from 3000 to 3909 bytes, 34,545 in all. Stored without compression, that needs three
  // parts of at most 12,001 bytes, since two hold only 24,002.
  for (int i = 0; i < 10; ++i) {
    WriteFile(dir.File("p" + std::to_string(i)), std::string(3000 + i * 101, static_cast<char>('a' + i)));
    files += " " + Quote(dir.File("p" + std::to_string(i)));
  }
  WriteFile(dir.File("stub.bin"), std::string(4093, 'S'));
  ASSERT_EQ(Probe("add " + Quote(dir.File("ten.zip")) + files).code, 0);
  Result sfx = Probe("sfx " + Quote(dir.File("ten.zip")) + " " + Quote(dir.File("stub.bin")));
  ASSERT_EQ(sfx.code, 0) << sfx.out;
  EXPECT_NE(sfx.out.find(dir.File("ten.exe") + "\n"), std::string::npos);
  Result list = Probe("list " + Quote(dir.File("ten.exe")));
  EXPECT_EQ(list.code, 0);
  // The stub in front shifts the archive within the file, and the listing is expected to warn of
  // it first. That warning and the ten entries make the 11 lines counted next.
  EXPECT_EQ(list.out.rfind("Warning - Error in zip structure!\n", 0), 0u);
  EXPECT_EQ(Lines(list.out), 11);
  // A second reader checks the program: testzip reads each entry and returns None only when the
  // CRCs hold.
  MustRun("/usr/bin/python3 -c 'import zipfile,sys; assert zipfile.ZipFile(sys.argv[1]).testzip() is None' " +
          Quote(dir.File("ten.exe")));

  // Folders standing in for three disks of about 12 KB.
  const std::string disks = dir.File("a") + "," + dir.File("b") + "," + dir.File("c");
  MustRun("mkdir " + Quote(dir.File("a")) + " " + Quote(dir.File("b")) + " " + Quote(dir.File("c")));
  Result span = Probe("add " + Quote(dir.File("set.zip")) + files + " --level 0 --span " + Quote(disks) +
                      " --max-volume-size 12001");
  ASSERT_EQ(span.code, 0) << span.out;
  // The hook in StandInDisks echoes each prompt it answers to standard error, so this text proves
  // that the third disk was asked for.
  EXPECT_NE(span.out.find("Please insert disk volume 3 of 3"), std::string::npos) << span.out;
  Result read = Probe("list " + Quote(dir.File("set.zip")) + " --span " + Quote(disks));
  ASSERT_EQ(read.code, 0) << read.out;
  // Level 0 stores the data, so both sizes of p9 are 3000 + 9 * 101 = 3909.
  EXPECT_NE(read.out.find("p9\t3909\t3909\t"), std::string::npos) << read.out;
}

// Three small file systems of their own (tmpfs in a private mount namespace,
// as root) stand in for disks: each part fills what its disk offers.
TEST(Zipprobe, SpansOntoSmallFileSystemsByTheirFreeSpace) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting takes root";
  TempDir dir;
  // The two files hold 240,002 bytes. Two parts of 98,304 bytes take 196,608 of them at most, so
  // at least 43,394 are left for the third disk.
  MustRun("head -c 150001 /dev/urandom > " + Quote(dir.File("r1")) + " && head -c 90001 /dev/urandom > " +
          Quote(dir.File("r2")) + " && mkdir " + Quote(dir.File("d1")) + " " + Quote(dir.File("d2")) + " " +
          Quote(dir.File("d3")));
  // The mounts go away with the namespace when the shell ends. The parts share one name on their
  // disks, so they are copied into j under the names zip expects of a split set: .z01, .z02 and
  // .zip for the last. zip then joins them and cmp compares the contents byte for byte. Steps are
  // chained with &&, so a failing one fails the test, and stat comes last to put the sizes on
  // lines of their own.
  const std::string script =
      "cd " + Quote(dir.Path()) + " && for d in d1 d2 d3; do mount -t tmpfs -o size=100k tmpfs $d || exit 9; done && " +
      Zipprobe() + " add set.zip r1 r2 --level 0 --span d1,d2,d3 && " + Zipprobe() +
      " list set.zip --span d1,d2,d3 && mkdir j && cp d1/set.zip j/set.z01 && cp d2/set.zip j/set.z02 && "
      "cp d3/set.zip j/set.zip && cd j && /usr/bin/zip -q -s 0 set.zip --out one.zip && "
      "/usr/bin/unzip -p one.zip r1 | cmp - ../r1 && /usr/bin/unzip -p one.zip r2 | cmp - ../r2 && "
      "stat -c %s ../d1/set.zip ../d2/set.zip";
  std::string out;
  ASSERT_EQ(testsupport::Run("unshare -m sh -c " + Quote(script), &out), 0) << out;
  EXPECT_NE(out.find("Please insert disk volume 3 of 3"), std::string::npos) << out;
  EXPECT_NE(out.find("r2\t90001\t90001\t"), std::string::npos) << out;
  EXPECT_NE(out.find("\n98304\n98304\n"), std::string::npos) << out;  // each disk filled to its last page
}

}  // namespace
