// The classes root over the desktop's MIME defaults: what the hive lacks the
// desktop answers, and associations written to the hive become the
// desktop's defaults, as xdg-mime sees them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/applicationentry.h"
#include "platform/core/mimeapps.h"
#include "platform/core/registry.h"
#include "testsupport/testsupport.h"

using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Fixture that gives each test a private desktop: the home, config and data directories all lie
// under one temporary directory, so lists and entries are the ones the test wrote. The static
// helpers open a fresh TRegistry per call, which means a value read back has not merely stayed in
// the object that wrote it.
class ClassesDesktopTest : public ::testing::Test {
protected:
  ClassesDesktopTest() {
    // As the programs hand them down from their format table at start-up.
    for (const auto& [extension, type] : {std::pair{".png", "image/png"}, {".bmp", "image/bmp"}, {".gif", "image/gif"},
                                          {".pcx", "image/vnd.zbrush.pcx"}, {".jpg", "image/jpeg"},
                                          {".jpeg", "image/jpeg"}})
      RegisterMimeType(extension, type);
    std::filesystem::create_directories(Apps());
    std::filesystem::create_directories(root_.File("program"));
  }
  std::string Apps() const { return root_.File("data/applications"); }
  std::string Program() const { return root_.File("program") + "/"; }
  std::string MimeApps() const { return root_.File("config/mimeapps.list"); }
  // An executable that exists, as xdg-mime wants of a default's program.
  std::string MakeProgram(const std::string& path) {
    WriteFile(path, "#!/bin/sh\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // Standard error is folded into the output, so when the tool fails its message shows up in the
  // failed comparison. Just the first line is kept; without a newline find() gives npos and substr
  // returns the whole text.
  std::string XdgMimeDefault(const std::string& type) {
    std::string out;
    testsupport::Run("/usr/bin/xdg-mime query default " + type + " 2>&1", &out);
    return out.substr(0, out.find('\n'));
  }
  // Opens without the create flag, so looking a key up does not make it. "<missing>" tells an
  // absent key from one whose default value is empty.
  static std::string ReadDefault(const std::string& key) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    return reg.OpenKey(key, false) ? reg.ReadString("") : "<missing>";
  }
  // Has to return void because ASSERT_TRUE leaves the function with a plain return; the calling
  // test goes on after such a failure.
  static void WriteDefault(const std::string& key, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("", value);
  }
  // Writes the three keys that make up an association. For ".png" and "TavrinImage" they are .png
  // = TavrinImage, \TavrinImage = "TavrinImage files", and the command under
  // \TavrinImage\Shell\Open\Command. The command comes last, so the desktop's side can be complete
  // only after the third write.
  static void WriteAssociation(const std::string& ext, const std::string& type, const std::string& command) {
    WriteDefault(ext, type);
    WriteDefault("\\" + type, type + " files");
    WriteDefault("\\" + type + "\\Shell\\Open\\Command", command);
  }

  // Must stay the first member: members are initialised in the order of declaration, and the ones
  // below build their values from its path. Destruction runs the other way, so the directory
  // object goes last.
  TempDir root_;
  ScopedEnv home_{"HOME", root_.Path().c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", root_.File("config").c_str()};
  ScopedEnv data_{"XDG_DATA_HOME", root_.File("data").c_str()};
  ScopedEnv configDirs_{"XDG_CONFIG_DIRS", root_.File("etc").c_str()};
  ScopedEnv dataDirs_{"XDG_DATA_DIRS", root_.File("share").c_str()};
  // No desktop is named, because a named one may bring its own list that is consulted ahead of the
  // plain mimeapps.list.
  ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", nullptr};
  ScopedEnv program_{"LUMORA_PROGRAM_DIR", root_.File("program").c_str()};
};

TEST_F(ClassesDesktopTest, KeysTheHiveLacksComeFromTheDesktopsDefaults) {
  std::filesystem::create_directories(root_.File("share/applications"));
  // The system-wide list: image/png names an entry that does not exist before one that does,
  // image/gif an entry the user's directory hides, and image/bmp an entry the user's own list
  // tries to override.
  WriteFile(root_.File("share/applications/mimeapps.list"),
            "[Default Applications]\nimage/png=gone.desktop;other.desktop;\nimage/gif=hidden.desktop\n"
            "image/bmp=other.desktop\n");
  WriteFile(root_.File("share/applications/other.desktop"),
            "[Desktop Entry]\nType=Application\nName=Other Viewer\nExec=/usr/bin/other --new \"a b\" %U %i\n");
  WriteFile(root_.File("share/applications/hidden.desktop"), "[Desktop Entry]\nName=H\nExec=h %f\n");
  // Same ID as the system's entry but in the user's data directory, which takes precedence, so
  // Hidden=true there removes the working entry below it.
  WriteFile(Apps() + "/hidden.desktop", "[Desktop Entry]\nHidden=true\n");
  // The user's own list comes first.
  std::filesystem::create_directories(root_.File("config"));
  WriteFile(MimeApps(), "[Default Applications]\nimage/bmp=gone.desktop\n");

  EXPECT_EQ(ReadDefault(".png"), "other") << "the first listed entry that exists";
  EXPECT_EQ(ReadDefault(".PNG"), "other");
  EXPECT_EQ(ReadDefault("\\other"), "Other Viewer");
  // The desktop's command in the hive's form: the program is put in quotes, the quoted argument "a
  // b" stays one argument, %U becomes "%1", and %i disappears since the entry has no icon.
  EXPECT_EQ(ReadDefault("\\other\\Shell\\Open\\Command"), "\"/usr/bin/other\" --new \"a b\" \"%1\"");
  EXPECT_EQ(ReadDefault(".bmp"), "other") << "a list naming nothing that exists gives way to the next";
  EXPECT_EQ(ReadDefault(".gif"), "<missing>") << "a hidden entry hides its ID";
  // The extension has a registered MIME type, but no list names a default for that type.
  EXPECT_EQ(ReadDefault(".pcx"), "<missing>");
  EXPECT_EQ(ReadDefault("\\jpegfile"), "<missing>");

  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  // An intermediate key has to exist too, though the desktop supplies a value only for its parent
  // and for the command below it.
  EXPECT_TRUE(reg.KeyExists("other\\Shell"));
  EXPECT_FALSE(reg.OpenKey("\\.pcx", false));
  // The hive's own key comes first, and the desktop's is never written into it.
  WriteDefault(".png", "mine");
  EXPECT_EQ(ReadDefault(".png"), "mine");
  // Writing "mine" has brought the hive file into being. Had the earlier lookups been stored along
  // the way, the name "other" would be in it.
  EXPECT_EQ(ReadFile(root_.File("config/lumora/registry")).find("other"), std::string::npos);
}

// Follows one MIME list through three changes: taking over image/png, adding image/gif to the same
// entry, and handing image/png back. xdg-mime is asked after each step, so the result is judged by
// the desktop's own tool.
TEST_F(ClassesDesktopTest, AnAssociationBecomesTheDesktopsDefaultAndARestoreGivesItBack) {
  const std::string viewer = MakeProgram(Program() + "viewer");
  MakeProgram(root_.File("other"));
  const std::string otherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=" + root_.File("other") +
                                 " %f\nMimeType=image/png;\n";
  WriteFile(Apps() + "/other.desktop", otherEntry);
  testsupport::MustRun("/usr/bin/xdg-mime default other.desktop image/png");
  // Lines we do not change stay as they are.
  const std::string before = ReadFile(MimeApps());
  // Surrounds the line that will change with a comment, another type's default, a blank line and a
  // second section, to show that a rewrite keeps them.
  WriteFile(MimeApps(), "# mine\n" + before + "image/gif=other.desktop\n\n[Added Associations]\nimage/png=x.desktop;\n");
  ASSERT_EQ(XdgMimeDefault("image/png"), "other.desktop");

  WriteAssociation(".png", "TavrinImage", "\"" + viewer + "\" \"%1\"");
  EXPECT_EQ(XdgMimeDefault("image/png"), "viewer.desktop");
  const std::string entry = Apps() + "/viewer.desktop";
  EXPECT_EQ(testsupport::Run("/usr/bin/desktop-file-validate " + Quote(entry)), 0) << ReadFile(entry);
  // The path needs no quoting here, so it appears bare, and the hive's "%1" has become the field
  // code %f.
  EXPECT_NE(ReadFile(entry).find("Exec=" + viewer + " %f\n"), std::string::npos) << ReadFile(entry);
  std::string expected = before;
  // 13 is the length of "other.desktop". The first occurrence is the image/png default, and the
  // new value is expected with a closing semicolon.
  expected.replace(expected.find("other.desktop"), 13, "viewer.desktop;");
  EXPECT_EQ(ReadFile(MimeApps()),
            "# mine\n" + expected + "image/gif=other.desktop\n\n[Added Associations]\nimage/png=x.desktop;\n");
  // A second type of ours joins the same entry.
  WriteAssociation(".gif", "TavrinImage", "\"" + viewer + "\" \"%1\"");
  EXPECT_EQ(XdgMimeDefault("image/gif"), "viewer.desktop");
  EXPECT_NE(ReadFile(entry).find("MimeType=image/png;image/gif;\n"), std::string::npos) << ReadFile(entry);

  // Restoring the desktop's own handler sets it back without touching its entry.
  WriteAssociation(".png", "other", "\"" + root_.File("other") + "\" \"%1\"");
  EXPECT_EQ(XdgMimeDefault("image/png"), "other.desktop");
  EXPECT_EQ(ReadFile(Apps() + "/other.desktop"), otherEntry);
  // Giving image/png back must not disturb image/gif, which still belongs to our entry.
  EXPECT_EQ(XdgMimeDefault("image/gif"), "viewer.desktop");
}

TEST_F(ClassesDesktopTest, AHandlerTheDesktopDoesNotKnowGetsAnEntryOfOursNamedAfterItsType) {
  MakeProgram(root_.File("my prog"));
  // A foreign entry of the program's name is not ours to write.
  WriteFile(Apps() + "/my prog.desktop", "[Desktop Entry]\nName=x\nExec=x\n");
  // .jpeg and .jpg are both registered as image/jpeg, so this one association also decides what
  // .jpg answers further down.
  WriteAssociation(".jpeg", "jpegfile", "\"" + root_.File("my prog") + "\" -a \"%1\"");
  const std::string entry = ReadFile(Apps() + "/jpegfile.desktop");
  // The space in the path forces quotes around the program, while -a and %f stay bare.
  EXPECT_NE(entry.find("Exec=\"" + root_.File("my prog") + "\" -a %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Name=jpegfile files\n"), std::string::npos);
  EXPECT_EQ(DefaultApplication("image/jpeg"), "jpegfile.desktop");
  // Read back through the desktop alone, the command is the one written.
  WriteFile(root_.File("config/lumora/registry"), "");
  EXPECT_EQ(ReadDefault(".jpg"), "jpegfile");
  EXPECT_EQ(ReadDefault("\\jpegfile\\Shell\\Open\\Command"), "\"" + root_.File("my prog") + "\" -a \"%1\"");
}

// The second parameter of both functions is the text that stands for the file: ExecLine writes it
// as %f, and ExecArguments puts it back where a file code stands. The cases cover spaces, quotes,
// backslashes, percent and dollar signs, backticks, control characters and an empty argument.
TEST(ApplicationEntry, ExecLinesGiveTheirArgumentsBack) {
  const std::vector<std::vector<std::string>> cases = {
      {"/usr/bin/app", "%1"},
      {"/opt/my app/bin", "--title=a \"quoted\" word", "%1"},
      {"/bin/x", "back\\slash", "100%", "$HOME", "`cmd`", "", "%1"},
      {"/bin/x", "tab\there", "new\nline"},
  };
  for (const auto& args : cases) {
    const std::string line = ExecLine(args, "%1");
    // The file as a desktop reads it: the string escapes first, then the quoting.
    const std::string text = "[Desktop Entry]\nExec=" + line + "\n";
    EXPECT_EQ(ExecArguments(ParseApplicationEntry(text).Exec, "%1"), args) << line;
  }
  EXPECT_EQ(ExecLine({"/usr/bin/app", "%1"}, "%1"), "/usr/bin/app %f");
  // %F gives the file, %c and %k vanish without leaving empty arguments, and %% is a literal
  // percent sign.
  EXPECT_EQ(ExecArguments("app %F %c %k --x=%%", "F"), (std::vector<std::string>{"app", "F", "--x=%"}));
  // An unclosed quote yields no arguments at all instead of the part read so far.
  EXPECT_TRUE(ExecArguments("app \"unclosed", "F").empty());
}

TEST(MimeApps, RegisteredTypesAnswerFirstAndOthersComeFromTheDatabase) {
  RegisterMimeType(".jpg", "image/jpeg");
  RegisterMimeType(".PCX", "image/x-first");
  // Same extension in another case: the later registration replaces the earlier one, as the lookup
  // of .pcx below shows.
  RegisterMimeType(".pcx", "image/vnd.zbrush.pcx");
  TempDir dir;
  ScopedEnv data("XDG_DATA_HOME", dir.File("data").c_str());
  ScopedEnv dirs("XDG_DATA_DIRS", dir.File("share").c_str());
  std::filesystem::create_directories(dir.File("share/mime"));
  // Each line holds weight, type and pattern. For .qq the weight 80 beats the 50 listed before it.
  // The cs flag makes a pattern case-sensitive, so .QC matches and .qc does not, while .Qq still
  // finds *.qq.
  WriteFile(dir.File("share/mime/globs2"),
            "# comment\n50:text/x-low:*.qq\n80:text/x-high:*.qq\n50:text/x-case:*.QC:cs\n");
  EXPECT_EQ(MimeTypeForExtension(".JPG"), "image/jpeg");
  EXPECT_EQ(MimeTypeForExtension(".pcx"), "image/vnd.zbrush.pcx");
  EXPECT_EQ(MimeTypeForExtension(".Qq"), "text/x-high");
  EXPECT_EQ(MimeTypeForExtension(".QC"), "text/x-case");
  EXPECT_EQ(MimeTypeForExtension(".qc"), "");
  EXPECT_EQ(MimeTypeForExtension(".none"), "");
}

}  // namespace
