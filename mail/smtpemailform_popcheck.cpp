// The send dialog's check of the user's mail box before sending: some mail
// servers take mail only from users who have looked into theirs first. What
// the log-in gives is only shown; the message goes out either way.

#include <chrono>
#include <thread>

#include "mail/pop2000.h"
#include "mail/smtpemailform.h"
#include "platform/gui/controls/stdctrls.h"

void TfrmSMTPEmail::ShowStatusFor(const std::string& Text, int PauseMs) {
  statStatus->SetCaption(Text);
  statStatus->Repaint();
  std::this_thread::sleep_for(std::chrono::milliseconds(PauseMs));
}

void TfrmSMTPEmail::CheckMailBox() {
  POP20001->SetHost(settings_.PopHost);
  POP20001->SetUserName(settings_.PopUserName);
  POP20001->SetPassword(settings_.PopPassword);
  POP20001->SetPort(settings_.PopPort);
  POP20001->SetProxyUsage(settings_.UseProxy);
  if (settings_.UseProxy) {
    POP20001->SetProxyHost(settings_.ProxyHost);
    POP20001->SetProxyPort(settings_.ProxyPort);
  }
  POP20001->Connect();
  POP20001->Login();
  ShowStatusFor(std::to_string(POP20001->MessageCount()) + " messages on server...", 200);
  ShowStatusFor(POP20001->GetLastResponse(), 200);
  POP20001->Quit();
  ShowStatusFor(POP20001->GetLastResponse(), 200);
}
