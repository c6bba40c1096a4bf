// The folder-browse dialog: choosing and cancelling, its remembered size,
// one run at a time, its buttons by the selection and the options, and its
// form-state record.

#include "shellctl/folderbrowsedlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/shell/tests/shelltestenv.h"

namespace {

// Fixture over a temporary tree that holds two folders, one with a child folder, and a plain file
// that the dialog must leave out.
class FolderBrowse : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    Sh("mkdir -p $T/sub/inner $T/other; touch $T/plain.txt");
    t_ = temp_.Path();
  }
  // Runs the dialog; Act works the shown form.
  bool Run(TScFolderBrowseDlg& Dialog, const std::function<void(TScFrmFolderBrowseDlg&)>& Act) {
    // The handler keeps a reference to Act and stays assigned after Run returns, so every later
    // showing must come through Run again, which replaces it. Act has to click OK or Cancel for
    // Execute to come back.
    Dialog.OnFormShow = [&](TObject*) { Act(*Dialog.Form()); };
    return Dialog.Execute();
  }
  void Select(TScFrmFolderBrowseDlg& Form, const std::string& Path) {
    // The owner holds the parsed pidl while the tree reads it and frees it on return.
    TOwnedPidl pidl(Parse(Path));
    Form.ScShellTree1->SelectPidl(pidl.get());
  }
  std::string t_;
};

TEST_F(FolderBrowse, OkChoosesTheSelectedFolderAndCancelKeepsThePrevious) {
  TScFolderBrowseDlg dialog(nullptr);
  dialog.BaseFolder().SetPath(t_);
  EXPECT_TRUE(Run(dialog, [&](TScFrmFolderBrowseDlg& Form) {
    EXPECT_EQ(Form.Caption(), "Browse for Folder");
    TTreeNode* base = Form.ScShellTree1->Items().GetFirstNode();
    ASSERT_NE(base, nullptr);
    base->SetExpanded(true);
    std::vector<std::string> listed;
    for (TTreeNode* c = base->getFirstChild(); c; c = c->getNextSibling()) listed.push_back(c->Text());
    // Asking for exactly one match makes a doubled entry fail as well as a missing one.
    const auto listedHas = [&](const std::string& Name) { return std::count(listed.begin(), listed.end(), Name) == 1; };
    EXPECT_TRUE(listedHas("sub") && listedHas("other") && !listedHas("plain.txt")) << "the real folders only";
    Select(Form, t_ + "/sub");
    Form.OkBtn->Click();
  }));
  EXPECT_EQ(dialog.GetSelectionPath(), t_ + "/sub");

  EXPECT_FALSE(Run(dialog, [&](TScFrmFolderBrowseDlg& Form) {
    // The size is changed in the run that gets cancelled: the dialog has to remember it although
    // it drops the new selection.
    Form.SetBounds(Form.Left(), Form.Top(), 420, 400);
    Select(Form, t_ + "/other");
    Form.CancelBtn->Click();
  }));
  EXPECT_EQ(dialog.GetSelectionPath(), t_ + "/sub");
  EXPECT_EQ(dialog.FormWidth(), 420);
  EXPECT_EQ(dialog.FormHeight(), 400);
  EXPECT_EQ(dialog.FormWindowState(), wsNormal);
}

TEST_F(FolderBrowse, OneRunAtATime) {
  TScFolderBrowseDlg dialog(nullptr);
  std::string error;
  // Execute is called again from inside the outer run. The exception is caught here, so the outer
  // run goes on to show its form and be cancelled.
  dialog.OnInitialized = [&](TObject*) {
    try {
      dialog.Execute();
    } catch (const Exception& e) {
      error = e.Message();
    }
  };
  Run(dialog, [](TScFrmFolderBrowseDlg& Form) { Form.CancelBtn->Click(); });
  EXPECT_EQ(error, "TScFolderBrowseDlg already executing");
}

TEST_F(FolderBrowse, FolderButtonsFollowTheSelectionAndCreateAFolder) {
  TScFolderBrowseDlg dialog(nullptr);
  // Options is a bit set in which each option is the bit at its enumerator's position.
  dialog.SetOptions(dialog.Options() | (1u << ptfbCreateDeleteButtons));
  Run(dialog, [&](TScFrmFolderBrowseDlg& Form) {
    TOwnedPidl computer;
    PIDL pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_DRIVES, &pidl), S_OK);
    // The pidl returned by the call belongs to the caller, so it is handed to the owner at once.
    computer.reset(pidl);
    Form.ScShellTree1->SelectPidl(computer.get());
    EXPECT_FALSE(Form.CreateBtn->Enabled()) << "a virtual folder";
    EXPECT_FALSE(Form.DeleteBtn->Enabled());
    Select(Form, t_ + "/sub");
    EXPECT_TRUE(Form.CreateBtn->Enabled());
    EXPECT_TRUE(Form.DeleteBtn->Enabled());
    EXPECT_TRUE(Form.CreateNewFolderBtn->Enabled());
    // The folder is made at the click, so the Cancel that follows does not undo it.
    Form.CreateBtn->Click();
    Form.CancelBtn->Click();
  });
  struct stat st {};
  EXPECT_EQ(stat((t_ + "/sub/New Folder").c_str(), &st), 0);
}

TEST_F(FolderBrowse, WithoutCreateAndDeleteButtonsCancelEndsSixteenPixelsFromTheRight) {
  TScFolderBrowseDlg dialog(nullptr);
  dialog.BaseFolder().SetPath(t_);
  Run(dialog, [&](TScFrmFolderBrowseDlg& Form) {
    EXPECT_FALSE(Form.CreateBtn->Visible());
    EXPECT_FALSE(Form.DeleteBtn->Visible());
    // In a client area 400 pixels wide Cancel would end at 384, and OK ends 4 pixels before Cancel
    // begins.
    EXPECT_EQ(Form.CancelBtn->Left() + Form.CancelBtn->Width(), Form.ClientWidth() - 16);
    EXPECT_EQ(Form.OkBtn->Left() + Form.OkBtn->Width(), Form.CancelBtn->Left() - 4);
    EXPECT_FALSE(Form.DeleteFolderBtn->Enabled()) << "the tree's first node";
    Form.CancelBtn->Click();
  });
}

TEST(ScDialog, TheFormStateIsNineBytes) {
  TScFolderBrowseDlg dialog(nullptr);
  dialog.SetFormWidth(400);
  // A negative height shows that the sign survives: -1 is stored as four 0xFF bytes.
  dialog.SetFormHeight(-1);
  dialog.SetFormWindowState(wsMaximized);
  TMemoryStream stream;
  dialog.WriteFormState(stream);
  ASSERT_EQ(stream.Size(), 9);
  const uint8_t* bytes = stream.Memory();
  // 400 is 0x190, so the width is written low byte first as 90 01 00 00. The height takes bytes 4
  // to 7 and the window state the last one, together 4 + 4 + 1 = 9.
  EXPECT_EQ(bytes[0], 0x90);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[4], 0xFF);
  EXPECT_EQ(bytes[8], 2);
  TScFolderBrowseDlg other(nullptr);
  // Writing left the position at the end, so the stream is rewound before it is read.
  stream.Seek(0, TSeekOrigin::soBeginning);
  other.ReadFormState(stream);
  EXPECT_EQ(other.FormWidth(), 400);
  EXPECT_EQ(other.FormHeight(), -1);
  EXPECT_EQ(other.FormWindowState(), wsMaximized);
}

}  // namespace
