#include "mail/sockettalk.h"

#include <algorithm>
#include <climits>

#include "platform/gui/window/application.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/protocolsteps.h"

namespace {

const std::string kLineEnd = "\r\n";

// A listing of some hundred thousand messages fits; a peer that never stops
// talking is cut off a few MB in.
TReplyLimits TalkLimits() {
  TReplyLimits limits;
  limits.Lines = SIZE_MAX;  // bounded by the bytes: every line has its end
  limits.Bytes = 4u << 20;
  return limits;
}

bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

}  // namespace

TSocketTalk::TSocketTalk(TComponent* AOwner) : TComponent(AOwner), socket_(std::make_unique<TClientSocket>(nullptr)) {
  session_ = std::make_unique<TLineSession>(
      [this](char* Buffer, int Size) { return socket_->ReceiveBuf(Buffer, Size); },
      [this](const std::string& Bytes) { return socket_->SendText(Bytes) >= 0; }, TalkLimits());
  session_->IsReplyEnd = [this](const std::string&) { return ReplyEnds(); };
  session_->OnLine = [this](const std::string& Line) { LineArrived(Line); };
  session_->OnReply = [this](const std::string&) { ReplyComplete(); };
  session_->OnFault = [this](TSessionFault Fault) {
    Failed(Fault == TSessionFault::TimedOut ? int{kTalkTimedOut} : int{ws::WSAEMSGSIZE});
  };
  socket_->OnRead = [this](TObject*) { session_->DataAvailable(); };
  socket_->OnError = [this](TObject*, TErrorEvent, int& ErrorCode) { SocketError(ErrorCode); };
  socket_->OnDisconnect = [this](TObject*) { Disconnected(); };
}

TSocketTalk::~TSocketTalk() {
  *alive_ = false;
  socket_->OnRead = nullptr;
  socket_->OnError = nullptr;
  socket_->OnDisconnect = nullptr;
}

void TSocketTalk::Await(const std::string& Terminator, int Tag) {
  terminator_ = Terminator;
  tag_ = Tag;
  reply_.clear();
  lastStatus_ = kTalkNormal;
  awaiting_ = true;
  accepted_ = false;
  session_->SetReplyTimeout(static_cast<uint32_t>(std::max(timeOut_, 0)) * 1000);
  if (Terminator.empty()) session_->AwaitAnyData();
  else session_->Await();
}

void TSocketTalk::SendText(const std::string& Text, const std::string& Terminator, int Tag) {
  Await(Terminator, Tag);
  const auto alive = alive_;
  const size_t chunk = sendChunkSize_ > 0 ? static_cast<size_t>(sendChunkSize_) : Text.size();
  for (size_t at = 0; at < Text.size();) {
    const size_t n = std::min(chunk, Text.size() - at);
    if (socket_->SendText(Text.substr(at, n)) < 0) {
      lastStatus_ = ws::WSAENOTCONN;
      return Reset();
    }
    at += n;
    if (sendChunkSize_ <= 0) return;
    Progress(static_cast<int>(std::min<size_t>(Text.size(), INT_MAX)), static_cast<int>(std::min<size_t>(at, INT_MAX)));
    if (!*alive) return;
    ProcessPendingMessages();
    // A reply, an error or the owner may have ended the wait meanwhile.
    if (!*alive || !awaiting_) return;
  }
}

void TSocketTalk::SendCommand(const std::string& Command, const std::string& Terminator, int Tag) {
  if (CommandArgumentsAreSafe(Command)) return SendText(Command + kLineEnd, Terminator, Tag);
  Await(Terminator, Tag);
  Reset();
  reply_ = "Command refused: it holds CR, LF or NUL";
}

void TSocketTalk::BeginWait(int Tag, const std::string& Terminator) { Await(Terminator, Tag); }

void TSocketTalk::WaitReply() {
  const auto alive = alive_;
  // The time-out, an error or the close ends every wait; each comes as a message.
  while (*alive && awaiting_ && !accepted_) {
    if (Application && Application->Terminated()) return Reset();
    WaitForNextMessage(1000);
  }
}

void TSocketTalk::Reset() {
  session_->StopAwaiting();
  awaiting_ = false;
  accepted_ = false;
}

void TSocketTalk::Progress(int Total, int Current) {
  if (OnProgress) OnProgress(this, Total, Current);
}

void TSocketTalk::LineArrived(const std::string& Line) {
  const std::string chunk = Line + kLineEnd;
  // Only a reply awaited is kept: what else comes is passed on and dropped.
  if (awaiting_) reply_ += chunk;
  const auto alive = alive_;
  if (OnData) OnData(*this, chunk);
  if (*alive && awaiting_ && expectedSize_ > 0)
    Progress(expectedSize_, static_cast<int>(std::min<size_t>(reply_.size(), INT_MAX)));
}

bool TSocketTalk::ReplyEnds() const { return !awaiting_ || EndsWith(reply_, terminator_); }

void TSocketTalk::ReplyComplete() {
  if (!awaiting_) return;
  awaiting_ = false;
  terminator_.clear();
  accepted_ = OnReplyComplete && OnReplyComplete(*this);
}

void TSocketTalk::Failed(int Status) {
  session_->StopAwaiting();
  lastStatus_ = Status;
  awaiting_ = false;
  accepted_ = false;
  if (OnFailure) OnFailure(*this);
}

void TSocketTalk::SocketError(int& ErrorCode) {
  Failed(ErrorCode);
  ErrorCode = 0;  // handled here: the caller sees a refused reply, not an exception
}

void TSocketTalk::Disconnected() {
  const auto alive = alive_;
  if (OnDisconnected) OnDisconnected(*this);
  if (!*alive) return;
  session_->Reset();
  terminator_.clear();
  // A reply cut off by the close will not come: the wait ends unaccepted.
  awaiting_ = false;
}
