#pragma once
// The POP3 log-in check of the send dialog: connect (directly, or through a
// proxy told where to go by a line of text), log in with USER and PASS, count
// the messages with LIST, and quit. The calls wait on the message loop, so
// the dialog stays live; each returns false on a refusal, a socket error,
// the server's close or the time-out. The password travels in plain text.
//
// Every reply is read as lines and bounded in size and in time: a reply not
// complete within TimeOut seconds of its request ends the wait, and, as one
// that broke a bound, the connection, whose replies would be out of step.

#include <string>
#include <utility>
#include <vector>

#include "mail/mailmessage.h"
#include "mail/sockettalk.h"
#include "platform/core/component.h"

namespace Mail2000 {
// Whether Host is used as an address: every part before the last dot is a
// number. A text without a dot is a host name.
bool IsDottedAddress(const std::string& Host);
}  // namespace Mail2000

// The tags of the requests awaited.
enum : int { popTagProxy = 1, popTagGreeting = 2, popTagUser = 3, popTagPass = 4, popTagList = 6, popTagQuit = 14 };

class TPOP2000 : public TComponent {
public:
  explicit TPOP2000(TComponent* AOwner);
  ~TPOP2000() override;

  // True when the greeting began with "+OK ".
  bool Connect();
  // True when USER and PASS were accepted; LIST then sets MessageCount.
  bool Login();
  // True when QUIT was accepted; the connection is closed then.
  bool Quit();
  // Ends the check at once (the user cancelled): the call waiting returns
  // false and the connection closes.
  void Abort();
  // What came for the last request.
  std::string GetLastResponse() const { return talk_->Reply(); }
  // After a log-in, the number of messages LIST reported; -1 when not logged in.
  int MessageCount() const { return messageCount_; }
  // The size LIST gave message Number (from 1); 0 for one it did not list
  // or listed past the count.
  int MessageSize(int Number) const;

  const std::string& UserName() const { return userName_; }
  void SetUserName(const std::string& Value) { userName_ = Value; }
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& Value) { password_ = Value; }
  int Port() const { return port_; }
  void SetPort(int Value) { port_ = Value; }
  const std::string& Host() const { return host_; }
  void SetHost(const std::string& Value) { host_ = Value; }
  int ProxyPort() const { return proxyPort_; }
  void SetProxyPort(int Value) { proxyPort_ = Value; }
  const std::string& ProxyHost() const { return proxyHost_; }
  void SetProxyHost(const std::string& Value) { proxyHost_ = Value; }
  bool ProxyUsage() const { return proxyUsage_; }
  void SetProxyUsage(bool Value) { proxyUsage_ = Value; }
  const std::string& ProxyString() const { return proxyString_; }
  void SetProxyString(const std::string& Value) { proxyString_ = Value; }
  int TimeOut() const { return talk_->TimeOut(); }
  void SetTimeOut(int Seconds) { talk_->SetTimeOut(Seconds); }
  // A message holder for the caller; the check itself reads no message.
  TMailMessage* MailMessage() const { return mailMessage_; }
  void SetMailMessage(TMailMessage* Value) { mailMessage_ = Value; }

  // What its requests have sent, or of a reply of an expected size received.
  TProgressEvent OnProgress;

private:
  // Sends the line Command (refused when it holds CR, LF or NUL) and waits;
  // whether the reply was accepted.
  bool Request(const std::string& Command, const std::string& Terminator, int Tag);
  void OpenTo(const std::string& Target, int TargetPort, int Tag, const std::string& Terminator);
  void CloseConnection();
  void ReadList(const std::string& Reply);
  void Disconnected();

  TSocketTalk* talk_;  // owned
  std::string userName_, password_, host_, proxyHost_;
  int port_ = 110;
  int proxyPort_ = 23;
  bool proxyUsage_ = false;
  std::string proxyString_ = "%h% %p%";
  int messageCount_ = -1;
  std::vector<std::pair<int, int>> sizes_;  // message number and size, by number
  TMailMessage* mailMessage_ = nullptr;
  bool connected_ = false;
  bool loggedIn_ = false;
};
