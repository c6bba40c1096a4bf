/*
 * Checks a registry that is kept as a text file below the XDG configuration folder. The tests open
 * keys and write typed values through one TRegistry, then often read them through another, so that
 * what they see has passed through the file. Others cover damaged files, two processes writing at
 * once, TRegIniFile, which keeps sections as subkeys, and the lookup of the XDG folders. The
 * fixture redirects the environment to a temporary folder and puts it back afterwards, so the
 * user's own registry file is left alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/registry.h"
#include "platform/core/xdgdirs.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Points HOME and the XDG folders at a temporary folder for one test.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      // The value is copied at once, because the pointer from getenv may not outlive the setenv
      // calls below. An empty optional marks a variable that was not set, which differs from one
      // set to an empty text.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("HOME", home_.Path().c_str(), 1);
    // XDG_DATA_HOME is saved above but not set here; the test of the XDG folders changes it.
    setenv("XDG_CONFIG_HOME", (home_.Path() + "/config").c_str(), 1);
  }
  // Runs before home_ is destroyed, so the environment no longer names the temporary folder when
  // that object goes.
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  std::string HivePath() const { return home_.Path() + "/config/lumora/registry"; }

  TempDir home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Hands back the message so that a test can compare its exact wording. When nothing is thrown, the
// returned text makes that comparison fail in a readable way.
std::string ExpectInvalidType(const std::function<void()>& read) {
  try {
    read();
  } catch (const ERegistryException& e) {
    return e.Message();
  }
  return "no exception";
}

}  // namespace

TEST_F(RegistryTest, AFreshHiveHasTheStandardValuesAndIsSavedPrivately) {
  std::filesystem::create_directories(home_.Path() + "/config");
  WriteFile(home_.Path() + "/config/user-dirs.dirs", "# made by a test\nXDG_DESKTOP_DIR=\"$HOME/Bureau \\\"1\\\"\"\n");
  // The file uses shell quoting: $HOME is replaced and each \" becomes a plain quote. The odd
  // folder name also has to survive as a registry value below.
  EXPECT_EQ(XdgDesktopDir(), home_.Path() + "/Bureau \"1\"");

  struct Expected {
    const char *key, *name, *value;
  } seeded[] = {
      {"\\Control Panel\\Desktop", "Wallpaper", ""},
      {"\\Control Panel\\Desktop", "TileWallpaper", "0"},
      {"\\Control Panel\\Desktop", "WallpaperStyle", "0"},
      {"\\Control Panel\\Desktop\\WindowMetrics", "Shell Icon Size", "32"},
      {"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop", nullptr},
  };
  // Opens a new TRegistry on each run, so the second run reads what was saved. A failing ASSERT
  // leaves only this lambda, and the test goes on.
  auto checkSeeded = [&] {
    TRegistry reg;
    for (const Expected& e : seeded) {
      ASSERT_TRUE(reg.OpenKeyReadOnly(e.key)) << e.key;
      EXPECT_EQ(reg.GetDataType(e.name), rdString) << e.name;
      // The null value in the table stands for the desktop folder, which depends on the temporary
      // home and is known only at run time.
      EXPECT_EQ(reg.ReadString(e.name), e.value ? e.value : XdgDesktopDir()) << e.name;
    }
  };
  checkSeeded();
  EXPECT_FALSE(std::filesystem::exists(HivePath())) << "reading writes nothing";

  TRegistry reg;
  // Creating a key is the first write, so the file must exist from here on, and it must still give
  // the standard values.
  ASSERT_TRUE(reg.OpenKey("Software\\Lumora", true));
  checkSeeded();
  struct stat st;
  ASSERT_EQ(stat(HivePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(stat((home_.Path() + "/config/lumora").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(RegistryTest, KeysOpenAbsoluteOrRelativeAndAFailedOpenKeepsTheCurrentKey) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  // With no key open, a path without a leading backslash starts at the root. The trailing
  // backslash is dropped from CurrentPath.
  ASSERT_TRUE(reg.OpenKey("Software\\Tavrin Software\\FTP\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Tavrin Software\\FTP");
  ASSERT_TRUE(reg.OpenKey("Profiles", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Tavrin Software\\FTP\\Profiles");
  // A leading backslash starts at the root even while a key is open, and upper and lower case
  // count as the same.
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\tavrin software"));
  EXPECT_FALSE(reg.KeyExists("Software")) << "relative to the open key";

  // If a failed open moved or closed the current key, later relative names and writes would go to
  // the wrong place.
  for (const char* failing : {"Missing", "\\Software\\Missing", "Bad\x01Name"}) {
    EXPECT_FALSE(reg.OpenKey(failing, false)) << failing;
    EXPECT_EQ(reg.CurrentPath(), "Software\\Tavrin Software\\FTP\\Profiles") << failing;
  }
  EXPECT_FALSE(reg.OpenKey("Bad\nName", true));
  std::string tooDeep;
  // Each of the 520 nested names would be valid by itself, so it is the depth that is refused,
  // even with creation allowed.
  for (int i = 0; i < 520; ++i) tooDeep += "\\k";
  EXPECT_FALSE(reg.OpenKey(tooDeep, true));
  // CreateKey throws on a bad name, where OpenKey returns false.
  EXPECT_THROW(reg.CreateKey("Bad\tName"), ERegistryException);

  ASSERT_TRUE(reg.OpenKey("\\software\\TAVRIN SOFTWARE", false));
  // CurrentPath repeats the spelling given to OpenKey, not the one stored in the key.
  EXPECT_EQ(reg.CurrentPath(), "software\\TAVRIN SOFTWARE");
  std::vector<std::string> names;
  reg.GetKeyNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"FTP"}) << "names keep the case they were created with";
  EXPECT_TRUE(reg.HasSubKeys());

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_TRUE(reg.KeyExists("Software\\Tavrin Software")) << "with no key open, names start at the root";
}

TEST_F(RegistryTest, MissingAndWronglyTypedValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\T", true));
  reg.WriteString("Text", "12");
  reg.WriteInteger("Number", 12);
  // A missing text reads as empty, but a missing number raises below, since no number could stand
  // for "not there".
  EXPECT_EQ(reg.ReadString("Nope"), "");
  EXPECT_FALSE(reg.ValueExists("Nope"));
  EXPECT_EQ(reg.GetDataSize("Nope"), -1);
  EXPECT_EQ(reg.GetDataType("Nope"), rdUnknown);
  EXPECT_EQ(ExpectInvalidType([&] { reg.ReadInteger("Nope"); }), "Invalid data type for 'Nope'");
  // The text is "12", yet it is not converted: the stored type has to match the reading method.
  EXPECT_EQ(ExpectInvalidType([&] { reg.ReadInteger("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(ExpectInvalidType([&] { reg.ReadBool("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(ExpectInvalidType([&] { reg.ReadString("Number"); }), "Invalid data type for 'Number'");
  char buf[8];
  EXPECT_EQ(ExpectInvalidType([&] { reg.ReadBinaryData("Text", buf, sizeof buf); }), "Invalid data type for 'Text'");
  EXPECT_EQ(reg.ReadInteger("NUMBER"), 12);
  // "12" has two characters and a terminator, which makes 3. The number takes its 4 bytes.
  EXPECT_EQ(reg.GetDataSize("Text"), 3) << "a string counts its terminator";
  EXPECT_EQ(reg.GetDataSize("Number"), 4);
}

TEST_F(RegistryTest, EveryByteRoundTripsThroughTheFile) {
  // The length is passed because a text built from the bare literal would end at the first zero
  // byte. The literal is split after \xff, as the following b would otherwise be read as part of
  // the hex number.
  const std::string awkward("nul\0cr\rlf\nff\xff" "bs\\q\"\x80\x01 M\xc3\xbcller \xed\xa0\x80", 33);
  const std::string binary("\0\r\n\xff\\\"\x80", 7);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Round\\Trip", true));
    reg.WriteString("Password", awkward);
    reg.WriteString(awkward, "value under an awkward name");
    reg.WriteString("", "default value");
    reg.WriteExpandString("Expand", "$HOME\\x");
    reg.WriteBinaryData("Bytes", binary.data(), static_cast<int>(binary.size()));
    // A binary value without bytes is still a value and has to be read back with length 0.
    reg.WriteBinaryData("NoBytes", nullptr, 0);
    reg.WriteInteger("Min", INT32_MIN);
    reg.WriteBool("Flag", true);
  }
  const std::string text = ReadFile(HivePath());
  // Both awkward and binary hold zero bytes and carriage returns, so these must have been written
  // in some escaped form.
  EXPECT_EQ(text.find('\0'), std::string::npos) << "the hive is text";
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("M\xc3\xbcller"), std::string::npos) << "valid UTF-8 stays readable";

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\round\\trip"));
  EXPECT_EQ(reg.ReadString("password"), awkward);
  EXPECT_EQ(reg.ReadString(awkward), "value under an awkward name");
  EXPECT_EQ(reg.ReadString(""), "default value");
  EXPECT_EQ(reg.GetDataType("Expand"), rdExpandString);
  // The text comes back as written; ReadString does not replace $HOME.
  EXPECT_EQ(reg.ReadString("Expand"), "$HOME\\x");
  char buf[16] = {};
  EXPECT_EQ(reg.GetDataType("Bytes"), rdBinary);
  ASSERT_EQ(reg.ReadBinaryData("Bytes", buf, sizeof buf), 7);
  EXPECT_EQ(std::string(buf, 7), binary);
  // The value has 7 bytes and the buffer 6. It raises and does not hand out a shortened value.
  EXPECT_THROW(reg.ReadBinaryData("Bytes", buf, 6), ERegistryException) << "a short buffer is refused";
  EXPECT_EQ(reg.ReadBinaryData("NoBytes", buf, 0), 0);
  EXPECT_EQ(reg.ReadInteger("Min"), INT32_MIN);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  std::vector<std::string> names;
  reg.GetValueNames(names);
  // Names come in the order of writing, with their case kept, and the default value appears as an
  // empty name.
  EXPECT_EQ(names, (std::vector<std::string>{"Password", awkward, "", "Expand", "Bytes", "NoBytes", "Min", "Flag"}));
}

TEST_F(RegistryTest, WritesGoToTheOpenKeyOrTheRootAndEachRootIsItsOwn) {
  TRegistry reg;
  // No key is open, so the value goes to the root of HKEY_CURRENT_USER, the root a new object
  // starts with.
  reg.WriteString("AtRoot", "r");
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey(".bmp", true));
  reg.WriteString("", "Lumora.bmp");

  TRegistry fresh;
  EXPECT_EQ(fresh.ReadString("AtRoot"), "r");
  EXPECT_FALSE(fresh.KeyExists(".bmp"));
  fresh.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(fresh.ValueExists("AtRoot"));
  ASSERT_TRUE(fresh.OpenKey(".BMP", false));
  EXPECT_EQ(fresh.ReadString(""), "Lumora.bmp");
  fresh.SetRootKey(HKEY_LOCAL_MACHINE);
  // A key left open across the change would still belong to the old root.
  EXPECT_EQ(fresh.CurrentPath(), "") << "changing the root closes the key";
  EXPECT_FALSE(fresh.KeyExists(".bmp"));
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\A\\B\\C", true));
  reg.WriteString("v", "1");
  ASSERT_TRUE(reg.OpenKey("\\A", false));
  reg.WriteString("w", "2");
  // Value names ignore case, so "W" removes "w" and the second call finds nothing left to delete.
  EXPECT_TRUE(reg.DeleteValue("W"));
  EXPECT_FALSE(reg.DeleteValue("w"));
  EXPECT_FALSE(reg.DeleteKey("")) << "the open key itself is not deleted by an empty name";
  EXPECT_FALSE(reg.DeleteKey("Missing"));
  EXPECT_TRUE(reg.DeleteKey("b")) << "with its subkeys";
  EXPECT_FALSE(reg.KeyExists("\\A\\B\\C"));
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_TRUE(reg.KeyExists("\\A"));
}

TEST_F(RegistryTest, WritesRefusedWhereTheKeyCannotTakeThem) {
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey("\\Gone", true));
  TRegistry other;
  ASSERT_TRUE(other.DeleteKey("\\Gone"));
  // The writer still has the key open when another object deletes it. Its write has to fail with
  // an error, as a silent loss would go unnoticed.
  EXPECT_EQ(ExpectInvalidType([&] { writer.WriteString("x", "y"); }), "Failed to set data for 'x'");
  EXPECT_FALSE(other.KeyExists("\\Gone")) << "a write does not bring a deleted key back";

  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey("\\Kept", true));
  // Opening the same key again for reading takes away the write access of the first open.
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\Kept"));
  EXPECT_THROW(reader.WriteInteger("x", 1), ERegistryException);
  EXPECT_FALSE(reader.ValueExists("x"));
}

TEST_F(RegistryTest, ADamagedHiveIsReadAsFarAsItGoesAndNeverOverwritten) {
  std::filesystem::create_directories(home_.Path() + "/config/lumora");
  const std::string damaged =
      "[HKEY_CURRENT_USER\\Good]\n\"a\"=\"1\"\n\"b\"=\"unterminated\n\"c\"=dword:0000002a\n";
  WriteFile(HivePath(), damaged);
  TRegistry reg;
  // The third line lacks its closing quote. Only that value is lost: "a" before it and "c" after
  // it are still read, the latter as hex 2a, which is 42.
  ASSERT_TRUE(reg.OpenKey("\\Good", false));
  EXPECT_EQ(reg.ReadString("a"), "1");
  EXPECT_FALSE(reg.ValueExists("b"));
  EXPECT_EQ(reg.ReadInteger("c"), 42);
  try {
    reg.WriteString("d", "x");
    ADD_FAILURE() << "the write went through";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "The registry file " + HivePath() + " is damaged at line 3");
  }
  // A write would save only what could be read and so lose the damaged line for good. The file
  // must therefore stay as it was, byte for byte.
  EXPECT_EQ(ReadFile(HivePath()), damaged);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 60;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    // The children inherit the environment set by the fixture, so both write to the same file.
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      int failures = 0;
      for (int i = 0; i < kWrites; ++i) {
        try {
          // A new object for each write makes the two processes take turns in many small updates.
          // An update based on an outdated reading of the file would drop values of the other
          // process.
          TRegistry reg;
          if (!reg.OpenKey("\\Software\\P" + std::to_string(p), true)) ++failures;
          reg.WriteInteger("v" + std::to_string(i), i);
        } catch (...) {
          ++failures;
        }
      }
      // Leaves without running destructors. Otherwise the child would go on through the test
      // program and tear down the fixture whose folder the parent and the other child still use.
      _exit(failures ? 1 : 0);
    }
  }
  // Both children have to be finished before the values are counted.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TRegistry reg;
  for (int p = 0; p < 2; ++p) {
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\P" + std::to_string(p)));
    for (int i = 0; i < kWrites; ++i) ASSERT_EQ(reg.ReadInteger("v" + std::to_string(i)), i);
  }
}

TEST_F(RegistryTest, RegIniFileKeepsSectionsAsSubkeysAndNumbersAsText) {
  {
    TRegIniFile ini("Software\\Tavrin Software\\FTP\\Profiles\\");
    // An empty section means the key of the file itself.
    ini.WriteString("", "CurrentServer", "Home");
    ini.WriteString("Home", "HostName", "ftp.example.org");
    ini.WriteInteger("Home", "PassiveMode", 1);
    ini.WriteBool("Home", "UseProxyServer", false);
    ini.WriteString("Work", "Port", "abc");
    EXPECT_EQ(ini.CurrentPath(), "Software\\Tavrin Software\\FTP\\Profiles") << "the file's key is put back";
  }
  TRegistry raw;
  ASSERT_TRUE(raw.OpenKeyReadOnly("\\Software\\Tavrin Software\\FTP\\Profiles\\Home"));
  // Numbers and flags are stored as text here, unlike WriteInteger of TRegistry, so a plain
  // registry reader must use ReadString: true would be "1", false is "0".
  EXPECT_EQ(raw.GetDataType("PassiveMode"), rdString);
  EXPECT_EQ(raw.ReadString("PassiveMode"), "1");
  EXPECT_EQ(raw.ReadString("UseProxyServer"), "0");

  TRegIniFile ini("Software\\Tavrin Software\\FTP\\Profiles");
  EXPECT_EQ(ini.ReadString("", "currentserver", ""), "Home");
  EXPECT_EQ(ini.ReadString("HOME", "hostname", "-"), "ftp.example.org");
  EXPECT_EQ(ini.ReadString("Home", "Missing", "-"), "-");
  // A missing section gives the default just as a missing value does.
  EXPECT_EQ(ini.ReadString("Nobody", "HostName", "-"), "-");
  EXPECT_EQ(ini.ReadInteger("Home", "PassiveMode", 0), 1);
  EXPECT_EQ(ini.ReadInteger("Work", "Port", 21), 21) << "text that is no number gives the default";
  EXPECT_EQ(ini.ReadInteger("Work", "Missing", 21), 21);
  EXPECT_FALSE(ini.ReadBool("Home", "UseProxyServer", true));
  EXPECT_TRUE(ini.ReadBool("Home", "Missing", true));

  std::vector<std::string> out;
  ini.ReadSections(out);
  EXPECT_EQ(out, (std::vector<std::string>{"Home", "Work"}));
  // The same vector is passed again and again, and the expected lists show that each call replaces
  // its content.
  ini.ReadSection("home", out);
  EXPECT_EQ(out, (std::vector<std::string>{"HostName", "PassiveMode", "UseProxyServer"}));
  ini.ReadSectionValues("Home", out);
  EXPECT_EQ(out, (std::vector<std::string>{"HostName=ftp.example.org", "PassiveMode=1", "UseProxyServer=0"}));

  // With a section and a name, DeleteKey removes one value; the other values of "Home" stay.
  ini.DeleteKey("Home", "PassiveMode");
  EXPECT_EQ(ini.ReadInteger("Home", "PassiveMode", 7), 7);
  ini.EraseSection("work");
  ini.EraseSection("");
  ini.ReadSections(out);
  EXPECT_EQ(out, std::vector<std::string>{"Home"});
  EXPECT_EQ(ini.ReadString("", "CurrentServer", ""), "Home") << "an empty section never erases the key itself";
  EXPECT_EQ(ini.CurrentPath(), "Software\\Tavrin Software\\FTP\\Profiles");
}

TEST_F(RegistryTest, RegIniFileOnAKeyThatCannotExistNeverFallsBackOnTheRoot) {
  TRegIniFile ini("Bad\x01Key");
  // The constructor does not throw on the impossible key. Reads then give the default and writes
  // raise, and the check at the root shows that "x" did not end up there.
  EXPECT_EQ(ini.ReadString("", "x", "d"), "d");
  EXPECT_THROW(ini.WriteString("", "x", "v"), ERegistryException);
  TRegistry root;
  EXPECT_FALSE(root.ValueExists("x"));
}

TEST_F(RegistryTest, XdgFoldersFollowTheEnvironmentAndUserDirs) {
  const std::string home = home_.Path();
  EXPECT_EQ(XdgConfigHome(), home + "/config");
  // A relative path in these variables counts as not set, so the standard folders below the home
  // folder are used.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("XDG_DATA_HOME", "also/relative", 1);
  EXPECT_EQ(XdgConfigHome(), home + "/.config");
  EXPECT_EQ(XdgDataHome(), home + "/.local/share");
  unsetenv("XDG_DATA_HOME");

  struct Case {
    const char* dirsFile;  // nullptr: no user-dirs.dirs
    std::string desktop;
  } cases[] = {
      {nullptr, home + "/Desktop"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"/data/\xc3\xa9\\$x\"\n", "/data/\xc3\xa9$x"},
      {"XDG_DESKTOP_DIR=\"$HOMEX/no\"\n", home + "/Desktop"},
      {"XDG_DESKTOP_DIR=relative\n", home + "/Desktop"},
  };
  setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
  std::filesystem::create_directories(home + "/cfg");
  // An escaped dollar sign is taken as a plain one. $HOMEX is another variable and not $HOME with
  // an X after it, and a value without quotes is not accepted, so both of these fall back to the
  // Desktop folder.
  for (const Case& c : cases) {
    // Clears the file of the previous case; that there is none yet in the first round does no
    // harm.
    std::filesystem::remove(home + "/cfg/user-dirs.dirs");
    if (c.dirsFile) WriteFile(home + "/cfg/user-dirs.dirs", c.dirsFile);
    EXPECT_EQ(XdgDesktopDir(), c.desktop) << (c.dirsFile ? c.dirsFile : "no file");
  }
}
