#include "mail/sockettalk.h"

#include "platform/gui/window/messageloop.h"

TSocketTalk::TSocketTalk(TComponent* AOwner)
    : TComponent(AOwner), socket_(std::make_unique<TClientSocket>(nullptr)), timer_(std::make_unique<TTimer>(nullptr)) {
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject*) { TimedOut(); };
  socket_->OnRead = [this](TObject*) { DataArrived(); };
  socket_->OnError = [this](TObject*, TErrorEvent, int& ErrorCode) { SocketError(ErrorCode); };
  socket_->OnDisconnect = [this](TObject*) { Disconnected(); };
}

TSocketTalk::~TSocketTalk() {
  socket_->OnRead = nullptr;
  socket_->OnError = nullptr;
  socket_->OnDisconnect = nullptr;
}

void TSocketTalk::Await(const std::string& Terminator, int Tag) {
  terminator_ = Terminator;
  tag_ = Tag;
  reply_.clear();
  lastStatus_ = kTalkNormal;
  StartTimer();
  awaiting_ = true;
  accepted_ = false;
}

void TSocketTalk::SendText(const std::string& Text, const std::string& Terminator, int Tag) {
  Await(Terminator, Tag);
  if (socket_->SendText(Text) < 0) {
    lastStatus_ = ws::WSAENOTCONN;
    Reset();
  }
}

void TSocketTalk::BeginWait(int Tag) { Await({}, Tag); }

void TSocketTalk::WaitReply() {
  // The timer, an error or the close ends every wait; each comes as a message.
  while (awaiting_ && !accepted_) WaitForNextMessage(static_cast<uint32_t>(timeOut_) * 1000);
}

void TSocketTalk::Reset() {
  timer_->SetEnabled(false);
  awaiting_ = false;
  accepted_ = false;
}

void TSocketTalk::StartTimer() {
  timer_->SetEnabled(false);
  timer_->SetInterval(static_cast<uint32_t>(timeOut_) * 1000);
  timer_->SetEnabled(true);
}

void TSocketTalk::DataArrived() {
  const std::string chunk = socket_->ReceiveText();
  if (chunk.empty()) return;
  reply_ += chunk;
  timer_->SetEnabled(false);
  if (OnData) OnData(*this, chunk);
  if (!awaiting_) return;  // nothing awaited, or the owner has ended the wait
  const bool ended = terminator_.empty() || (reply_.size() >= terminator_.size() &&
                                             reply_.compare(reply_.size() - terminator_.size(), terminator_.size(), terminator_) == 0);
  if (!ended) return StartTimer();
  awaiting_ = false;
  terminator_.clear();
  accepted_ = OnReplyComplete && OnReplyComplete(*this);
}

void TSocketTalk::SocketError(int& ErrorCode) {
  timer_->SetEnabled(false);
  lastStatus_ = ErrorCode;
  awaiting_ = false;
  accepted_ = false;
  if (OnFailure) OnFailure(*this);
  ErrorCode = 0;  // handled here: the caller sees a refused reply, not an exception
}

void TSocketTalk::TimedOut() {
  timer_->SetEnabled(false);
  lastStatus_ = kTalkTimedOut;
  awaiting_ = false;
  accepted_ = false;
  if (OnFailure) OnFailure(*this);
}

void TSocketTalk::Disconnected() {
  if (OnDisconnected) OnDisconnected(*this);
  timer_->SetEnabled(false);
  terminator_.clear();
  // A reply cut off by the close will not come: the wait ends unaccepted.
  awaiting_ = false;
}
