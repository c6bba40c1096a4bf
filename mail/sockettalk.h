#pragma once
// Request and reply over a client socket, as calls that look synchronous: a
// request is sent, then the caller waits on the message loop until the reply
// is complete (it ends with the terminator, or any data completes it when
// there is none), refused by the owner, or ended by a socket error, the
// peer's close or the time-out.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/gui/window/timer.h"
#include "platform/net/clientsocket.h"

// LastStatus besides a socket error number.
enum : int { kTalkTimedOut = 6, kTalkNormal = 7 };

class TSocketTalk : public TComponent {
public:
  explicit TSocketTalk(TComponent* AOwner);
  ~TSocketTalk() override;

  // Sends Text and awaits its reply; an empty Terminator takes the first data.
  void SendText(const std::string& Text, const std::string& Terminator, int Tag);
  // Awaits the first data without sending (what a peer says first).
  void BeginWait(int Tag);
  // Runs the message loop until the reply awaited has ended, one way or another.
  void WaitReply();
  // Ends the wait unaccepted and stops the timer.
  void Reset();

  TClientSocket& Socket() { return *socket_; }
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int Seconds) { timeOut_ = Seconds; }
  const std::string& Reply() const { return reply_; }
  int Tag() const { return tag_; }
  bool Accepted() const { return accepted_; }
  int LastStatus() const { return lastStatus_; }

  // The owner's part: whether a complete reply is accepted; each chunk as it
  // comes; a socket error or the time-out; the connection's end.
  std::function<bool(TSocketTalk& Talk)> OnReplyComplete;
  std::function<void(TSocketTalk& Talk, const std::string& Chunk)> OnData;
  std::function<void(TSocketTalk& Talk)> OnFailure;
  std::function<void(TSocketTalk& Talk)> OnDisconnected;

private:
  void Await(const std::string& Terminator, int Tag);
  void StartTimer();
  void DataArrived();
  void SocketError(int& ErrorCode);
  void TimedOut();
  void Disconnected();

  int timeOut_ = 60;
  std::string terminator_;
  std::string reply_;
  int lastStatus_ = kTalkNormal;
  int tag_ = 0;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TTimer> timer_;
  bool accepted_ = false;
  bool awaiting_ = false;
};
