#pragma once
// One delivery session of the relay: for its recipient an MX lookup, rotating
// through the DNS servers on time-outs, then one SMTP client driven through
// open, MAIL FROM, RCPT TO, DATA and QUIT at the recipient's mail hosts in
// order of preference, the next one when a host cannot be reached, stays
// silent or answers 4xx before it has taken the message; then the next
// recipient.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mail/smtpclient.h"
#include "platform/core/object.h"
#include "platform/core/stringlist.h"

class TSmtpRelayServer;
class _TDnsQuery;

class TSmtpThread : public TObject {
public:
  // Counts itself among the relay's live sessions.
  explicit TSmtpThread(TSmtpRelayServer& Relay);
  ~TSmtpThread() override;

  _TSmtpClient& Client() { return *client_; }
  // Starts on the relay's next recipient; without one the session ends.
  void TakeNextRecipient();
  // Time-out (true) or cancel (false).
  void Interrupt(bool TimeOut);
  bool Ended() const { return ended_; }
  uint32_t LastActivity() const { return lastActivity_; }

private:
  void Touch();
  void Report(int Code);
  // The body's lines as they go out: quoted-printable when some line is not
  // 7-bit text; the client is told the charset and the encoding.
  void EncodeBody();
  void LookupDone(uint16_t Error);
  void AfterLookup();
  void OpenHost();
  // Moves on to the next mail host after Error when that may help; false
  // when the recipient's outcome is Error.
  bool TryNextHost(int Error);
  void RequestDone(TSmtpRequest RqType, uint16_t Error);
  // Runs one step of the delivery; a step that cannot start reports FailCode
  // and ends the recipient.
  void Step(void (_TCustomSmtpClient::*Request)(), int FailCode);
  void ClientClosed();
  void End();

  TSmtpRelayServer& relay_;
  bool dnsStage_ = false;
  int extraServersTried_ = 0;
  std::string domain_;
  size_t dnsIndex_ = 0;
  int maxExtraServers_ = 0;
  std::unique_ptr<_TDnsQuery> query_;
  int current_ = -1;
  int lastError_ = 0;
  std::string recipient_;
  TStringList body_;
  std::vector<std::string> lines_;
  std::vector<std::string> hosts_;
  size_t hostIndex_ = 0;
  // The current host has taken the message.
  bool accepted_ = false;
  std::unique_ptr<_TSmtpClient> client_;
  uint32_t lastActivity_ = 0;
  // Delivered; waiting for the server to close after QUIT.
  bool finishing_ = false;
  bool ended_ = false;
};
