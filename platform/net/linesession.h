#pragma once
// The one reply reader of the line protocols (FTP, SMTP, POP3). The bytes of
// a control connection are cut into lines; every line goes to the protocol
// as it comes, and a reply that is awaited is complete at the line the
// protocol says ends it, after which the protocol decides its next step.
//
// Every reply is bounded: a line in length, a reply in lines and bytes, and
// in the time from when it was awaited to its last line. Data arriving does
// not move that time on, so a peer that floods continuation lines or
// trickles bytes cannot hold a session past its time-out. Every command
// passes the one check for CR, LF and NUL before anything is sent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/replylines.h"

class TTimer;

struct TReplyLimits {
  size_t LineBytes = 4096;    // one line, its end included
  size_t Lines = 10000;       // lines of one reply
  size_t Bytes = 1u << 20;    // bytes of one reply, line ends included
};

enum class TSessionFault { LineTooLong, ReplyTooLong, TimedOut };
// "Reply line too long", "Reply too long", "Timed out waiting for the reply".
std::string SessionFaultText(TSessionFault Fault);

class TLineSession {
public:
  // Reads at most Size bytes into Buffer: how many, 0 when the peer has
  // closed, below 0 when there are none now.
  using TRead = std::function<int(char* Buffer, int Size)>;
  // Hands the bytes to the connection; false when there is none.
  using TWrite = std::function<bool(const std::string& Bytes)>;

  TLineSession(TRead Read, TWrite Write, const TReplyLimits& Limits = {});
  ~TLineSession();
  TLineSession(const TLineSession&) = delete;
  TLineSession& operator=(const TLineSession&) = delete;

  // The protocol's part. Whether Line is the last line of the reply awaited.
  std::function<bool(const std::string& Line)> IsReplyEnd;
  // Every line as it comes, awaited or not.
  std::function<void(const std::string& Line)> OnLine;
  // The reply awaited has come whole; LastLine is its last line.
  std::function<void(const std::string& LastLine)> OnReply;
  // A bound was broken or the time ran out: nothing is awaited any more and
  // what was buffered is dropped. The protocol ends the session.
  std::function<void(TSessionFault Fault)> OnFault;
  // The peer has closed its side: nothing more will come.
  std::function<void()> OnPeerClosed;

  // Whether LF alone ends a line (CR LF always does).
  bool AcceptLF() const { return acceptLF_; }
  void SetAcceptLF(bool Value) { acceptLF_ = Value; }
  // Milliseconds a reply may take from when it is awaited; 0 without end.
  uint32_t ReplyTimeout() const { return replyTimeout_; }
  void SetReplyTimeout(uint32_t Milliseconds) { replyTimeout_ = Milliseconds; }

  // A new connection: nothing buffered, nothing awaited.
  void Reset();
  // The next reply is awaited from now on, and its time starts.
  void Await();
  // Whatever comes next, a whole line or not, is the reply (what a proxy
  // says first); a partial line is handed on as a line of its own.
  void AwaitAnyData();
  // Nothing is awaited any more; the time stops.
  void StopAwaiting();
  bool Awaiting() const { return awaiting_; }
  // Work done on the reply's behalf (a transfer making progress): its time
  // starts again.
  void Restart();

  // Reads what the connection has and hands on its lines and replies. Any
  // handler may end or free the session's owner.
  void DataAvailable();

  // Sends Command and CR LF; false, with nothing sent, when the command
  // holds CR, LF or NUL (CommandArgumentsAreSafe) or there is no connection.
  bool SendCommand(const std::string& Command);

private:
  // Counts a line against the reply's bounds; false when one is broken.
  bool CountLine(size_t Bytes);
  void EndReply();
  void Fail(TSessionFault Fault);
  void ArmTimer();
  void TimerFired();

  TRead read_;
  TWrite write_;
  TReplyLimits limits_;
  TReplyLineBuffer buffer_;
  bool acceptLF_ = true;
  uint32_t replyTimeout_ = 0;
  bool awaiting_ = false;
  bool anyData_ = false;
  uint32_t deadline_ = 0;
  size_t replyLines_ = 0, replyBytes_ = 0;
  std::unique_ptr<TTimer> timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
