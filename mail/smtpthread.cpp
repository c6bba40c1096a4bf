// A delivery session: lookup, SMTP steps through the recipient's mail hosts, reports.

#include "mail/smtpthread.h"

#include "mail/dnsquery.h"
#include "mail/mailhosts.h"
#include "mail/mimeheaders.h"
#include "mail/quotedprintable.h"
#include "mail/smtprelay.h"
#include "platform/core/sysutils.h"

namespace {

std::string DomainOfAddress(const std::string& Address) {
  const size_t at = Address.find('@');
  return at == std::string::npos ? Address : Address.substr(at + 1);
}

// A failure another mail host may not have (RFC 5321 5.1): a 4xx reply, or
// the connection failing (a socket error: refused, unreachable, closed, no address).
bool IsTransient(int Error) { return (Error >= 400 && Error < 500) || Error >= 10000; }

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
    more = n <= static_cast<int>(lines_.size());
    if (more) line = lines_[static_cast<size_t>(n - 1)];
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
  // Nothing of the recipient before carries over.
  client_->Host.clear();
  hosts_.clear();
  hostIndex_ = 0;
  lastError_ = 0;
  accepted_ = false;
  if (relay_.nextRecipient_ >= relay_.recipients_.Count()) return End();
  current_ = relay_.nextRecipient_++;
  recipient_ = relay_.recipients_[current_];
  body_.Assign(relay_.body_);
  std::string to = recipient_, subject = relay_.subject_;
  if (relay_.OnGetData) relay_.OnGetData(&relay_, current_, to, subject, body_);
  if (ended_) return;
  client_->HdrTo = to;
  client_->HdrSubject = subject;
  EncodeBody();
  Touch();
  domain_ = DomainOfAddress(AddressPart(recipient_));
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

void TSmtpThread::EncodeBody() {
  std::string text;
  bool sevenBit = true;
  for (int i = 0; i < body_.Count(); ++i) {
    text += body_[i];
    text += '\n';
    sevenBit = sevenBit && IsSevenBitLine(body_[i]);
  }
  // The body is labelled as what it is, and goes out so that every byte and
  // every line arrives as it was.
  client_->CharSet = TextCharset(text, relay_.charSet_);
  client_->BodyEncoding = sevenBit ? "7bit" : "quoted-printable";
  lines_.clear();
  for (int i = 0; i < body_.Count(); ++i) {
    if (sevenBit) lines_.push_back(body_[i]);
    else AppendQuotedPrintable(body_[i], lines_);
  }
}

void TSmtpThread::LookupDone(uint16_t Error) {
  if (ended_ || !dnsStage_) return;
  Touch();
  hosts_.clear();
  if (Error == 0) hosts_ = MailHosts(query_->Answer(), domain_);
  AfterLookup();
}

void TSmtpThread::AfterLookup() {
  dnsStage_ = false;
  const int tried = extraServersTried_;
  extraServersTried_ = 0;
  if (hosts_.empty()) {
    Report(tried > maxExtraServers_ ? -9 : -1);
    return TakeNextRecipient();
  }
  TStringList rcpt;
  rcpt.Add(recipient_);
  client_->SetRcptName(rcpt);
  hostIndex_ = 0;
  OpenHost();
}

void TSmtpThread::OpenHost() {
  client_->Host = hosts_[hostIndex_];
  lastError_ = 0;
  Step(&_TCustomSmtpClient::Open, -3);
}

bool TSmtpThread::TryNextHost(int Error) {
  if (accepted_ || !IsTransient(Error) || hostIndex_ + 1 >= hosts_.size()) return false;
  client_->Abort();
  ++hostIndex_;
  Touch();
  OpenHost();
  return true;
}

void TSmtpThread::Step(void (_TCustomSmtpClient::*Request)(), int FailCode) {
  try {
    (client_.get()->*Request)();
  } catch (const Exception&) {
    // The message cannot go to this recipient (an address or a header that
    // may not be sent): it ends at once, the code saying which step.
    Report(FailCode);
    if (ended_) return;
    client_->Abort();
    TakeNextRecipient();
  }
}

void TSmtpThread::RequestDone(TSmtpRequest RqType, uint16_t Error) {
  // A request the session aborted reports late: it belongs to a recipient left.
  if (ended_ || dnsStage_ || client_->CompletedGeneration() != client_->Generation()) return;
  Touch();
  lastError_ = Error;
  if (Error != 0) {
    if (TryNextHost(Error)) return;
    // The client's own time-out: the server did not answer in time.
    Report(Error == ws::WSAETIMEDOUT ? -2 : Error);
    if (ended_) return;
    client_->Abort();
    return TakeNextRecipient();
  }
  switch (RqType) {
    case smtpConnect: return Step(&_TCustomSmtpClient::MailFrom, -5);
    case smtpMailFrom: return Step(&_TCustomSmtpClient::RcptTo, -4);
    case smtpRcptTo: return Step(&_TCustomSmtpClient::Data, -7);
    case smtpData:
      // The host has taken the message: no other host may get it again.
      accepted_ = true;
      return Step(&_TCustomSmtpClient::Quit, -6);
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
  // A silent host is no worse than one that refuses: the next one is tried.
  if (TimeOut && !dnsStage_ && TryNextHost(ws::WSAETIMEDOUT)) return;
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
