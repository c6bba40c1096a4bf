#pragma once
// One delivery session of the relay: for its recipient an MX lookup, rotating
// through the DNS servers on time-outs, then one SMTP client driven through
// open, MAIL FROM, RCPT TO, DATA and QUIT; then the next recipient.

#include <cstdint>
#include <memory>
#include <string>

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
  void SplitLongLines();
  void LookupDone(uint16_t Error);
  void AfterLookup();
  void RequestDone(TSmtpRequest RqType, uint16_t Error);
  // Runs one step of the delivery; a step that cannot start reports FailCode
  // and leaves the recipient to the time-out.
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
  std::unique_ptr<_TSmtpClient> client_;
  uint32_t lastActivity_ = 0;
  // Delivered; waiting for the server to close after QUIT.
  bool finishing_ = false;
  bool ended_ = false;
};
