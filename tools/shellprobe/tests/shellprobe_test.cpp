// shellprobe from outside, as the checks of the shell's commands use it:
// each verb on temporary trees, drops, the failures, and under Xvfb the
// clipboard read and filled by xclip and real drags made with xdotool.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/core/fileuri.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;

// Each test gets its own temporary tree, which SetUp() fills and Probe() passes to the program as
// its home, data and configuration folders. The tests then compare the printed text, the exit code
// and the files left on disk.
class ShellProbe : public ::testing::Test {
protected:
  void SetUp() override {
    // Every file has different content, so a later check can tell which one arrived. The space in
    // "b c.png" tests quoting and URI escaping.
    Sh("mkdir -p $T/home/s $T/home/d $T/home/drag $T/other $T/data $T/config && printf a > $T/home/s/a.jpg && "
       "printf bc > \"$T/home/s/b c.png\" && printf m > $T/other/m.gif && printf x > $T/home/drag/x.png && "
       "printf y > $T/home/drag/y.png");
  }
  void Sh(const std::string& script) {
    // The script is quoted as a whole, so the outer shell leaves $T alone and the inner one
    // expands it from its environment.
    testsupport::MustRun("T=" + Quote(temp_.Path()) + " /bin/sh -c " + Quote(script));
  }
  std::string T(const std::string& name) { return temp_.File(name); }
  std::string Home(const std::string& name) { return temp_.File("home/" + name); }
  bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  // Runs the probe headless with the test's folders; its output and exit code.
  int Probe(const std::string& args, std::string& out) {
    // Without DISPLAY the probe doesn't take its path of serving the clipboard from a child. The
    // redirected folders keep the trash and settings inside the temporary tree.
    return testsupport::Run("env -u DISPLAY HOME=" + Quote(T("home")) + " XDG_DATA_HOME=" + Quote(T("data")) +
                                " XDG_CONFIG_HOME=" + Quote(T("config")) + " XDG_RUNTIME_DIR=" + Quote(T("")) +
                                " LUMORA_OPENER=" + Quote(T("opener")) + " " + Quote(testsupport::BinDir() + "/shellprobe") +
                                " " + args,
                            &out);
  }

  testsupport::TempDir temp_;
};

TEST_F(ShellProbe, VerbsRunAsAMenuClickWouldAndSayWhatHappened) {
  std::string out;
  EXPECT_EQ(Probe("verb delete " + Quote(Home("s/a.jpg")), out), 0) << out;
  // The question is printed while the command runs, so it comes before the folder changes. The
  // probe answers Yes to it, and the file goes.
  EXPECT_EQ(out, "box: Confirm File Delete: Are you sure you want to move 'a.jpg' to the Trash?\n- " + Home("s/a.jpg") + "\n");
  // The trash lies under XDG_DATA_HOME, which Probe() points at the data folder.
  EXPECT_EQ(testsupport::ReadFile(T("data/Trash/files/a.jpg")), "a");

  EXPECT_EQ(Probe("verb rename " + Quote(Home("s/b c.png")) + " --to c.png", out), 0) << out;
  // Within a folder, additions are printed before removals, so a rename shows the new name first.
  EXPECT_EQ(out, "+ " + Home("s/c.png") + "\n- " + Home("s/b c.png") + "\n");
  EXPECT_EQ(Probe("verb newfolder " + Quote(Home("d")), out), 0) << out;
  EXPECT_EQ(out, "+ " + Home("d/New Folder") + "\n");
  EXPECT_EQ(Probe("verb properties " + Quote(Home("s/c.png")), out), 0) << out;
  EXPECT_NE(out.find("box: c.png Properties: Name: c.png\n"), std::string::npos) << out;

  testsupport::WriteFile(T("opener"), "#!/bin/sh\nprintf '%s' \"$1\" > " + Quote(T("opened")) + "\n");
  Sh("chmod +x $T/opener");
  EXPECT_EQ(Probe("verb open " + Quote(Home("s/c.png")), out), 0) << out;
  EXPECT_EQ(out, "opened " + Home("s/c.png") + "\n");
  // The opener may still be running when the probe returns, so the test waits for its file before
  // reading it.
  ASSERT_TRUE(testsupport::WaitForFile(T("opened")));
  EXPECT_EQ(testsupport::ReadFile(T("opened")), Home("s/c.png"));
}

TEST_F(ShellProbe, CommandsTheMenuDoesNotOfferRunNothingAndFail) {
  std::string out;
  EXPECT_EQ(Probe("verb paste " + Quote(Home("s/a.jpg")), out), 1) << "a file takes no paste";
  // Nothing changed in the folders, so the failure is the only line.
  EXPECT_EQ(out, "failed: Element not found\n");
  EXPECT_EQ(Probe("verb frobnicate " + Quote(Home("s/a.jpg")), out), 1);
  EXPECT_EQ(Probe("verb delete " + Quote(Home("s/none.jpg")), out), 1) << out;
  EXPECT_EQ(Probe("verb rename " + Quote(Home("s/a.jpg")) + " --to " + Quote("b c.png"), out), 1);
  EXPECT_EQ(testsupport::ReadFile(Home("s/b c.png")), "bc") << "rename never overwrites";
  // The two files lie in different folders, which RunVerb() rejects with 2 before it builds a
  // menu.
  EXPECT_EQ(Probe("verb copy " + Quote(Home("s/a.jpg")) + " " + Quote(T("other/m.gif")), out), 2);
  // A lone "verb" is stopped by main's minimum of three arguments. The rename without --to below
  // has three, so it gets as far as RunVerb() and is refused there.
  EXPECT_EQ(Probe("verb", out), 2);
  EXPECT_EQ(Probe("verb rename " + Quote(Home("s/a.jpg")), out), 2) << "rename needs --to";
  EXPECT_EQ(testsupport::ReadFile(Home("s/a.jpg")), "a");
}

TEST_F(ShellProbe, DropsCopyOrMoveIntoTheFolderAndNeverIntoItself) {
  std::string out;
  EXPECT_EQ(Probe("drop " + Quote(Home("d")) + " " + Quote(Home("s/a.jpg")) + " " + Quote(T("other/m.gif")), out), 0)
      << out;
  // Only the target folder changes in a copy. Its entries are sorted by name, so a.jpg comes
  // before m.gif whatever the order of the arguments.
  EXPECT_EQ(out, "+ " + Home("d/a.jpg") + "\n+ " + Home("d/m.gif") + "\ncopied\n");
  EXPECT_EQ(Probe("drop " + Quote(Home("d")) + " " + Quote(Home("s/b c.png")) + " --move", out), 0) << out;
  // A move changes two folders, and these are printed in path order: home/d with its new entry,
  // then home/s with the lost one.
  EXPECT_EQ(out, "+ " + Home("d/b c.png") + "\n- " + Home("s/b c.png") + "\nmoved\n");
  // The folder is dropped on itself; no effect comes back, which gives exit code 1.
  EXPECT_EQ(Probe("drop " + Quote(Home("s")) + " " + Quote(Home("s")), out), 1) << out;
  EXPECT_EQ(out, "nothing dropped\n");
  EXPECT_EQ(Probe("drop " + Quote(Home("d/a.jpg")) + " " + Quote(T("other/m.gif")), out), 1) << "a file is no target";
}

// The clipboard and real drags need a display: Xvfb, with xclip and xdotool
// playing the other programs and the user.
TEST_F(ShellProbe, OnADisplayTheClipboardAndRealDragsWorkWithOtherPrograms) {
  for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xclip", "/usr/bin/xdotool"})
    if (!testsupport::RequireTool(tool)) return;
  std::string out;
  // The script's exit code isn't checked. If it stops early, the sections it didn't reach read
  // "(missing)" and fail the comparisons below.
  testsupport::Run("/usr/bin/xvfb-run -a -s '-screen 0 1024x768x24' /bin/sh " +
                       Quote(testsupport::SourceDir() + "/tools/shellprobe/tests/onadisplay.sh") + " " +
                       Quote(temp_.Path()) + " " + Quote(testsupport::BinDir()) + " 2>/dev/null",
                   &out);
  // Cuts out what the script printed between the heading "== NAME" and the next one.
  auto section = [&](const std::string& name) {
    const size_t start = out.find("== " + name + "\n");
    if (start == std::string::npos) return std::string("(missing)");
    // The 4 is "== " plus the line break: for "copy" the text starts 8 characters after the
    // heading does.
    const size_t from = start + name.size() + 4;
    // For the last section find() gives npos; the length is then larger than what is left, and
    // substr stops at the end.
    return out.substr(from, out.find("== ", from) - from);
  };
  const std::string a = FileUriOfPath(Home("s/a.jpg")), bc = FileUriOfPath(Home("s/b c.png"));
  EXPECT_EQ(section("copy"), "copied " + Home("s/a.jpg") + "\ncopied " + Home("s/b c.png") + "\nrc 0\n") << out;
  for (const char* type : {"text/uri-list", "x-special/gnome-copied-files"})
    EXPECT_NE(section("targets").find(std::string(type) + "\n"), std::string::npos) << type << "\n" << out;
  // The same two files in two formats: text/uri-list ends each line with CR LF, while the other
  // starts with the action and uses LF alone.
  EXPECT_EQ(section("uri-list"), a + "\r\n" + bc + "\r\n");
  EXPECT_EQ(section("gnome"), "copy\n" + a + "\n" + bc + "\n");
  EXPECT_EQ(section("paste"), "+ " + Home("d/a.jpg") + "\n+ " + Home("d/b c.png") + "\nrc 0\n");
  EXPECT_EQ(section("kde"), "1\n");
  EXPECT_EQ(section("paste-cut"), "+ " + Home("d/m.gif") + "\nrc 0\n") << "a file manager's cut file moves";
  EXPECT_FALSE(Exists(T("other/m.gif")));
  EXPECT_EQ(testsupport::ReadFile(Home("s/a.jpg")), "a") << "our own cut was replaced on the clipboard";

  // Drags are checked by the word in the output and then by the files: after a copy the source is
  // still there, after a move it is gone.
  EXPECT_NE(section("drag-copy").find("copied"), std::string::npos) << out;
  EXPECT_EQ(testsupport::ReadFile(Home("drag/y.png")), "y");
  EXPECT_EQ(testsupport::ReadFile(Home("d/y.png")), "y");
  EXPECT_NE(section("drag-move").find("moved"), std::string::npos) << out;
  EXPECT_FALSE(Exists(Home("drag/x.png")));
  EXPECT_EQ(testsupport::ReadFile(Home("d/x.png")), "x");
}

}  // namespace
