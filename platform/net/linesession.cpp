/*
 * Turns the bytes of a control connection into lines and replies, and bounds each awaited reply in
 * size and time. DataAvailable does one read, cuts the buffer into lines, passes each to OnLine
 * and lets IsReplyEnd decide where OnReply is due. Await starts the counters and the deadline;
 * EndReply and Fail both stop them before the protocol is called back. Callbacks may free the
 * session, so a shared alive flag is tested after those that are followed by more work.
 */
#include "platform/net/linesession.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/gui/window/timer.h"
#include "platform/net/protocolsteps.h"

namespace {

// Timers are coarse (5 %, whole seconds from 20 s on): a long wait is armed
// to end short of its deadline, and its last seconds are timed on their own.
constexpr uint32_t kExactSpan = 10000;

}  // namespace

std::string SessionFaultText(TSessionFault Fault) {
  switch (Fault) {
    case TSessionFault::LineTooLong: return "Reply line too long";
    case TSessionFault::ReplyTooLong: return "Reply too long";
    default: return "Timed out waiting for the reply";
  }
}

TLineSession::TLineSession(TRead Read, TWrite Write, const TReplyLimits& Limits)
    : read_(std::move(Read)), write_(std::move(Write)), limits_(Limits), buffer_(Limits.LineBytes),
      timer_(std::make_unique<TTimer>(nullptr)) {
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject*) { TimerFired(); };
}

// DataAvailable holds its own reference to this flag, so it can still read it after the session is
// gone.
TLineSession::~TLineSession() { *alive_ = false; }

void TLineSession::Reset() {
  StopAwaiting();
  buffer_.Clear();
  replyLines_ = replyBytes_ = 0;
}

void TLineSession::Await() {
  awaiting_ = true;
  anyData_ = false;
  replyLines_ = replyBytes_ = 0;
  Restart();
}

void TLineSession::AwaitAnyData() {
  Await();
  // Set after Await, which clears it.
  anyData_ = true;
}

void TLineSession::StopAwaiting() {
  awaiting_ = false;
  anyData_ = false;
  timer_->SetEnabled(false);
}

void TLineSession::Restart() {
  timer_->SetEnabled(false);
  if (!awaiting_ || replyTimeout_ == 0) return;
  deadline_ = GetTickCount() + replyTimeout_;
  ArmTimer();
}

void TLineSession::ArmTimer() {
  const int32_t left = static_cast<int32_t>(deadline_ - GetTickCount());
  const uint32_t span = left <= 0 ? 1 : static_cast<uint32_t>(left);
  // A 60000 ms wait is armed for 50000 first; TimerFired then finds about 10000 left and arms
  // exactly that. A deadline already past gets 1 ms.
  timer_->SetInterval(span > kExactSpan ? span - kExactSpan : span);
  timer_->SetEnabled(true);
}

void TLineSession::TimerFired() {
  timer_->SetEnabled(false);
  if (!awaiting_) return;
  if (static_cast<int32_t>(deadline_ - GetTickCount()) > 0) return ArmTimer();
  Fail(TSessionFault::TimedOut);
}

bool TLineSession::CountLine(size_t Bytes) {
  ++replyLines_;
  replyBytes_ += Bytes;
  // The limits are inclusive: with Lines at 10000, the 10001st line breaks the bound.
  return replyLines_ <= limits_.Lines && replyBytes_ <= limits_.Bytes;
}

void TLineSession::EndReply() {
  replyLines_ = replyBytes_ = 0;
  StopAwaiting();
}

void TLineSession::Fail(TSessionFault Fault) {
  StopAwaiting();
  buffer_.Clear();
  replyLines_ = replyBytes_ = 0;
  // Comes last, because the handler may free the session.
  if (OnFault) OnFault(Fault);
}

void TLineSession::DataAvailable() {
  const auto alive = alive_;
  std::string chunk(buffer_.Room(), '\0');
  const int n = read_(chunk.data(), static_cast<int>(chunk.size()));
  if (!*alive) return;
  if (n == 0) {
    if (OnPeerClosed) OnPeerClosed();
    return;
  }
  if (n < 0) return;
  buffer_.Append(chunk.data(), static_cast<size_t>(n));
  // Awaiting any data: this read is the reply, whatever its lines say.
  const bool takeAll = awaiting_ && anyData_;
  std::string line, last;
  for (bool rest = false; buffer_.NextLine(line, acceptLF_) || (rest = takeAll && buffer_.TakeRest(line));) {
    // The line ends included: CR LF, or the LF a lenient peer sends alone.
    if (!CountLine(line.size() + 2)) return Fail(TSessionFault::ReplyTooLong);
    if (OnLine) OnLine(line);
    if (!*alive) return;
    if (takeAll) {
      last = line;
      if (rest) break;
      continue;
    }
    // Without an IsReplyEnd, each line counts as a complete reply.
    if (IsReplyEnd && !IsReplyEnd(line)) continue;
    if (!awaiting_) {
      replyLines_ = replyBytes_ = 0;
      continue;
    }
    // Ended before OnReply, so an Await made inside the handler stays in force and covers the
    // lines still buffered.
    EndReply();
    if (OnReply) OnReply(line);
    if (!*alive) return;
  }
  // Checked again because OnLine may have stopped the wait or begun an ordinary one.
  if (takeAll && awaiting_ && anyData_) {
    EndReply();
    if (OnReply) OnReply(last);
    return;
  }
  if (buffer_.Overlong()) Fail(TSessionFault::LineTooLong);
}

bool TLineSession::SendCommand(const std::string& Command) {
  if (!CommandArgumentsAreSafe(Command)) return false;
  return write_(Command + "\r\n");
}
