#pragma once
// Request and reply over a client socket, as calls that look synchronous: a
// request is sent, then the caller waits on the message loop until the reply
// is complete, refused by the owner, or ended by a socket error, the peer's
// close or the time-out.
//
// The reply is read in lines by the line session: it is complete once what
// came ends with the terminator (CR LF: one line; CR LF "." CR LF: a line
// holding only "."), LF alone ending a line too; without a terminator the
// first data complete it. The reply is bounded in its lines' length and its
// size, and the time-out counts from the request to the reply's end:
// whatever the peer sends meanwhile does not move it on.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/net/clientsocket.h"
#include "platform/net/linesession.h"

// LastStatus besides a socket error number.
enum : int { kTalkTimedOut = 6, kTalkNormal = 7 };

// Progress of a transfer: Current of Total bytes.
using TProgressEvent = std::function<void(TObject* Sender, int Total, int Current)>;

class TSocketTalk : public TComponent {
public:
  explicit TSocketTalk(TComponent* AOwner);
  ~TSocketTalk() override;

  // Sends Text and awaits its reply; an empty Terminator takes the first
  // data. With a send chunk size the text goes in pieces of that size, with
  // messages handled and OnProgress fired between them.
  void SendText(const std::string& Text, const std::string& Terminator, int Tag);
  // Sends one command line and CR LF, and awaits its reply. A command that
  // holds CR, LF or NUL is refused: nothing is sent, the wait ends
  // unaccepted and Reply says why.
  void SendCommand(const std::string& Command, const std::string& Terminator, int Tag);
  // Awaits what the peer says first, without sending: a reply ending with
  // Terminator, or without one the first data.
  void BeginWait(int Tag, const std::string& Terminator = {});
  // Runs the message loop until the reply awaited has ended, one way or another.
  void WaitReply();
  // Ends the wait unaccepted and stops the time-out.
  void Reset();

  TClientSocket& Socket() { return *socket_; }
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int Seconds) { timeOut_ = Seconds; }
  // Bytes the reply is expected to have: while it comes, OnProgress reports
  // how many have; 0 reports nothing.
  int ExpectedSize() const { return expectedSize_; }
  void SetExpectedSize(int Bytes) { expectedSize_ = Bytes; }
  // Bytes SendText sends at a time; 0 sends the text in one piece.
  int SendChunkSize() const { return sendChunkSize_; }
  void SetSendChunkSize(int Bytes) { sendChunkSize_ = Bytes; }
  const std::string& Reply() const { return reply_; }
  int Tag() const { return tag_; }
  bool Accepted() const { return accepted_; }
  int LastStatus() const { return lastStatus_; }

  TProgressEvent OnProgress;
  // The owner's part: whether a complete reply is accepted; each line as it
  // comes, its CR LF included; a socket error, an overlong reply or the
  // time-out; the connection's end.
  std::function<bool(TSocketTalk& Talk)> OnReplyComplete;
  std::function<void(TSocketTalk& Talk, const std::string& Chunk)> OnData;
  std::function<void(TSocketTalk& Talk)> OnFailure;
  std::function<void(TSocketTalk& Talk)> OnDisconnected;

private:
  void Await(const std::string& Terminator, int Tag);
  void Progress(int Total, int Current);
  void LineArrived(const std::string& Line);
  bool ReplyEnds() const;
  void ReplyComplete();
  void Failed(int Status);
  void SocketError(int& ErrorCode);
  void Disconnected();

  int timeOut_ = 60;
  std::string terminator_;
  std::string reply_;
  int expectedSize_ = 0;
  int sendChunkSize_ = 0;
  int lastStatus_ = kTalkNormal;
  int tag_ = 0;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TLineSession> session_;
  bool accepted_ = false;
  bool awaiting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
