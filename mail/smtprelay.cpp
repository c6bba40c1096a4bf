// The relay: configuration, sessions, timers.

#include "mail/smtprelay.h"

#include <algorithm>

#include "mail/smtpthread.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/dnsservers.h"

namespace {

constexpr uint32_t kTimeOutCheckMs = 250;

}  // namespace

TSmtpRelayServer::TSmtpRelayServer(TComponent* AOwner) : TComponent(AOwner) {
  // The window exists to receive the posted message that releases retired sessions.
  window_ = AllocateHWnd([this](TMessage& Msg) { WndProc(Msg); });
  finishTimer_ = new TTimer(this);
  finishTimer_->SetEnabled(false);
  finishTimer_->SetInterval(100);
  finishTimer_->OnTimer = [this](TObject*) { Finish(); };
  timeOutTimer_ = new TTimer(this);
  timeOutTimer_->SetEnabled(false);
  timeOutTimer_->OnTimer = [this](TObject*) { CheckTimeouts(); };
}

TSmtpRelayServer::~TSmtpRelayServer() {
  Destroying();
  // The window goes first, so no release message can reach WndProc while the lists are being
  // emptied.
  DeallocateHWnd(window_);
  sessions_.clear();
  retired_.clear();
}

void TSmtpRelayServer::CheckNotBusy() const {
  if (busy_) throw TSmtpRelayServerException("Component is busy");
}

void TSmtpRelayServer::SetConnections(int Value) {
  CheckNotBusy();
  // At least one, since StartSessions would create no session for zero.
  connections_ = Value < 1 ? 1 : Value;
}

void TSmtpRelayServer::SetTimeOut(int Value) {
  CheckNotBusy();
  // Zero would make CheckTimeouts interrupt every session on its first look, so values below 1
  // become 60 seconds.
  timeOut_ = Value < 1 ? 60 : Value;
}

void TSmtpRelayServer::SetSubject(const std::string& Value) {
  CheckNotBusy();
  subject_ = Value;
}

void TSmtpRelayServer::SetRecipients(const TStringList& Value) {
  CheckNotBusy();
  recipients_.Assign(Value);
}

void TSmtpRelayServer::SetBody(const TStringList& Value) {
  CheckNotBusy();
  body_.Assign(Value);
}

void TSmtpRelayServer::SetDns(const std::string& Value) {
  CheckNotBusy();
  // A leading blank would make BuildDnsList store an empty address first.
  dns_ = Trim(Value);
}

void TSmtpRelayServer::SetAttachments(const TStringList& Value) {
  CheckNotBusy();
  attachments_.Assign(Value);
}

int TSmtpRelayServer::Send() {
  CheckNotBusy();
  if (from_.empty()) throw TSmtpRelayServerException("FROM property is empty");
  busy_ = true;
  aborted_ = false;
  // Looked at often, so that a silent session ends within a fraction of a second of its time-out.
  timeOutTimer_->SetInterval(std::min<uint32_t>(static_cast<uint32_t>(timeOut_) * 1000, kTimeOutCheckMs));
  timeOutTimer_->SetEnabled(true);
  liveSessions_ = 0;
  try {
    BuildDnsList();
    StartSessions();
  } catch (...) {
    busy_ = false;
    timeOutTimer_->SetEnabled(false);
    // Sessions that never started report nothing; none of their handlers is running.
    sessions_.clear();
    liveSessions_ = 0;
    throw;
  }
  // Nobody to send to: the end is reported at once.
  if (liveSessions_ == 0) {
    // Without recipients no session exists to call Retire, so the finish timer is started here;
    // OnFinished still comes after Send has returned.
    busy_ = false;
    finishTimer_->SetEnabled(true);
  }
  return 0;
}

void TSmtpRelayServer::BuildDnsList() {
  dnsList_.clear();
  if (dns_.empty()) {
    dnsList_ = SystemDnsServers();
  } else {
    // Takes one address per round: "a  b" stores "a", trims the rest to "b", then finds no blank,
    // stores "b" whole and ends.
    for (std::string rest = dns_; !rest.empty();) {
      const size_t blank = rest.find(' ');
      dnsList_.push_back(rest.substr(0, blank));
      rest = blank == std::string::npos ? "" : Trim(rest.substr(blank));
    }
  }
  if (dnsList_.empty()) throw TSmtpRelayServerException("No DNS SERVER Available");
}

void TSmtpRelayServer::StartSessions() {
  // Send may be called from a handler of an earlier session, so sessions left over are moved to
  // retired_ instead of being freed here.
  for (auto& s : sessions_)
    if (s) retired_.push_back(std::move(s));
  sessions_.clear();
  nextRecipient_ = 0;
  // Five recipients and two connections give two sessions, which share the list through
  // nextRecipient_.
  const int n = std::min(connections_, recipients_.Count());
  for (int i = 0; i < n; ++i) {
    sessions_.push_back(std::make_unique<TSmtpThread>(*this));
    _TSmtpClient& client = sessions_.back()->Client();
    client.SignOn = signon_;
    client.SetTimeOut(timeOut_);
    client.FromName = from_;
    client.HdrFrom = headerFrom_;
    client.CharSet = charSet_;
    client.SetContentType(contentType_ == ctPlainText ? smtpPlainText : smtpHTML);
    client.SetEmailFiles(attachments_);
  }
  // Started only once every session is set up, so that a missing attachment sends nothing.
  for (size_t i = 0; i < sessions_.size(); ++i)
    if (sessions_[i]) sessions_[i]->TakeNextRecipient();
}

void TSmtpRelayServer::CheckTimeouts() {
  const uint32_t now = GetTickCount();
  // By index: a session may end, and leave its slot, while the list is walked.
  for (size_t i = 0; i < sessions_.size(); ++i) {
    TSmtpThread* s = sessions_[i].get();
    // Unsigned subtraction stays right when the tick count wraps to zero: from 0xFFFFFF00 to 0x100
    // is 512 ms. Ended sessions and empty slots are skipped.
    if (s && !s->Ended() && now - s->LastActivity() >= static_cast<uint32_t>(timeOut_) * 1000) s->Interrupt(true);
  }
}

void TSmtpRelayServer::Abort() {
  // Set before the sessions are interrupted, so that Finish reports the end as aborted.
  aborted_ = true;
  for (size_t i = 0; i < sessions_.size(); ++i)
    if (TSmtpThread* s = sessions_[i].get(); s && !s->Ended()) s->Interrupt(false);
  busy_ = false;
}

void TSmtpRelayServer::Retire(TSmtpThread* Session) {
  // Moving the pointer out leaves an empty slot, so the loops that walk sessions_ by index keep
  // their place.
  for (auto& s : sessions_)
    if (s.get() == Session) retired_.push_back(std::move(s));
  // A posted message is handled later by the message loop, so the session is not destroyed while
  // the handler that called Retire is still running.
  PostMessage(window_, WM_RELAY_RELEASE_SESSIONS, 0, 0);
  if (--liveSessions_ == 0) {
    busy_ = false;
    finishTimer_->SetEnabled(true);
  }
}

void TSmtpRelayServer::Finish() {
  // Both timers stop before the handler is called. The handler may open a message box, whose
  // message loop would let the finish timer fire again, or call Send, which needs the time-out
  // timer it has just started.
  finishTimer_->SetEnabled(false);
  timeOutTimer_->SetEnabled(false);
  if (OnFinished) OnFinished(this, aborted_);
}

void TSmtpRelayServer::WndProc(TMessage& Msg) {
  if (Msg.Msg == WM_RELAY_RELEASE_SESSIONS) retired_.clear();
}
