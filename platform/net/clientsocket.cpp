/*
 * Runs one asynchronous connection: SetActive starts or closes it, and the socket's callbacks lead
 * to Connected and Closed, which keep connected_ and fire the events. A connection attempt already
 * counts as Active, but sending waits for connected_. Errors go to OnError first and are thrown if
 * the handler leaves the code nonzero.
 */
#include "platform/net/clientsocket.h"

#include "platform/core/sysutils.h"

TClientSocket::TClientSocket(TComponent* AOwner)
    : TComponent(AOwner), socket_(std::make_unique<NetSocket::TCustomNetSocket>(nullptr)) {
  socket_->OnSessionConnected = [this](TObject*, uint16_t Error) { Connected(Error); };
  socket_->OnDataAvailable = [this](TObject*, uint16_t) {
    if (OnRead) OnRead(this);
  };
  socket_->OnSessionClosed = [this](TObject*, uint16_t Error) { Closed(Error); };
}

TClientSocket::~TClientSocket() {
  // The callbacks hold this, so they are cleared before the members are destroyed.
  socket_->OnSessionConnected = nullptr;
  socket_->OnDataAvailable = nullptr;
  socket_->OnSessionClosed = nullptr;
}

void TClientSocket::SetHost(const std::string& Value) {
  host_ = Value;
  // Host and address replace each other: the one set last is used.
  address_.clear();
}

void TClientSocket::SetAddress(const std::string& Value) {
  address_ = Value;
  host_.clear();
}

bool TClientSocket::Active() const { return socket_->State() != wsClosed; }

void TClientSocket::SetActive(bool Value) {
  if (Value == Active()) return;
  if (!Value) {
    socket_->Close();  // reports the end through Closed
    return;
  }
  connected_ = false;
  try {
    socket_->SetAddr(address_.empty() ? host_ : address_);
    socket_->SetPort(IntToStr(port_));
    socket_->Connect();
  } catch (const Exception& E) {
    // Read before Abort. The fallback keeps the code nonzero, so the failure is raised unless
    // OnError clears it.
    const int code = socket_->LastError() != 0 ? socket_->LastError() : ws::WSAHOST_NOT_FOUND;
    socket_->Abort();
    Error(eeLookup, code, E.Message());
  }
}

int TClientSocket::SendText(const std::string& Text) { return connected_ ? socket_->SendStr(Text) : -1; }

std::string TClientSocket::ReceiveText() { return socket_->ReceiveStr(); }

int TClientSocket::ReceiveBuf(void* Buf, int Count) { return socket_->Receive(static_cast<char*>(Buf), Count); }

void TClientSocket::Connected(uint16_t Code) {
  if (Code != 0) return Error(eeConnect, Code, "connect");
  connected_ = true;
  if (OnConnect) OnConnect(this);
}

void TClientSocket::Closed(uint16_t Code) {
  if (!connected_) return;  // a connect that failed was reported as an error
  // Cleared before the handlers run, so SendText returns -1 inside them.
  connected_ = false;
  int code = Code;
  // The handler gets code by reference and may zero it. OnDisconnect runs before the throw, so an
  // error left standing does not suppress it.
  if (code != 0 && OnError) OnError(this, eeDisconnect, code);
  if (OnDisconnect) OnDisconnect(this);
  RaiseLeftError(code, "recv");
}

void TClientSocket::Error(TErrorEvent Event, int Code, const std::string& Operation) {
  if (OnError) OnError(this, Event, Code);
  RaiseLeftError(Code, Operation);
}

void TClientSocket::RaiseLeftError(int Code, const std::string& Operation) {
  if (Code != 0)
    throw ESocketError(Format("Windows socket error: %s (%d), on API '%s'", WinsockErrorText(Code), Code, Operation));
}
