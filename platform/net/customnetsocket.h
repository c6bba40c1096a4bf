#pragma once
// The asynchronous socket component: one Winsock socket with a hidden window
// that turns its notifications into events. Nothing blocks but the name
// resolution inside Connect and Listen; everything runs on the GUI thread.
//
// Both socket generations are this one implementation; G (a generation of
// socketgeneration.h) picks the differences. Use the units' names:
// NetSocket::TNetSocket and UNetSocket::_TNetSocket.
//
// A handler may free its socket only through PostRelease (or, for the older
// generation, after the event returns): the socket checks after every event
// whether it still exists, so freeing it inside a handler is no use after
// free, but the remaining steps of that notification are skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <deque>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/stringlist.h"
#include "platform/core/exceptions.h"
#include "platform/net/socketgeneration.h"
#include "platform/net/socketwindow.h"
#include "platform/net/winsock.h"
#include "platform/net/wsockbuf.h"

enum TSocketState { wsInvalidState, wsOpened, wsBound, wsConnecting, wsConnected, wsAccepting, wsListening, wsClosed };
enum TSocketSendFlags { wsSendNormal, wsSendUrgent };
enum TSocketLingerOnOff { wsLingerOff, wsLingerOn, wsLingerNoSet };
enum TNetSocketOption : uint8_t { wsoNoReceiveLoop = 1 };
using TNetSocketOptions = uint8_t;  // a set of TNetSocketOption

// Events: the sender first, then the Winsock error (0 for none).
using TDataAvailable = std::function<void(TObject* Sender, uint16_t Error)>;
using TDataSent = TDataAvailable;
using TSessionClosed = TDataAvailable;
using TSessionAvailable = TDataAvailable;
using TSessionConnected = TDataAvailable;
using TDnsLookupDone = TDataAvailable;
using TSendData = std::function<void(TObject* Sender, int BytesSent)>;
using TChangeState = std::function<void(TObject* Sender, TSocketState OldState, TSocketState NewState)>;
using TBgExceptionEvent = std::function<void(TObject* Sender, const Exception& E, bool& CanClose)>;

// The socket's window messages (WM_USER + 1 ...).
enum : UINT {
  WM_ASYNCSELECT = 1025, WM_ASYNCGETHOSTBYNAME = 1026, WM_ASYNCGETHOSTBYADDR = 1027, WM_CLOSE_DELAYED = 1028,
  WM_NETSOCKET_RELEASE = 1029, WM_TRIGGER_EXCEPTION = 1030, WM_TRIGGER_DATA_AVAILABLE = 1044,
};

template <class G>
class TCustomNetSocketT : public TComponent, public TSocketWindowOwner {
public:
  using ESocketException = typename G::ESocketException;

  explicit TCustomNetSocketT(TComponent* AOwner);
  ~TCustomNetSocketT() override;

  void WndProc(TMessage& Msg) override;
  virtual void SetDefaults();
  virtual void InternalClose(bool Shut, uint16_t Error);
  virtual void SetPort(const std::string& Value);
  virtual void SetProto(const std::string& Value);
  // Bytes waiting; -1 after reporting "ioctlSocket".
  virtual int GetRcvdCount();
  virtual void BindSocket();
  // With OnError assigned only OnError fires; otherwise ESocketException.
  virtual void RaiseSocketError(const std::string& Msg);
  virtual void HandleBgException(const Exception& E);
  // Fires OnDataAvailable; false when no handler is assigned.
  virtual bool DoDataAvailable(uint16_t Error);
  virtual void DoSessionAvailable(uint16_t Error);
  virtual void DoSessionConnected(uint16_t Error);
  virtual void DoSessionClosed(uint16_t Error);
  virtual void DoDataSent(uint16_t Error);
  virtual void DoChangeState(TSocketState OldState, TSocketState NewState);
  virtual void DoDnsLookupDone(uint16_t Error);
  virtual void DoError();
  virtual int RecvRaw(char* Buffer, int BufferSize, int Flags);
  virtual int RecvFromRaw(char* Buffer, int BufferSize, int Flags, sockaddr_in& From, int& FromLen);
  virtual void Connect();
  virtual void Close();
  // Newer generation: Close and freeing from the message loop.
  void PostClose() requires(!G::kOlder);
  void PostRelease() requires(!G::kOlder);
  virtual void Abort();
  virtual void Flush();
  virtual void WaitForClose();
  virtual void Listen();
  virtual ws::SOCKET Accept();
  virtual int Receive(char* Buffer, int BufferSize);
  virtual std::string ReceiveStr();
  virtual int ReceiveFrom(char* Buffer, int BufferSize, sockaddr_in& From, int& FromLen);
  // Queues the data and sends what Winsock takes now; the rest goes on write
  // notifications. The length, or -1 when not connected.
  virtual int Send(const void* Data, int Len);
  virtual int SendTo(const sockaddr_in& Dest, int DestLen, const void* Data, int Len);
  virtual int SendStr(const std::string& Str);
  virtual void DnsLookup(const std::string& HostName);
  virtual void DnsLookupAddr(const std::string& HostAddr);
  virtual void CancelDnsLookup();
  virtual std::string GetPeerAddr();
  std::string GetPeerPort() requires(!G::kOlder);
  virtual int GetPeerName(sockaddr_in& Name, int NameLen);
  virtual std::string GetBoundPort();
  virtual int GetSockName(sockaddr_in& Name, int& NameLen);
  virtual void Dup(ws::SOCKET NewHSocket);
  virtual void Shutdown(int How);
  virtual void Pause();
  virtual void Resume();
  void PumpMessages();

  void SetLingerOption();

  // Properties.
  ws::SOCKET HSocket() const { return hSocket_; }
  const std::string& Addr() const { return addrStr_; }
  void SetAddr(const std::string& Value);
  const std::string& Port() const { return portStr_; }
  const std::string& Proto() const { return protoStr_; }
  const std::string& LocalAddr() const requires(!G::kOlder) { return localAddr_; }
  void SetLocalAddr(const std::string& Value) requires(!G::kOlder);
  const std::string& LocalPort() const { return localPortStr_; }
  void SetLocalPort(const std::string& Value);
  std::string PeerAddr() requires(!G::kOlder) { return GetPeerAddr(); }
  std::string PeerPort() requires(!G::kOlder) { return PeerPortText(); }
  const std::string& DnsResult() const { return dnsResult_; }
  TStringList& DnsResultList() { return dnsResultList_; }
  TSocketState State() const { return state_; }
  // Whether the send queue is empty: Winsock took everything given to Send.
  bool AllSent() const { return allSent_; }
  int ReadCount() const { return readCount_; }
  int RcvdCount() { return GetRcvdCount(); }
  int LastError() const { return lastError_; }
  bool MultiThreaded() const { return multiThreaded_; }
  void SetMultiThreaded(bool Value) { multiThreaded_ = Value; }
  TNetSocketOptions ComponentOptions() const requires(!G::kOlder) { return options_; }
  void SetComponentOptions(TNetSocketOptions Value) requires(!G::kOlder) { options_ = Value; }
  int FlushTimeout() const { return flushTimeout_; }
  void SetFlushTimeout(int Value) { flushTimeout_ = Value; }
  TSocketSendFlags SendFlags();
  void SetSendFlags(TSocketSendFlags Value);
  TSocketLingerOnOff LingerOnOff() const { return lingerOnOff_; }
  void SetLingerOnOff(TSocketLingerOnOff Value) { lingerOnOff_ = Value; }
  int LingerTimeout() const { return lingerTimeout_; }
  void SetLingerTimeout(int Value) { lingerTimeout_ = Value; }
  bool Terminated() const { return terminated_; }

  // Events, in the component's order. The older generation never fires OnSendData.
  TSessionAvailable OnSessionAvailable;
  TSessionConnected OnSessionConnected;
  TSessionClosed OnSessionClosed;
  TChangeState OnChangeState;
  TDataAvailable OnDataAvailable;
  TDataSent OnDataSent;
  TSendData OnSendData;
  TNotifyEvent OnLineTooLong;  // published only; nothing fires it
  TDnsLookupDone OnDnsLookupDone;
  TNotifyEvent OnError;
  TBgExceptionEvent OnBgException;

protected:
  static const TWinsockCalls& Ws() { return G::Calls(); }
  void SetSocketState(TSocketState NewState);
  void DoSendData(int Count);
  void QueueSendData(const char* Data, int Len);
  void TryToSend();
  // The unread bytes of the queue's first chunks, up to a run, copied into
  // one block; Count is their number.
  const char* GatherSendRun(int& Count);
  // Consumes Count bytes sent from the queue's front and reports them; false
  // when a handler closed or freed the socket.
  bool RemoveSentRun(int Count);
  // One send or sendto, unreported.
  int SendBytes(const char* Data, int Len);
  void ReceiveLoop(uint16_t Error);
  void DropSendQueue();
  void ReportSocketError(const std::string& FunctionName);
  void ProcessMessages();
  void WaitForSocketNotice();
  // A read that handed bytes to the program: the receive loop goes on only after one.
  void NoteRead() { ++reads_; }
  // Whether the socket still exists after an event that may have freed it.
  std::shared_ptr<bool> AliveToken() const { return alive_; }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  HWND window_ = 0;
  ws::SOCKET hSocket_ = ws::INVALID_SOCKET;
  sockaddr_in sin_{};
  TSocketState state_ = wsClosed;
  std::string addrStr_;
  bool addrResolved_ = false;
  bool addrAssigned_ = false;
  std::string portStr_;
  bool portAssigned_ = false;
  bool portResolved_ = false;
  std::string protoStr_ = "tcp";
  int protoNumber_ = 6;
  bool protoAssigned_ = true;
  bool protoResolved_ = false;
  int socketType_ = 1;
  int lastError_ = 0;

private:
  void HandleSelect(TMessage& Msg);
  void HandleLookupDone(TMessage& Msg, bool ByAddr);
  // False, after reporting, when the socket is no longer closed.
  bool ChangeAllowed(const char* Property);
  // A trimmed text property; Assigned says whether it holds one, Resolved is cleared.
  void AssignText(const char* Property, const std::string& Value, std::string& Text, bool& Assigned, bool& Resolved);
  void ResolveTarget(bool LocalPort);
  // Each reports its failure under Function and returns false.
  bool OpenSocket(const char* Function);
  bool SetIntOption(int Option, int Value, const char* Function);
  bool SelectEvents(long Mask, const char* Function);
  bool QueryPeer(sockaddr_in& Peer, const char* Function);
  // Unconstrained, so that clang can instantiate the older generation too.
  std::string PeerPortText();
  bool BeginLookup(const std::string& Host);
  void StartLookup(const std::string& Host, ws::HANDLE Handle);
  bool SendFailureClosesSession(int Code) const;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string dnsResult_;
  TStringList dnsResultList_;
  ws::SOCKET acceptedHandle_ = ws::INVALID_SOCKET;
  std::deque<std::unique_ptr<TBuffer>> sendQueue_;
  int chunkSize_ = 1514;
  // The most one send takes from the queue at once.
  static constexpr int kSendRun = 64 * 1024;
  std::unique_ptr<char[]> sendRun_;
  int sendFlags_ = 0;
  alignas(ws::hostent) char lookupBuffer_[1025] = {};
  ws::HANDLE lookupHandle_ = 0;
  long selectMask_ = 0;
  bool localPortResolved_ = false;
  std::string localPortStr_ = "0";
  uint16_t localPortNum_ = 0;
  std::string localAddr_ = "0.0.0.0";
  TSocketLingerOnOff lingerOnOff_ = wsLingerOn;
  int lingerTimeout_ = 0;
  bool allSent_ = true;
  int readCount_ = 0;
  bool paused_ = false;
  bool closeReported_ = false;
  int flushTimeout_ = 60;
  bool multiThreaded_ = false;
  TNetSocketOptions options_ = 0;
  bool terminated_ = false;
  uint64_t reads_ = 0;
};

extern template class TCustomNetSocketT<TNetSocketGeneration>;
extern template class TCustomNetSocketT<TUNetSocketGeneration>;
