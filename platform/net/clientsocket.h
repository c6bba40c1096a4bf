#pragma once
// The class library's non-blocking client socket: one TCP connection to
// Address (or Host, looked up), notifying through events on the GUI thread.
// Over the same socket layer as the protocol sockets. A refused or failed
// connect arrives as OnError (eeConnect, 10061 for a refusal); a close by the
// peer, or by Close, as OnDisconnect once the connection was made. An error
// that OnError leaves in ErrorCode raises ESocketError, as the class library does.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/net/netsocket.h"

class ESocketError : public Exception {
public:
  using Exception::Exception;
};

enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

using TSocketNotifyEvent = std::function<void(TObject* Sender)>;
using TSocketErrorEvent = std::function<void(TObject* Sender, TErrorEvent ErrorEvent, int& ErrorCode)>;

class TClientSocket : public TComponent {
public:
  explicit TClientSocket(TComponent* AOwner);
  ~TClientSocket() override;

  const std::string& Host() const { return host_; }
  void SetHost(const std::string& Value);
  const std::string& Address() const { return address_; }
  void SetAddress(const std::string& Value);
  int Port() const { return port_; }
  void SetPort(int Value) { port_ = Value; }
  // Connecting or connected.
  bool Active() const;
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  // The bytes given, or -1 when not connected.
  int SendText(const std::string& Text);
  // Everything readable now.
  std::string ReceiveText();
  // At most Count bytes of what is readable now: how many, 0 once the peer
  // has closed, below 0 when there are none.
  int ReceiveBuf(void* Buf, int Count);

  TSocketNotifyEvent OnConnect;
  TSocketNotifyEvent OnRead;
  TSocketNotifyEvent OnDisconnect;
  TSocketErrorEvent OnError;

private:
  void Connected(uint16_t Error);
  void Closed(uint16_t Error);
  // OnError, then ESocketError when the handler left the code.
  void Error(TErrorEvent Event, int Code, const std::string& Operation);
  static void RaiseLeftError(int Code, const std::string& Operation);

  std::unique_ptr<NetSocket::TCustomNetSocket> socket_;
  std::string host_;
  std::string address_;
  int port_ = 0;
  bool connected_ = false;
};
