#pragma once
// The mail dialogs' tests: a private home for the settings, message boxes
// recorded and answered OK, the application object whose boundary shows
// what a handler raises, and a user's hands on the send dialog.

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "mail/smtpemailform.h"
#include "mail/vqsmtpemail.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controlinput.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/application.h"
#include "testsupport/gui/filedrop.h"
#include "testsupport/testsupport.h"

class MailDialogTest : public ::testing::Test {
protected:
  MailDialogTest() {
    SetMessageBoxHook([this](const TMessageBoxCall& c) {
      boxes.push_back(c.Text);
      return IDOK;
    });
  }
  ~MailDialogTest() override { SetMessageBoxHook(nullptr); }

  // The dialog the wrapper shows, once it is on screen.
  static TfrmSMTPEmail& Dialog() { return *TVQSMTPEmail::Running(); }
  static bool Shown() { return TVQSMTPEmail::Running() && Dialog().Visible(); }

  // The window comes to the front first, as a user's click brings it: the
  // headless platform leaves it inactive once a dialog over it has gone.
  static void Focus(TWinControl& Field) {
    if (TCustomForm* form = GetParentForm(&Field); form && !form->Active()) {
      form->Window()->activateWindow();
      controltest::PumpUntil([&] { return form->Active(); });
    }
    Field.SetFocus();
    controltest::PumpUntil([&] { return Field.Focused(); });
  }
  // Enters the field and types Text (UTF-8) into it.
  static void Fill(TWinControl& Field, const char* Text) {
    Focus(Field);
    controltest::Type(Field, QString::fromUtf8(Text));
  }
  static void DropFiles(TfrmSMTPEmail& Form, const std::vector<std::string>& Paths) {
    std::string uris;
    for (const std::string& p : Paths) uris += "file://" + p + "\r\n";
    testsupport::DropUriList(*Form.memoBody->Widget(), uris);
  }
  bool Boxed(const std::string& Text) const { return !boxes.empty() && boxes.back() == Text; }

  testsupport::TempDir home;
  testsupport::ScopedEnv homeDir{"HOME", home.Path().c_str()};
  testsupport::ScopedEnv config{"XDG_CONFIG_HOME", home.File("config").c_str()};
  TApplication app;
  std::vector<std::string> boxes;
};
