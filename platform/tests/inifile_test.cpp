/*
 * Checks INI files through TIniFile and through the profile function WritePrivateProfileString.
 * Reading is tested on a sample full of odd lines, writing by comparing the whole file byte for
 * byte before and after an edit. Later tests cover refused texts, paths that cannot be written,
 * links and file modes, and two processes writing to one file. Tests that touch the disk work in
 * their own temporary folder, so they share no state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/core/exceptions.h"
#include "platform/core/inifiles.h"
#include "platform/core/profile.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Lets one text serve for both kinds of line break: every `\n` is replaced by br, and other bytes
// pass unchanged.
std::string WithLineBreaks(const std::string& text, const std::string& br) {
  std::string out;
  for (char c : text) out += c == '\n' ? br : std::string(1, c);
  return out;
}

// Each line stands for one reading rule, and the table in the next test gives the expected
// results. `name` and `[general]` repeat earlier names in another case to show that the first one
// wins.
const char* const kSample =
    "; comment=1\n"
    "[General]\n"
    "  Name  =  Value with blanks  \n"
    "Quoted=\"  kept blanks \"\n"
    "Single='x'\n"
    "Mixed=\"x'\n"
    "Lone=\"\n"
    "Twice=\"\"a\"\"\n"
    "name=second\n"
    ";Hidden=1\n"
    "NoEquals\n"
    "Empty=\n"
    "Eq=a=b\n"
    "Tab=\tt\t\n"
    "[general]\n"
    "Other=in the second section\n"
    "[ Spaced ]\n"
    "k=v\n";

}  // namespace

// Blanks around a key and its value are cut, then one matching pair of quotes is removed. So `"
// kept blanks "` keeps its inner blanks, `""a""` becomes `"a"`, and a mixed or lone quote stays. A
// key with an empty value gives the empty text, not the default.
TEST(IniRead, FollowsTheProfileRulesInLfAndCrlfFiles) {
  struct Case {
    const char *section, *key, *expected;
  } cases[] = {
      {"General", "Name", "Value with blanks"},
      {"GENERAL", "nAME", "Value with blanks"},
      {"General", "Quoted", "  kept blanks "},
      {"General", "Single", "x"},
      {"General", "Mixed", "\"x'"},
      {"General", "Lone", "\""},
      {"General", "Twice", "\"a\""},
      {"General", "Hidden", "<default>"},
      {"General", ";Hidden", "<default>"},
      {"General", "NoEquals", "<default>"},
      {"General", "Empty", ""},
      {"General", "Eq", "a=b"},
      {"General", "Tab", "t"},
      {"General", "Other", "<default>"},  // only the first [general] counts
      {"Spaced", "k", "v"},
      {"General", "Missing", "<default>"},
      {"Missing", "k", "<default>"},
  };
  TempDir dir;
  // With CRLF the carriage return must not end up in a value, so both runs expect the same
  // results.
  for (const char* br : {"\n", "\r\n"}) {
    std::string file = dir.File("sample.ini");
    WriteFile(file, WithLineBreaks(kSample, br));
    TIniFile ini(file);
    for (const Case& c : cases)
      EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
          << c.section << "/" << c.key << (br[0] == '\r' ? " (CRLF)" : " (LF)");
  }
}

TEST(IniRead, MissingFileReadsAsEmpty) {
  TempDir dir;
  TIniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.ReadString("a", "b", "d"), "d");
  // The list starts filled to show that ReadSections clears it rather than adding to it.
  std::vector<std::string> sections{"stale"};
  ini.ReadSections(sections);
  EXPECT_TRUE(sections.empty());
  EXPECT_FALSE(Exists(dir.File("none.ini"))) << "reading creates nothing";
}

TEST(IniRead, IntegersAndBooleans) {
  // Text that is not wholly a number, or is too large for 32 bits, gives the default: `12abc`
  // reads as -1 and, as a boolean, as the default true. Otherwise a boolean is true for every
  // number but 0, so -5 is true.
  struct Case {
    const char* text;
    int32_t integer;
    bool boolean;
  } cases[] = {
      {"10", 10, true},        {"0x1F", 31, true},     {"0X10", 16, true},    {"$10", 16, true},
      {"-5", -5, true},        {"0", 0, false},        {"abc", -1, true},     {"", -1, true},
      {"12abc", -1, true},     {"99999999999", -1, true}, {"\" 7 \"", 7, true},
  };
  TempDir dir;
  TIniFile ini(dir.File("n.ini"));
  for (const Case& c : cases) {
    // Each round overwrites the same key, so only the last text is left in the file at the end.
    ini.WriteString("n", "v", c.text);
    EXPECT_EQ(ini.ReadInteger("n", "v", -1), c.integer) << c.text;
    EXPECT_EQ(ini.ReadBool("n", "v", true), c.boolean) << c.text;
  }
  ini.WriteInteger("n", "i", -42);
  ini.WriteBool("n", "b", true);
  ini.WriteBool("n", "c", false);
  // Quotes are written as given and removed only on reading. Booleans are stored as 1 and 0.
  EXPECT_EQ(ReadFile(ini.FileName()), "[n]\nv=\" 7 \"\ni=-42\nb=1\nc=0\n");
}

// A replaced line is written anew with the caller's spelling, so `  x = 1 ` becomes `X=9`, and the
// lines around it keep even bytes that are not valid text. A new key goes right after the
// section's last key line, or after the header if there is none, ahead of blank lines and
// comments. Added lines use the file's own kind of line break, and an unterminated last line is
// ended first.
TEST(IniWrite, ChangesOnlyWhatItMustAndKeepsEveryOtherByte) {
  using Edit = std::function<void(TIniFile&)>;
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file yet
    Edit edit;
    const char* after;   // nullptr: still no file
  } cases[] = {
      {"in place, first match, odd lines kept", "; c\n[a]\n  x = 1 \n\txx=\xff\xfe\ny=2\nx=dup\nodd line \t\n[b]\nx=3\n",
       [](TIniFile& i) { i.WriteString("A", "X", "9"); },
       "; c\n[a]\nX=9\n\txx=\xff\xfe\ny=2\nx=dup\nodd line \t\n[b]\nx=3\n"},
      {"CRLF kept in place", "[a]\r\nx=1\r\ny=2\r\n", [](TIniFile& i) { i.WriteString("a", "x", "5"); },
       "[a]\r\nx=5\r\ny=2\r\n"},
      {"CRLF kept for a new key", "[a]\r\nx=1\r\n", [](TIniFile& i) { i.WriteString("a", "z", "3"); },
       "[a]\r\nx=1\r\nz=3\r\n"},
      {"CRLF kept for a new section", "[a]\r\nx=1", [](TIniFile& i) { i.WriteString("b", "k", "v"); },
       "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
      {"new key after the last key line", "[a]\nx=1\n\n; end of a\n[b]\n",
       [](TIniFile& i) { i.WriteString("a", "z", "2"); }, "[a]\nx=1\nz=2\n\n; end of a\n[b]\n"},
      {"new key in a section without keys", "[a]\n; note\n[b]\nk=1\n", [](TIniFile& i) { i.WriteString("a", "z", "2"); },
       "[a]\nz=2\n; note\n[b]\nk=1\n"},
      {"new key goes to the first of two sections", "[a]\nx=1\n[A]\ny=2\n",
       [](TIniFile& i) { i.WriteString("a", "y", "3"); }, "[a]\nx=1\ny=3\n[A]\ny=2\n"},
      {"new key after an unterminated last line", "[a]\nx=1", [](TIniFile& i) { i.WriteString("a", "y", "2"); },
       "[a]\nx=1\ny=2\n"},
      {"new section at the end", "top\n[a]\nx=1\n", [](TIniFile& i) { i.WriteString("b", "k", "v"); },
       "top\n[a]\nx=1\n[b]\nk=v\n"},
      {"a write creates the file", nullptr, [](TIniFile& i) { i.WriteString("s", "k", "v"); }, "[s]\nk=v\n"},
      {"delete the first match only", "[a]\nx=1\ny=2\nX=3\n", [](TIniFile& i) { i.DeleteKey("a", "x"); },
       "[a]\ny=2\nX=3\n"},
      {"delete a missing key", "[a]\r\nx=1\r\n", [](TIniFile& i) { i.DeleteKey("a", "q"); }, "[a]\r\nx=1\r\n"},
      {"deleting creates no file", nullptr, [](TIniFile& i) { i.DeleteKey("a", "q"); }, nullptr},
      {"erase a section with its comments", "[a]\nx=1\n; c\n[b]\ny=2\n", [](TIniFile& i) { i.EraseSection("A"); },
       "[b]\ny=2\n"},
      {"erase the last section", "[a]\nx=1\n[b]\ny=2", [](TIniFile& i) { i.EraseSection("b"); }, "[a]\nx=1\n"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that `no file yet` holds whatever the case before it wrote.
    TempDir dir;
    std::string file = dir.File("t.ini");
    if (c.before) WriteFile(file, c.before);
    TIniFile ini(file);
    c.edit(ini);
    if (c.after) EXPECT_EQ(ReadFile(file), c.after) << c.name;
    else EXPECT_FALSE(Exists(file)) << c.name;
  }
}

TEST(IniWrite, ValuesReadBackAsWritten) {
  TempDir dir;
  TIniFile ini(dir.File("r.ini"));
  // The text with a NUL is built with its length of 10, since the constructor would otherwise stop
  // at the NUL after three bytes.
  for (std::string value : {std::string("plain"), std::string("a=b;c"), std::string("\xff\x80 bytes"),
                            std::string("tab\tinside"), std::string("nul\0inside", 10), std::string("")}) {
    ini.WriteString("S", "K", value);
    EXPECT_EQ(ini.ReadString("s", "k", "<default>"), value);
  }
}

// Each text would be read back as something else. A line break starts a new line, `k=v` would be
// split at its first `=`, ` ;note` would become a comment, `[b]` a section header, and `a]` would
// end the section name early.
TEST(IniWrite, TextsThatWouldNotReadBackAreRefusedAndChangeNothing) {
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"a", "x", "two\nlines"}, {"a", "x", "cr\r"},      {"a\n[b", "x", "v"}, {"a", "x\r", "v"},
      {"a", "k=v", "v"},        {"a", " ;note", "v"},    {"a", "[b]", "v"},   {"a]", "x", "v"},
  };
  TempDir dir;
  const std::string file = dir.File("t.ini");
  const std::string before = "[a]\r\nx=1\r\n";
  WriteFile(file, before);
  TIniFile ini(file);
  for (const Case& c : cases) {
    std::string value = c.value;
    // The same text goes through both layers: the function answers false, the class raises an
    // exception.
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, &value, file)) << c.key << "=" << c.value;
    try {
      ini.WriteString(c.section, c.key, c.value);
      // Reached only if WriteString returns normally.
      ADD_FAILURE() << "no exception for " << c.key << "=" << c.value;
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + file);
    }
    EXPECT_EQ(ReadFile(file), before);
  }
  // A refused write must not leave an empty new file either.
  TIniFile fresh(dir.File("fresh.ini"));
  EXPECT_THROW(fresh.WriteString("a", "x", "bad\n"), EIniFileException);
  EXPECT_FALSE(Exists(fresh.FileName()));
}

TEST(IniWrite, AFileThatCannotBeWrittenRaises) {
  TempDir dir;
  TIniFile ini(dir.File("no/such/folder/t.ini"));
  EXPECT_THROW(ini.WriteString("a", "b", "c"), EIniFileException);
  EXPECT_THROW(ini.EraseSection("a"), EIniFileException);
  // Deleting from a missing file is silent when its folder exists, as the table above shows, but
  // here the folder is missing too.
  EXPECT_THROW(ini.DeleteKey("a", "b"), EIniFileException);
  // The link itself can be found, but the folder its target should be in does not exist, so the
  // write cannot create the file.
  ASSERT_EQ(symlink(dir.File("nowhere/t.ini").c_str(), dir.File("dangling.ini").c_str()), 0);
  EXPECT_THROW(TIniFile(dir.File("dangling.ini")).WriteString("a", "b", "c"), EIniFileException);
}

// Putting a new file at the link's own path would turn the link into a plain file and could lose
// the mode. The write has to reach the target and keep its 0640.
TEST(IniWrite, KeepsTheFileModeAndWritesThroughALink) {
  TempDir dir;
  const std::string target = dir.File("real.ini"), link = dir.File("link.ini");
  WriteFile(target, "[a]\nx=1\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  TIniFile(link).WriteString("a", "x", "2");
  struct stat st;
  // lstat looks at the link itself, while the stat below follows it to the target.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(target), "[a]\nx=2\n");
}

TEST(IniSections, ListEachSectionAndKeyOnceInFileOrder) {
  TempDir dir;
  std::string file = dir.File("l.ini");
  // `[B]` repeats `[b]` and `k2` appears twice, so each must be listed once, in its first spelling
  // and with its first value. `;c` is a comment, not a key.
  WriteFile(file, "[b]\nk2 = \"two\"\n;c=0\nK1=one\nk2=dup\n[a]\n[B]\nk3=x\n");
  TIniFile ini(file);
  std::vector<std::string> out;
  ini.ReadSections(out);
  EXPECT_EQ(out, (std::vector<std::string>{"b", "a"}));
  ini.ReadSection("B", out);
  EXPECT_EQ(out, (std::vector<std::string>{"k2", "K1"}));
  ini.ReadSectionValues("b", out);
  EXPECT_EQ(out, (std::vector<std::string>{"k2=two", "K1=one"}));
  ini.ReadSection("missing", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(ini.SectionExists("A"));
  EXPECT_FALSE(ini.SectionExists("c"));
  EXPECT_TRUE(ini.ValueExists("b", "k1"));
  EXPECT_FALSE(ini.ValueExists("b", "k3")) << "only the first [b] counts";
  EXPECT_FALSE(ini.ValueExists("b", "c"));
}

// Every write reads the file, changes it and stores the whole again. If two processes did this
// without waiting for each other, one would overwrite the keys the other had just added.
TEST(IniWrite, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir dir;
  const std::string file = dir.File("shared.ini");
  constexpr int kWrites = 150;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        // The value depends on both the round and the process, so a value stored under the wrong
        // key would show up below.
        std::string value = std::to_string(i * 7 + p);
        // The call stands before `&& ok`, so the remaining writes still run after one has failed.
        ok = WritePrivateProfileString("s", "p" + std::to_string(p) + "_" + std::to_string(i), &value, file) && ok;
      }
      // _exit ends the child without running destructors or exit handlers, so the folder and the
      // test run remain the parent's business.
      _exit(ok ? 0 : 1);
    }
  }
  // Both children must have finished before the file is read.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  TIniFile ini(file);
  std::vector<std::string> keys;
  ini.ReadSection("s", keys);
  EXPECT_EQ(keys.size(), 2u * kWrites);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kWrites; ++i)
      ASSERT_EQ(ini.ReadInteger("s", "p" + std::to_string(p) + "_" + std::to_string(i), -1), i * 7 + p);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename(), "shared.ini") << "no temporary file left behind";
}
