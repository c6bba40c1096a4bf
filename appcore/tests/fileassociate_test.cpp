// Taking the picture types over and giving them back, on the hive alone
// (the desktop's folders are empty and private to each test).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "appcore/fileassociate.h"
#include "appcore/shellext.h"
#include "formats/registration.h"
#include "platform/core/commandline.h"
#include "platform/core/registry.h"
#include "testsupport/testsupport.h"

using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

class FileAssociateTest : public ::testing::Test {
protected:
  // The programs hand the format table's MIME types down at start-up.
  static void SetUpTestSuite() { RegisterImageMimeTypes(); }
  static void Set(const std::string& key, const std::string& value, HKEY root = HKEY_CLASSES_ROOT,
                  const std::string& name = "") {
    TRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
  }
  static std::string Get(const std::string& key, HKEY root = HKEY_CLASSES_ROOT, const std::string& name = "") {
    TRegistry reg;
    reg.SetRootKey(root);
    return reg.OpenKey(key, false) ? reg.ReadString(name) : "<missing>";
  }
  static std::string IconSize() {
    return Get("\\Control Panel\\Desktop\\WindowMetrics", HKEY_CURRENT_USER, "Shell Icon Size");
  }
  // The component as the association dialog makes it.
  void Fill(TVQFileAssociate& a, std::initializer_list<const char*> exts) {
    a.IniFileName = ini_;
    a.OpenWith = viewer_;
    a.ExtDescription = "TavrinImage";
    a.FileDescription = "Tavrin Image";
    a.ParamString = "%1";
    for (const char* e : exts) a.Extensions.Add(e);
  }
  void Associate(std::initializer_list<const char*> exts) {
    TVQFileAssociate a(nullptr);
    Fill(a, exts);
    a.AssociateExtensions();
  }
  void Restore(std::initializer_list<const char*> exts) {
    TVQFileAssociate a(nullptr);
    Fill(a, exts);
    a.RestoreAssociations();
  }
  // A value of associate.ini as Python's own INI reader sees it.
  std::string PythonIni(const std::string& section, const std::string& key) {
    std::string out;
    testsupport::Run("/usr/bin/python3 -c " +
                         Quote("import configparser,sys\nc=configparser.RawConfigParser()\nc.optionxform=str\n"
                               "c.read(sys.argv[1])\nprint(c.get(sys.argv[2],sys.argv[3]) if c.has_option("
                               "sys.argv[2],sys.argv[3]) else '<missing>', end='')") +
                         " " + Quote(ini_) + " " + Quote(section) + " " + Quote(key),
                     &out);
    return out;
  }

  TempDir dir_;
  ScopedEnv home_{"HOME", dir_.Path().c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", dir_.File("config").c_str()};
  ScopedEnv data_{"XDG_DATA_HOME", dir_.File("data").c_str()};
  ScopedEnv configDirs_{"XDG_CONFIG_DIRS", dir_.File("etc").c_str()};
  ScopedEnv dataDirs_{"XDG_DATA_DIRS", dir_.File("share").c_str()};
  ScopedEnv program_{"LUMORA_PROGRAM_DIR", dir_.File("Program Files").c_str()};
  std::string ini_ = dir_.File("associate.ini");
  std::string viewer_ = dir_.File("Program Files/Viewer");
};

TEST_F(FileAssociateTest, TakingOverAForeignHandlerRemembersItOnceAndRestoringBringsItBack) {
  Set(".jpg", "jpegfile");
  Set("\\jpegfile", "JPEG Image");
  Set("\\jpegfile\\Shell\\Open\\Command", "\"/usr/bin/other\" \"%1\"");
  Associate({".jpg"});
  EXPECT_EQ(PythonIni(".jpg", "OpenWith"), "/usr/bin/other");
  EXPECT_EQ(PythonIni(".jpg", "ExtDescription"), "jpegfile");
  EXPECT_EQ(PythonIni(".jpg", "FileDescription"), "JPEG Image");
  EXPECT_EQ(PythonIni(".jpg", "ParamString"), "%1");
  EXPECT_EQ(ReadFile(ini_), "[.jpg]\nOpenWith=/usr/bin/other\nExtDescription=jpegfile\nFileDescription=JPEG Image\n"
                            "ParamString=%1\n");
  EXPECT_EQ(Get(".JPG"), "TavrinImage");
  EXPECT_EQ(Get("\\TavrinImage"), "Tavrin Image");
  EXPECT_EQ(Get("\\TavrinImage\\Shell\\Open\\Command"), "\"" + viewer_ + "\" \"%1\"") << "the path keeps its case";

  // The second time the handler found is this program, written in another case.
  const std::string first = ReadFile(ini_);
  viewer_ = dir_.File("program files/viewer");
  Associate({".jpg"});
  EXPECT_EQ(ReadFile(ini_), first);

  Restore({".jpg"});
  EXPECT_EQ(Get(".jpg"), "jpegfile");
  EXPECT_EQ(Get("\\jpegfile"), "JPEG Image");
  EXPECT_EQ(Get("\\jpegfile\\Shell\\Open\\Command"), "\"/usr/bin/other\" \"%1\"");
}

// An extension the user never chose a handler for gets its three keys, and
// its section says that there was no choice of the user's own; a restore
// takes the association away again.
TEST_F(FileAssociateTest, AFreshExtensionIsRecordedAsTheUsersNoChoiceAndRestoredToNone) {
  Associate({".pcx"});
  EXPECT_EQ(Get(".pcx"), "TavrinImage");
  EXPECT_EQ(Get("\\TavrinImage\\Shell\\Open\\Command"), "\"" + viewer_ + "\" \"%1\"");
  EXPECT_EQ(ReadFile(ini_), "[.pcx]\nSystemDefault=1\n");
  Restore({".pcx"});
  EXPECT_EQ(Get(".pcx"), "<missing>");
  EXPECT_EQ(Get("\\TavrinImage"), "Tavrin Image") << "the type stays for other extensions";

  // A later choice of the user's own replaces the record.
  Set(".pcx", "pcxfile");
  Set("\\pcxfile\\Shell\\Open\\Command", "\"/usr/bin/other\" \"%1\"");
  Associate({".pcx"});
  EXPECT_EQ(PythonIni(".pcx", "OpenWith"), "/usr/bin/other");
  EXPECT_EQ(PythonIni(".pcx", "SystemDefault"), "<missing>");
  Restore({".pcx"});
  EXPECT_EQ(Get(".pcx"), "pcxfile");

  TShellExt shell(nullptr);
  shell.SetExtension(".gif");
  EXPECT_FALSE(shell.ReadAssociation()) << "no type name";
  TVQFileAssociate a(nullptr);
  Fill(a, {});
  EXPECT_FALSE(a.RestoreExtension(".gif"));
  EXPECT_EQ(Get(".gif"), "<missing>");
}

TEST_F(FileAssociateTest, CommandsSplitIntoProgramAndParameters) {
  struct Case {
    const char *command, *program, *params;
  } cases[] = {
      {"\"C:/Program Files/app.exe\" \"%1\"", "C:/Program Files/app.exe", "%1"},
      {"/usr/bin/other \"%1\"", "/usr/bin/other", "\"%1\""},
      {"\"/usr/bin/other\"", "/usr/bin/other", ""},
      {"/usr/bin/other", "/usr/bin/other", ""},
      {"\"/usr/bin/x\" -a \"b c\" %1", "/usr/bin/x", "-a b c %1"},
      {"\"/usr/bin/no close", "/usr/bin/no close", ""},
      {"\"\"", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string program = "?", params = "?";
    SplitOpenCommand(c.command, program, params);
    EXPECT_EQ(program, c.program) << c.command;
    EXPECT_EQ(params, c.params) << c.command;
  }
}

TEST_F(FileAssociateTest, RestoringWithoutARecordRewritesTheCurrentCommandWhole) {
  // The program without quotes, its parameter with them.
  Set(".png", "pngfile");
  Set("\\pngfile\\Shell\\Open\\Command", "/usr/bin/other \"%1\"");
  Restore({".png"});
  const std::vector<std::string> args = SplitCommandLine(Get("\\pngfile\\Shell\\Open\\Command"));
  EXPECT_EQ(args, (std::vector<std::string>{"/usr/bin/other", "%1"}));

  // A remembered value that is empty gives way to the current one.
  testsupport::WriteFile(ini_, "[.png]\nOpenWith=/usr/bin/third\nExtDescription=\nParamString=\n");
  Restore({".png"});
  EXPECT_EQ(Get(".png"), "pngfile");
  EXPECT_EQ(SplitCommandLine(Get("\\pngfile\\Shell\\Open\\Command")),
            (std::vector<std::string>{"/usr/bin/third", "%1"}));

  // A type without an open command has no program: its description is not one.
  Set(".bmp", "bmpfile");
  Set("\\bmpfile", "Bitmap Picture");
  TShellExt shell(nullptr);
  shell.SetExtension(".bmp");
  ASSERT_TRUE(shell.ReadAssociation());
  EXPECT_EQ(shell.FileDescription(), "Bitmap Picture");
  EXPECT_EQ(shell.OpenWith(), "");
  EXPECT_EQ(shell.ParamString(), "");
}

TEST_F(FileAssociateTest, EachOperationStepsTheIconSizeDownAndBack) {
  EXPECT_EQ(IconSize(), "32");
  Set("\\Control Panel\\Desktop\\WindowMetrics", "48", HKEY_CURRENT_USER, "Shell Icon Size");
  Associate({".bmp"});
  EXPECT_EQ(IconSize(), "48");
  Set("\\Control Panel\\Desktop\\WindowMetrics", "abc", HKEY_CURRENT_USER, "Shell Icon Size");
  Restore({".bmp"});
  EXPECT_EQ(IconSize(), "32");

  // An empty list touches nothing at all.
  Set("\\Control Panel\\Desktop\\WindowMetrics", "abc", HKEY_CURRENT_USER, "Shell Icon Size");
  const std::string hive = dir_.File("config/lumora/registry");
  struct stat before {}, after {};
  ASSERT_EQ(stat(hive.c_str(), &before), 0);
  const std::string content = ReadFile(hive);
  Associate({});
  Restore({});
  TVQFileAssociate remember(nullptr);
  Fill(remember, {});
  remember.RememberExtensions();
  ASSERT_EQ(stat(hive.c_str(), &after), 0);
  EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFile(hive), content);

  // Without the window metrics nothing is written, not even at the root.
  TRegistry reg;
  ASSERT_TRUE(reg.DeleteKey("\\Control Panel\\Desktop\\WindowMetrics"));
  Associate({".gif"});
  EXPECT_EQ(Get("\\Control Panel\\Desktop\\WindowMetrics", HKEY_CURRENT_USER, "Shell Icon Size"), "<missing>");
  EXPECT_FALSE(reg.ValueExists("Shell Icon Size"));
}

// On a fresh account the desktop answers of itself: from its system-wide
// list, or from the applications that offer the type. After Associate and
// Restore it answers as before, and the user's own files keep nothing of ours.
TEST_F(FileAssociateTest, RestoreOnAFreshAccountGivesTheDesktopItsOwnDefaultsBack) {
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  std::filesystem::create_directories(dir_.File("share/applications"));
  std::filesystem::create_directories(dir_.File("bin"));
  for (const char* program : {"shots", "viewer"}) {
    testsupport::WriteFile(dir_.File("bin/") + program, "#!/bin/sh\n");
    chmod(dir_.File("bin/").append(program).c_str(), 0755);
  }
  viewer_ = dir_.File("bin/viewer");
  testsupport::WriteFile(dir_.File("share/applications/org.example.Shots.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Shots\nExec=" + dir_.File("bin/shots") +
                             " %F\nMimeType=image/jpeg;image/png;\n");
  testsupport::WriteFile(dir_.File("share/applications/mimeapps.list"),
                         "[Default Applications]\nimage/png=org.example.Shots.desktop;\n");
  const auto query = [](const char* type) {
    std::string out;
    testsupport::Run(std::string("/usr/bin/xdg-mime query default ") + type, &out);
    return out;
  };
  ASSERT_EQ(query("image/jpeg"), "org.example.Shots.desktop\n");
  ASSERT_EQ(query("image/png"), "org.example.Shots.desktop\n");

  Associate({".jpg", ".jpeg", ".png"});
  EXPECT_NE(query("image/jpeg"), "org.example.Shots.desktop\n");
  EXPECT_NE(query("image/png"), "org.example.Shots.desktop\n");
  Restore({".jpg", ".png"});
  EXPECT_NE(query("image/jpeg"), "org.example.Shots.desktop\n") << ".jpeg still goes to the viewer";
  EXPECT_EQ(query("image/png"), "org.example.Shots.desktop\n");
  Restore({".jpeg"});
  EXPECT_EQ(query("image/jpeg"), "org.example.Shots.desktop\n");
  const std::string lists = ReadFile(dir_.File("config/mimeapps.list"));
  EXPECT_EQ(lists.find("image/"), std::string::npos) << lists;
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("data/applications"), error)) << "our entry offers nothing";
}

}  // namespace
