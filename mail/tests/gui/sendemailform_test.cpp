// The send dialog as a user meets it: placeholders that make way, the field
// checks in their order, attachments dropped (whole names) or removed from
// the Files pop-up, the address history, and what closing keeps.

#include <gtest/gtest.h>

#include <QWindow>

#include "mail/emailsettings.h"
#include "mail/tests/gui/maildialogtest.h"
#include "mail/emailsettingsform.h"
#include "platform/core/registry.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/stdctrls.h"
#include "testsupport/gui/userscript.h"
#include "widgets/flatbutton.h"

// Checks the send dialog's behaviour at the keyboard, in its fields and in its Files menu, with no
// mail host at all. Tests that call Open own a form and act on it directly, pumping events until
// focus or attachments have caught up; those using TVQSMTPEmail queue their steps in a TScript
// first, because Execute holds the caller until the dialog closes. Hooks stand in for the user at
// message boxes and pop-up menus. The function declared here is exported by Qt but absent from its
// public headers, so the signature must match Qt's; it feeds keys in where shortcuts are still
// looked up.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

using testsupport::TempDir;
using testsupport::TScript;
using testsupport::WriteFile;

// The four hints must equal the dialog's own texts to the letter. They serve as expected contents
// and also as input, to show that a field holding its hint counts as empty.
const char kToHint[] = "< Click here to type the recipient's e-mail address >";
const char kNameHint[] = "< Click here to type your name >";
const char kMailHint[] = "< Click here to type your email >";
const char kSubjectHint[] = "< Click here to type the subject >";

class SendDialog : public MailDialogTest {
protected:
  // The hook belongs to the menu class, not to an object, so it would stay in force for later
  // tests if it were not taken off here.
  ~SendDialog() override { TPopupMenu::SetPopupHook(nullptr); }

  // A dialog of its own on screen and active.
  TfrmSMTPEmail& Open() {
    form.reset(new TfrmSMTPEmail(nullptr));
    form->Show();
    // Focus checks mean little in an inactive window, so the form is handed out after it has
    // become active.
    EXPECT_TRUE(controltest::PumpUntil([this] { return form->Active(); }));
    return *form;
  }
  // The Files pop-up as offered, answered with the item of Caption ("" for none).
  std::vector<std::string> FilesMenu(TfrmSMTPEmail& Form, const std::string& Choose) {
    std::vector<std::string> shown;
    // Plays the user's part: the item returned is the one picked, and null stands for a menu
    // dismissed without a choice. An empty Choose gives null as long as no visible item has an
    // empty caption.
    TPopupMenu::SetPopupHook([&](TPopupMenu& Menu, int, int) -> TMenuItem* {
      TMenuItem* chosen = nullptr;
      for (int i = 0; i < Menu.Items()->Count(); ++i) {
        TMenuItem* item = Menu.Items()->Items(i);
        if (!item->Visible()) continue;
        // The mark for a disabled item goes into the returned list alone; Choose is compared with
        // the bare caption, so "&Remove All" matches whether or not it is listed as "&Remove All
        // (off)".
        shown.push_back(item->Caption() + (item->Enabled() ? "" : " (off)"));
        if (item->Caption() == Choose) chosen = item;
      }
      return chosen;
    });
    // The hook has to be in place before the click, and it fills the list during the click, so the
    // list shows the menu as it was before the chosen item took effect.
    Form.btnFiles->Click();
    return shown;
  }

  // As a member of the derived fixture, the form is destroyed before the base's application
  // object, which it needs while it lives.
  TOwnedPtr<TfrmSMTPEmail> form;
};

TEST_F(SendDialog, PlaceholdersStandInEmptyFieldsUntilEntered) {
  TfrmSMTPEmail& f = Open();
  EXPECT_EQ(f.cboTo->Text(), "") << "the recipient's field has the focus, ready for typing";
  EXPECT_EQ(f.ActiveControl(), f.cboTo);
  EXPECT_EQ(f.edFrom->Text(), kNameHint);
  EXPECT_EQ(f.edSenderMail->Text(), kMailHint);
  EXPECT_EQ(f.edSubject->Text(), kSubjectHint);
  EXPECT_EQ(f.edSubject->Hint(), kSubjectHint);
  EXPECT_EQ(f.edSubject->Font().Color(), clGrayText);
  EXPECT_EQ(f.memoBody->Text(), "Write your message here!");

  // One move of the focus tests two things: the recipient's field is left empty and the subject's
  // field is entered.
  Focus(*f.edSubject);
  EXPECT_EQ(f.cboTo->Text(), kToHint) << "left empty";
  EXPECT_EQ(f.cboTo->Font().Color(), clGrayText);
  EXPECT_EQ(f.edSubject->Text(), "");
  EXPECT_EQ(f.edSubject->Font().Color(), clWindowText);
  Focus(*f.memoBody);
  EXPECT_EQ(f.edSubject->Text(), kSubjectHint) << "left empty, it shows the placeholder again";
  EXPECT_EQ(f.memoBody->Text(), "") << "the memo's first text goes on entry";
  controltest::Type(*f.memoBody, "Hello");
  // Leaves the memo and enters it again. If entry always cleared the text, "Hello" would be lost
  // here.
  Focus(*f.edSubject);
  Focus(*f.memoBody);
  EXPECT_EQ(f.memoBody->Text(), "Hello") << "text typed stays";
  f.Close();
}

TEST_F(SendDialog, SendChecksTheFieldsInOrderAndSendsNothingWhileOneIsMissing) {
  TfrmSMTPEmail& f = Open();
  struct Case {
    const char *to, *name, *mail, *subject;
    const char* box;
  };
  // In each of the first four rows one field is missing, given as its hint or, for the name, as an
  // empty string, since both must count as empty. The last row lacks all four and expects the
  // recipient's box alone, so checking stops at the first gap.
  const Case cases[] = {
      {kToHint, "Ann", "ann@x.test", "Hi", "Please enter the recipient in the \"To\" field."},
      {"u@one.test", "", "ann@x.test", "Hi", "Please enter your name in the \"Sender Name\" field."},
      {"u@one.test", "Ann", kMailHint, "Hi",
       "Please enter your e-mail address in the \"Sender E-Mail\" field."},
      {"u@one.test", "Ann", "ann@x.test", kSubjectHint, "Please enter a subject in the \"Subject\" field."},
      {"", kNameHint, kMailHint, kSubjectHint, "Please enter the recipient in the \"To\" field."},
  };
  // The field that must get the focus in each case, matched by position: a new row above needs an
  // entry here at the same place.
  TWinControl* fields[] = {f.cboTo, f.edFrom, f.edSenderMail, f.edSubject, f.cboTo};
  int n = 0;
  for (const Case& c : cases) {
    // The texts are set directly, not typed, because entering a field would clear the hint that
    // the case wants to leave in it.
    f.cboTo->SetText(c.to);
    f.edFrom->SetText(c.name);
    f.edSenderMail->SetText(c.mail);
    f.edSubject->SetText(c.subject);
    boxes.clear();
    controltest::Press(*f.btnSend);
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(f.statStatus->Caption(), "") << c.box;
    // The focus may arrive with later events, so they are pumped until it does; the box and the
    // status are checked right after the press.
    EXPECT_TRUE(controltest::PumpUntil([&] { return fields[n]->Focused(); })) << c.box;
    EXPECT_FALSE(f.Sending());
    EXPECT_TRUE(f.btnClose->Enabled());
    ++n;
  }
  EXPECT_TRUE(LoadAddressHistory().empty()) << "nothing was sent, nothing remembered";
  f.Close();
}

TEST_F(SendDialog, DroppedFilesAreAttachedUnderTheirWholeNamesAndTheFilesMenuRemovesThem) {
  TempDir files;
  const std::string longName = files.File(std::string(230 - files.Path().size() - 1, 'n'));
  ASSERT_EQ(longName.size(), 230u);
  // A name with spaces and an ampersand needs escaping twice: as %20 and %26 in the dropped
  // address, and as a doubled ampersand in a menu caption, where a single one marks the
  // accelerator.
  const std::string other = files.File("a & b.txt");
  WriteFile(longName, "long");
  WriteFile(other, "other");
  TfrmSMTPEmail& f = Open();
  EXPECT_EQ(FilesMenu(f, ""), (std::vector<std::string>{"&Add File(s)...", "&Remove All (off)"}));
  // The list is written out here because DropFiles puts paths in unescaped. "a%20%26%20b.txt" must
  // come back as "a & b.txt", in second place.
  testsupport::DropUriList(*f.memoBody->Widget(), "file://" + longName + "\r\nfile://" + files.Path() + "/a%20%26%20b.txt\r\n");
  ASSERT_TRUE(controltest::PumpUntil([&] { return f.Attachments().Count() == 2; }));
  EXPECT_EQ(f.Attachments()[0], longName);
  EXPECT_EQ(f.Attachments()[1], other);
  EXPECT_EQ(f.Caption(), "Send E-mail - Files Attached: 2");

  EXPECT_EQ(FilesMenu(f, "Remove: " + longName), (std::vector<std::string>{"&Add File(s)...", "&Remove All", "-",
                                                                           "Remove: " + longName,
                                                                           "Remove: " + files.Path() + "/a && b.txt"}));
  ASSERT_EQ(f.Attachments().Count(), 1);
  EXPECT_EQ(f.Attachments()[0], other);
  EXPECT_EQ(f.Caption(), "Send E-mail - Files Attached: 1");
  // Four captions: the two commands, the separator and the one file left. The list was taken
  // before the removal, which shows in the count on the next line.
  EXPECT_EQ(FilesMenu(f, "Remove: " + files.Path() + "/a && b.txt").size(), 4u) << "one file item, rebuilt";
  EXPECT_EQ(f.Attachments().Count(), 0);
  DropFiles(f, {longName});
  ASSERT_TRUE(controltest::PumpUntil([&] { return f.Attachments().Count() == 1; }));
  FilesMenu(f, "&Remove All");
  EXPECT_EQ(f.Attachments().Count(), 0);
  EXPECT_EQ(f.Caption(), "Send E-mail - Files Attached: 0");
  f.Close();
}

// Tab goes through the fields in the order they are read, then the message;
// a letter is text wherever the focus is, an accelerator only with Alt.
TEST_F(SendDialog, TabFollowsTheFieldsAndLettersAreTextUnlessAltIsHeld) {
  TVQSMTPEmail email(nullptr);
  std::vector<TWinControl*> order;
  int settingsShown = 0;
  const auto settings = []() -> TfrmEmailSettings* {
    // A settings dialog that exists but is hidden is passed over, so the script step waiting on
    // this goes ahead once there is something to press.
    for (int i = 0; i < Dialog().ComponentCount(); ++i)
      if (auto* s = dynamic_cast<TfrmEmailSettings*>(Dialog().Components(i)); s && s->Visible()) return s;
    return nullptr;
  };
  // A key as the window system hands it over, shortcuts and all.
  const auto key = [](int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
    // The keys go to the window and not to a chosen control, so the focus and the shortcuts decide
    // where they end up, as with a real keyboard.
    QWindow* window = Dialog().Window()->windowHandle();
    qt_handleKeyEvent(window, QEvent::KeyPress, Key, Modifiers, Text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, Key, Modifiers, Text);
    // A button's accelerator clicks after a short show of the press.
    controltest::PumpFor(300);
  };
  TScript user;
  user.Then(Shown, [&] {
    TfrmSMTPEmail& f = Dialog();
    Focus(*f.cboTo);
    order.push_back(f.ActiveControl());
    // Five presses from the recipient's field give six entries with the start, ending on the
    // Settings button, where the next key is tried.
    for (int i = 0; i < 5; ++i) {
      key(Qt::Key_Tab, Qt::NoModifier, "\t");
      order.push_back(f.ActiveControl());
    }
    EXPECT_EQ(order, (std::vector<TWinControl*>{f.cboTo, f.edFrom, f.edSenderMail, f.edSubject, f.memoBody,
                                                f.btnSettings}));
    // On the Settings button and in the message, "e" (S&ettings' letter) is only a letter.
    key(Qt::Key_E, Qt::NoModifier, "e");
    Focus(*f.memoBody);
    key(Qt::Key_E, Qt::NoModifier, "e");
    // The memo's first text goes when the field is entered, so the letter is all that is left.
    EXPECT_EQ(f.memoBody->Text(), "e");
    Focus(*f.edSubject);
    key(Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_EQ(f.edSubject->Text(), "e");
    EXPECT_EQ(settingsShown, 0);
    key(Qt::Key_E, Qt::AltModifier, "e");
  });
  user.Then([&] { return settings() != nullptr; },
            [&] {
              ++settingsShown;
              controltest::Press(*settings()->btnCancel);
            });
  user.Then(Shown, [] { controltest::Press(*Dialog().btnClose); });
  user.Start();
  email.Execute();
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(settingsShown, 1);
}

TEST_F(SendDialog, TheWrapperShowsItsFilesAndClosingKeepsTheSenderAndTheHistoryIsListed) {
  RememberAddress("u@one.test");
  RememberAddress("v@two.test");
  TVQSMTPEmail email(nullptr);
  // The path need not exist: nothing is sent here, and the file only has to be counted in the
  // caption.
  email.Attachments.Add("/tmp/one.png");
  email.SetSignature("\n-- sig\n");
  TScript user;
  // Waits for the form to be active, not merely visible, before the steps that move the focus.
  user.Then([] { return TVQSMTPEmail::Running() && TVQSMTPEmail::Running()->Active(); },
            [] {
              TfrmSMTPEmail& f = *TVQSMTPEmail::Running();
              EXPECT_EQ(f.Caption(), "Send E-mail - Files Attached: 1");
              EXPECT_EQ(f.Signature, "\n-- sig\n");
              // The addresses are listed in the order they were remembered, each followed by a
              // line break.
              EXPECT_EQ(f.cboTo->Items().Text(), "u@one.test\nv@two.test\n");
              Focus(*f.edFrom);
              controltest::Type(*f.edFrom, "Ann");
              Focus(*f.edSubject);
              controltest::Press(*f.btnClose);
            });
  user.Start();
  email.Execute();
  ASSERT_TRUE(user.Done());
  // The name was stored by closing alone, as Send was never pressed.
  const TEmailSettings s = LoadEmailSettings();
  EXPECT_EQ(s.SenderName, "Ann");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + kEmailSettingsKey + "Sender"));
  // Asks whether the value exists at all. The address field was never filled in, so its hint must
  // not have been stored as if it were an address.
  EXPECT_FALSE(reg.ValueExists("SenderEmail")) << "a placeholder is not kept";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
