// The e-mail settings in the registry and their dialog: defaults from an
// empty hive, what OK takes back and refuses, which fields the two check
// boxes enable, the address history, the footer under every message.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "mail/advertisingfooter.h"
#include "mail/emailsettings.h"
#include "mail/emailsettingsform.h"
#include "mail/tests/gui/maildialogtest.h"
#include "platform/core/registry.h"
#include "platform/gui/controls/stdctrls.h"
#include "testsupport/gui/userscript.h"

namespace {

using testsupport::TScript;

// Stored goes round LoadEmailSettings, so a test sees what was really written and not a default
// filled in on loading. Its two markers keep a section that was never created apart from a section
// that lacks the one value.
class EmailSettings : public MailDialogTest {
protected:
  // The raw value as the hive holds it.
  static std::string Stored(const std::string& Section, const std::string& Name) {
    TRegistry reg;
    // Section is appended with no separator, so kEmailSettingsKey itself has to end in a
    // backslash.
    if (!reg.OpenKeyReadOnly(std::string("\\") + kEmailSettingsKey + Section)) return "(no key)";
    return reg.ValueExists(Name) ? reg.ReadString(Name) : "(no value)";
  }
};

TEST_F(EmailSettings, AnEmptyHiveGivesTheDefaultsAndTheDialogSavesWhatOkTakes) {
  // The defaults are the system's resolvers.
  testsupport::WriteFile(home.File("resolv.conf"), "search x.test\nnameserver 192.0.2.53\nnameserver 192.0.2.54\n");
  // This has to be set before the first load and to last until the end of the test, since the
  // later loads read the file again.
  testsupport::ScopedEnv resolv{"LUMORA_RESOLV_CONF", home.File("resolv.conf").c_str()};
  TfrmEmailSettings form(nullptr);
  form.Settings = LoadEmailSettings();
  TScript user;
  // ShowModal blocks until the dialog closes, so the clicks are queued here as a condition and an
  // action, and Start comes before it.
  user.Then([&] { return form.Visible(); },
            [&] {
              EXPECT_EQ(form.txtDNS1->Text(), "192.0.2.53");
              EXPECT_EQ(form.txtDNS2->Text(), "192.0.2.54");
              EXPECT_EQ(form.txtPopPort->Text(), "110");
              EXPECT_EQ(form.txtProxyPort->Text(), "80");
              EXPECT_FALSE(form.chkUsePOP->Checked());
              controltest::Type(*form.txtDNS1, "127.0.0.1");
              form.chkUsePOP->SetChecked(true);
              form.chkUseProxy->SetChecked(true);
              // A blank replaces the 110 and the 80 shown. The two ports then part ways: POP comes
              // back as 110, the proxy as 0.
              controltest::Type(*form.txtPopPort, " ");
              controltest::Type(*form.txtProxyPort, " ");
              controltest::Press(*form.btnOK);
            });
  user.Start();
  ASSERT_EQ(form.ShowModal(), mrOk);
  // The expectations inside the script count for nothing unless its steps ran, so that is checked
  // as well.
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(form.Settings.DNS1, "127.0.0.1");
  EXPECT_EQ(form.Settings.PopPort, 110) << "an empty port is the default";
  EXPECT_EQ(form.Settings.ProxyPort, 0);
  EXPECT_TRUE(form.Settings.UsePop);
  EXPECT_TRUE(form.Settings.UseProxy);
  // The first flag lets the sender's name be written, the second the address. With both false not
  // even the Sender key appears.
  SaveEmailSettings(form.Settings, false, false);
  EXPECT_EQ(Stored("DNS", "DNS1"), "127.0.0.1");
  // A default is not stored: it follows the system when that changes.
  EXPECT_EQ(Stored("DNS", "DNS2"), "(no value)");
  EXPECT_EQ(Stored("POP", "Port"), "110");
  EXPECT_EQ(Stored("POP", "Use"), "1");
  EXPECT_EQ(Stored("Proxy", "Use"), "1");
  EXPECT_EQ(Stored("Sender", "SenderName"), "(no key)") << "the sender's fields showed their placeholders";

  // Each server falls back by its own position: DNS1 comes from the hive, DNS2 from the second
  // nameserver line.
  const TEmailSettings back = LoadEmailSettings();
  EXPECT_EQ(back.DNS1, "127.0.0.1");
  EXPECT_EQ(back.DNS2, "192.0.2.54");
  testsupport::WriteFile(home.File("resolv.conf"), "nameserver 192.0.2.99\n");
  EXPECT_EQ(LoadEmailSettings().DNS2, "");
  EXPECT_TRUE(back.UsePop);
  EXPECT_TRUE(back.UseProxy);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EmailSettings, APortThatIsNoNumberKeepsTheDialogOpen) {
  TfrmEmailSettings form(nullptr);
  TScript user;
  user.Then([&] { return form.Visible(); },
            [&] {
              // The port field is enabled only while POP is on.
              form.chkUsePOP->SetChecked(true);
              controltest::Type(*form.txtPopPort, "11o");
              controltest::Press(*form.btnOK);
            });
  // Waiting for the message box proves that the first OK was refused before the port is corrected.
  user.Then([&] { return !boxes.empty(); },
            [&] {
              EXPECT_TRUE(form.Visible());
              controltest::Type(*form.txtPopPort, "995");
              controltest::Press(*form.btnOK);
            });
  user.Start();
  ASSERT_EQ(form.ShowModal(), mrOk);
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(boxes, std::vector<std::string>{"'11o' is not a valid integer value."});
  EXPECT_EQ(form.Settings.PopPort, 995);
}

TEST_F(EmailSettings, TheProxyFieldsNeedBothCheckBoxesAndRestoreDefaultBringsBackTheServers) {
  TfrmEmailSettings form(nullptr);
  form.Settings.DNS1 = "10.0.0.1";
  form.DefaultDNS1 = "192.0.2.1";
  form.DefaultDNS2 = "192.0.2.2";
  form.Show();
  struct Case {
    bool pop, proxy, popFields, proxyFields;
  };
  // The proxy fields follow pop && proxy, while the proxy check box follows pop alone. In the
  // second case the proxy is ticked with POP off, and its fields stay disabled.
  for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, false},
                        Case{true, false, true, false}, Case{true, true, true, true}}) {
    form.chkUsePOP->SetChecked(c.pop);
    form.chkUseProxy->SetChecked(c.proxy);
    EXPECT_EQ(form.txtPopHost->Enabled(), c.popFields) << c.pop << c.proxy;
    EXPECT_EQ(form.lblPopPort->Enabled(), c.popFields) << c.pop << c.proxy;
    EXPECT_EQ(form.chkUseProxy->Enabled(), c.popFields) << c.pop << c.proxy;
    EXPECT_EQ(form.txtProxyHost->Enabled(), c.proxyFields) << c.pop << c.proxy;
    EXPECT_EQ(form.lblProxyPort->Enabled(), c.proxyFields) << c.pop << c.proxy;
  }
  // Disabled, "Use Proxy" still reads: its caption stands out from the face.
  form.chkUsePOP->SetChecked(false);
  const QImage box = form.chkUseProxy->Widget()->grab().toImage();
  // The pixel at the right edge, halfway down, serves as the background colour.
  const QColor face = box.pixelColor(box.width() - 1, box.height() / 2);
  // Counts pixels more than 40 levels darker than the face: on a face of 240, 199 counts and 200
  // does not. Columns before 24 are left out so that the box and its tick are not taken for
  // caption.
  int ink = 0;
  for (int y = 0; y < box.height(); ++y)
    for (int x = 24; x < box.width(); ++x) ink += face.value() - box.pixelColor(x, y).value() > 40;
  EXPECT_GT(ink, 20) << "the disabled caption is lost in the face colour";
  EXPECT_EQ(form.txtDNS1->Text(), "10.0.0.1");
  form.btnRestoreDefault->Click();
  EXPECT_EQ(form.txtDNS1->Text(), "192.0.2.1");
  EXPECT_EQ(form.txtDNS2->Text(), "192.0.2.2");
}

TEST_F(EmailSettings, StoredTextEndsAtItsNulAndTheSenderIsWrittenOnlyWhenGiven) {
  {
    TRegIniFile store(kEmailSettingsKey);
    // The length is passed because a plain literal would end at the NUL: nine characters and the
    // NUL make 10.
    store.WriteString("DNS", "DNS1", std::string("192.0.2.7\0", 10));
    store.WriteString("POP", "Port", std::string("2110\0", 5));
    store.WriteString("Sender", "SenderName", "Ann");
  }
  TEmailSettings s = LoadEmailSettings();
  EXPECT_EQ(s.DNS1, "192.0.2.7");
  EXPECT_EQ(s.PopPort, 2110);
  EXPECT_EQ(s.SenderName, "Ann");
  s.SenderName = "Bob";
  s.SenderEmail = "bob@x.test";
  // The name is held back and the address written, so "Ann" survives although the settings say
  // "Bob".
  SaveEmailSettings(s, false, true);
  EXPECT_EQ(Stored("Sender", "SenderName"), "Ann");
  EXPECT_EQ(Stored("Sender", "SenderEmail"), "bob@x.test");
}

TEST_F(EmailSettings, TheHistoryKeepsOneEntryPerAddress) {
  RememberAddress("u@one.test");
  RememberAddress("U@One.test");
  RememberAddress("v@two.test");
  // Addresses that differ only in case are one entry, and the spelling first remembered stays.
  EXPECT_EQ(LoadAddressHistory(), (std::vector<std::string>{"u@one.test", "v@two.test"}));
  // The address is the value's name; its data is a single blank.
  EXPECT_EQ(Stored("addresses", "u@one.test"), " ");
}

TEST(AdvertisingFooter, ElevenLinesBetweenLineFeeds) {
  const std::string footer = AdvertisingFooter();
  ASSERT_EQ(footer.front(), '\n');
  ASSERT_EQ(footer.back(), '\n');
  std::vector<std::string> lines;
  // Each piece ends at a line feed. As the footer begins with one, lines[0] is empty and the text
  // starts at lines[1]; as it ends with one, no text is left over after the loop.
  for (size_t at = 0, next; (next = footer.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(footer.substr(at, next - at));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], "This Email was sent using Tavrin Lumora");
  EXPECT_EQ(lines[6].find_first_not_of(' '), 13u);
  EXPECT_EQ(lines[10].find_first_not_of(' '), 12u);
  // rfind from position 0 can match at the start alone, which makes it a prefix test.
  EXPECT_EQ(lines[9].rfind("      Host your Website at ", 0), 0u);
  EXPECT_EQ(lines[9].substr(lines[9].size() - 2), " !");
}

}  // namespace
