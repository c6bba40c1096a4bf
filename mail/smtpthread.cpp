// A delivery session: lookup, SMTP steps, reports.

#include "mail/smtpthread.h"

#include "mail/dnsquery.h"
#include "mail/smtprelay.h"
#include "platform/core/sysutils.h"

namespace {

// RFC 5321's limit for a line of text; a longer one is carried on to the next line.
constexpr size_t kMaxLineLength = 998;

std::string DomainOfAddress(const std::string& Address) {
  const size_t at = Address.find('@');
  return at == std::string::npos ? Address : Address.substr(at + 1);
}

}  // namespace

TSmtpThread::TSmtpThread(TSmtpRelayServer& Relay)
    : relay_(Relay), query_(std::make_unique<_TDnsQuery>(nullptr)), client_(std::make_unique<_TSmtpClient>(nullptr)) {
  ++relay_.liveSessions_;
  maxExtraServers_ = static_cast<int>(relay_.dnsList_.size()) - 1;
  query_->OnRequestDone = [this](TObject*, uint16_t e) { LookupDone(e); };
  client_->OnRequestDone = [this](TObject*, TSmtpRequest rq, uint16_t e) { RequestDone(rq, e); };
  client_->OnResponse = [this](TObject*, const std::string&) { Touch(); };
  // Every line of a message on its way out counts too: a large attachment is no silence.
  client_->OnDisplay = [this](TObject*, const std::string&) { Touch(); };
  client_->OnSessionClosed = [this](TObject*, uint16_t) { ClientClosed(); };
  client_->OnGetData = [this](TObject*, int n, std::string& line, int, bool& more) {
    more = n <= body_.Count();
    if (more) line = body_[n - 1];
  };
  Touch();
}

TSmtpThread::~TSmtpThread() = default;

void TSmtpThread::Touch() { lastActivity_ = GetTickCount(); }

void TSmtpThread::Report(int Code) {
  if (relay_.OnEMailProcessed) relay_.OnEMailProcessed(&relay_, current_, Code);
}

void TSmtpThread::TakeNextRecipient() {
  if (ended_) return;
  finishing_ = false;
  dnsStage_ = false;
  if (relay_.nextRecipient_ >= relay_.recipients_.Count()) return End();
  current_ = relay_.nextRecipient_++;
  recipient_ = relay_.recipients_[current_];
  body_.Assign(relay_.body_);
  std::string to = recipient_, subject = relay_.subject_;
  if (relay_.OnGetData) relay_.OnGetData(&relay_, current_, to, subject, body_);
  if (ended_) return;
  client_->HdrTo = to;
  client_->HdrSubject = subject;
  SplitLongLines();
  Touch();
  domain_ = DomainOfAddress(recipient_);
  // A recipient ending in "@" starts no lookup: the time-out reports it.
  if (domain_.empty()) return;
  dnsIndex_ = 0;
  query_->SetAddr(relay_.dnsList_[0]);
  dnsStage_ = true;
  extraServersTried_ = 0;
  try {
    query_->QueryMX(domain_);
  } catch (const Exception&) {
    // The time-out moves on to the next server.
  }
}

void TSmtpThread::SplitLongLines() {
  for (int j = 0; j < body_.Count(); ++j) {
    const std::string line = body_[j];
    if (line.size() <= kMaxLineLength) continue;
    if (j == body_.Count() - 1) body_.Add("");
    body_.SetStrings(j + 1, line.substr(kMaxLineLength) + body_[j + 1]);
    body_.SetStrings(j, line.substr(0, kMaxLineLength));
  }
}

void TSmtpThread::LookupDone(uint16_t Error) {
  if (ended_ || !dnsStage_) return;
  Touch();
  client_->Host.clear();
  if (Error == 0) {
    if (query_->ResponseANCount() == 0) client_->Host = domain_;
    else if (query_->GetAnswerType(0) == kDnsTypeMX) client_->Host = query_->GetMXHostName(query_->GetAnswerListIndex(0));
  }
  AfterLookup();
}

void TSmtpThread::AfterLookup() {
  dnsStage_ = false;
  const int tried = extraServersTried_;
  extraServersTried_ = 0;
  if (client_->Host.empty()) {
    Report(tried > maxExtraServers_ ? -9 : -1);
    return TakeNextRecipient();
  }
  TStringList rcpt;
  rcpt.Add(recipient_);
  client_->SetRcptName(rcpt);
  lastError_ = 0;
  Step(&_TCustomSmtpClient::Open, -3);
}

void TSmtpThread::Step(void (_TCustomSmtpClient::*Request)(), int FailCode) {
  try {
    (client_.get()->*Request)();
  } catch (const Exception&) {
    Report(FailCode);
  }
}

void TSmtpThread::RequestDone(TSmtpRequest RqType, uint16_t Error) {
  if (ended_ || dnsStage_) return;
  Touch();
  lastError_ = Error;
  if (Error != 0) {
    Report(Error);
    if (ended_) return;
    client_->Abort();
    return TakeNextRecipient();
  }
  switch (RqType) {
    case smtpConnect: return Step(&_TCustomSmtpClient::MailFrom, -5);
    case smtpMailFrom: return Step(&_TCustomSmtpClient::RcptTo, -4);
    case smtpRcptTo: return Step(&_TCustomSmtpClient::Data, -7);
    case smtpData: return Step(&_TCustomSmtpClient::Quit, -6);
    case smtpQuit:
      Report(0);
      if (ended_) return;
      // The server closes after its goodbye; the next recipient waits for
      // that, bounded by the time-out.
      if (client_->Connected()) finishing_ = true;
      else TakeNextRecipient();
      return;
    default: return;
  }
}

void TSmtpThread::ClientClosed() {
  if (!finishing_ || ended_) return;
  finishing_ = false;
  TakeNextRecipient();
}

void TSmtpThread::Interrupt(bool TimeOut) {
  if (ended_) return;
  if (finishing_) {
    // Already reported: an interruption only ends the wait for the close.
    finishing_ = false;
    client_->Abort();
    return TimeOut ? TakeNextRecipient() : End();
  }
  if (dnsStage_ && TimeOut) {
    Touch();
    dnsIndex_ = (dnsIndex_ + 1) % relay_.dnsList_.size();
    if (++extraServersTried_ > maxExtraServers_) return AfterLookup();
    query_->SetAddr(relay_.dnsList_[dnsIndex_]);
    try {
      query_->QueryMX(domain_);
    } catch (const Exception&) {
    }
    return;
  }
  dnsStage_ = false;
  client_->Abort();
  Report(TimeOut ? -2 : -8);
  if (ended_) return;
  if (TimeOut) TakeNextRecipient();
  else End();
}

void TSmtpThread::End() {
  if (ended_) return;
  ended_ = true;
  client_->Abort();
  relay_.Retire(this);
}
