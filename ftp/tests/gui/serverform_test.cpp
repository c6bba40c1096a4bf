// The server profile dialog refuses, on OK, a profile name the registry
// cannot hold, whichever way it got into the field.

#include <gtest/gtest.h>

#include "ftp/profile.h"
#include "ftp/serverform.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/msgbox.h"
#include "testsupport/gui/userscript.h"

namespace {

TEST(ServerForm, OkRefusesANameTheRegistryCannotHold) {
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](const TMessageBoxCall& c) {
    boxes.push_back(c.Text);
    return IDOK;
  });
  TServerFrm form(nullptr);
  form.txtProfileName->SetText("pasted\r\nname");
  bool stayed = false;
  testsupport::TScript user;
  user.Then([&] { return form.Visible(); }, [&] { form.btnOK->Click(); });
  user.Then([&] { return !boxes.empty(); },
            [&] {
              stayed = form.Visible();
              form.txtProfileName->SetText("pasted name");
              form.btnOK->Click();
            });
  user.Start();
  EXPECT_EQ(form.ShowModal(), mrOk);
  SetMessageBoxHook(nullptr);
  EXPECT_TRUE(user.Done());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxes, std::vector<std::string>{InvalidNameMessage("profile")});
}

}  // namespace
