// The browse-directory dialog over the platform's folder chooser, worked by
// the chooser's test hook: the choice, cancelling, the selection's trailing
// separator, the status line, the OK button and rejected typed paths.

#include "shellctl/browsedirectorydlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/window/form.h"
#include "platform/shell/browseforfolder.h"
#include "platform/shell/tests/shelltestenv.h"

namespace {

// Runs the dialog against real folders made afresh for each test, with a hook playing the user. A
// test sets the hook before Execute, and the hook then selects folders, types text and presses
// buttons on the open chooser. What the dialog reports is checked partly inside the hook, while
// the chooser is open, and partly after Execute returns. TearDown removes the hook, which holds
// references to the finished test's local variables.
class BrowseDirectory : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/a/deeper $T/b");
    t_ = temp_.Path();
  }
  void TearDown() override {
    SetBrowseForFolderHook(nullptr);
    ShellTestEnv::TearDown();
  }
  std::string t_;
};

TEST_F(BrowseDirectory, TheChosenFolderBecomesTheSelection) {
  TdfsBrowseDirectoryDlg dialog(nullptr);
  std::vector<std::string> log;
  dialog.OnCreate = [&](TObject*) { log.push_back("create"); };
  dialog.OnSelChanged = [&](TObject*, const std::string& Path, PCIDL) { log.push_back(Path); };
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    EXPECT_TRUE(Chooser.SelectPath(t_ + "/a"));
    Chooser.PressOK();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Selection(), t_ + "/a");
  EXPECT_NE(dialog.SelectionPIDL(), nullptr);
  EXPECT_GE(dialog.ImageIndex(), 0);
  // Selection changes may be reported more than once, so only the first and last entries are
  // fixed.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.front(), "create");
  EXPECT_EQ(log.back(), t_ + "/a");

  // The same dialog is run again to show that cancelling clears the earlier choice instead of
  // keeping it.
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) { Chooser.PressCancel(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Selection(), "");
  EXPECT_EQ(dialog.SelectionPIDL(), nullptr);
}

TEST_F(BrowseDirectory, TheSelectionOpensTheChooserThereAndShowsInTheStatusLine) {
  TdfsBrowseDirectoryDlg dialog(nullptr);
  dialog.SetSelection(t_ + "/a");
  EXPECT_EQ(dialog.Selection(), t_ + "/a/") << "an existing folder ends in a separator";
  // A path that does not exist is kept as given, without a separator.
  dialog.SetSelection(t_ + "/missing");
  EXPECT_EQ(dialog.Selection(), t_ + "/missing");
  dialog.SetSelection(t_ + "/a/deeper");
  dialog.SetShowSelectionInStatus(true);
  dialog.SetEnableOKButton(false);
  dialog.SetCaption("Search In");
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    EXPECT_EQ(Chooser.SelectedPath(), t_ + "/a/deeper");
    EXPECT_EQ(Chooser.StatusText(), t_ + "/a/deeper");
    EXPECT_FALSE(Chooser.OKEnabled());
    EXPECT_EQ(dialog.Caption(), "Search In");
    EXPECT_EQ(Chooser.Form().Caption(), "Search In");
    Chooser.PressOK();  // disabled: nothing happens
    // Setters called from the hook act on the chooser already open: the OK press after this one
    // closes it.
    dialog.SetEnableOKButton(true);
    Chooser.SelectPath(t_ + "/b");
    EXPECT_EQ(Chooser.StatusText(), t_ + "/b");
    Chooser.PressOK();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Selection(), t_ + "/b");
}

TEST_F(BrowseDirectory, ARejectedTypedPathKeepsTheChooserOpenUnlessCancelled) {
  TdfsBrowseDirectoryDlg dialog(nullptr);
  dialog.SetOptions(bfEditBox);
  std::vector<std::string> rejected;
  bool cancel = false;
  dialog.OnValidateFailed = [&](TObject*, const std::string& Path, bool& Cancel) {
    rejected.push_back(Path);
    Cancel = cancel;
  };
  bool stillOpen = false;
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    Chooser.SelectPath(t_);
    Chooser.SetEditText("no such folder");
    Chooser.PressOK();
    // mrNone means the first OK left the form open. It is read here because the second press is
    // meant to close it.
    stillOpen = Chooser.Form().ModalResult() == mrNone;
    // The handler captured this variable by reference, so the same bad path now ends the dialog
    // and Execute returns false.
    cancel = true;
    Chooser.PressOK();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(rejected, (std::vector<std::string>{"no such folder", "no such folder"}));

  // A typed name of an existing folder is the choice.
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    // The typed name is taken relative to the selected folder: "b" with t_ selected gives t_ +
    // "/b".
    Chooser.SelectPath(t_);
    Chooser.SetEditText("b");
    Chooser.PressOK();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Selection(), t_ + "/b");
}

TEST_F(BrowseDirectory, LongStatusPathsAreShortenedToTheLine) {
  // The last two folder names alone take 60 and 20 characters, which makes the path too long for
  // the status line.
  const std::string deep = t_ + "/a/" + std::string(60, 'n') + "/" + std::string(20, 'm');
  Sh("mkdir -p '" + deep + "'");
  TdfsBrowseDirectoryDlg dialog(nullptr);
  dialog.SetStatusText(deep);
  SetBrowseForFolderHook([&](TFolderChooser& Chooser) {
    const std::string shown = Chooser.StatusText();
    EXPECT_LT(shown.size(), deep.size());
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    // Turning fitting off while the chooser is open brings back the full text, so shortening must
    // not overwrite the text that was set.
    dialog.SetFitStatusText(false);
    EXPECT_EQ(Chooser.StatusText(), deep);
    Chooser.PressCancel();
  });
  dialog.Execute();
}

}  // namespace
