/*
 * Drives one asynchronous Winsock socket through a hidden window: socket notifications reach
 * WndProc as messages, which move the state on and fire the events. Connect and Listen resolve the
 * assigned names, open a socket and subscribe to notifications; after that ReceiveLoop offers
 * incoming data to the program, and TryToSend drains a queue of chunks. InternalClose reports the
 * end of a session at most once and restores the defaults, after which address and port must be
 * assigned again. Since a handler may free the object, the notification and send paths keep a copy
 * of the alive_ token and test it before touching members again.
 */
#include "platform/net/customnetsocket.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/socketgeneration.h"
#include "platform/net/socketresolve.h"

namespace {
// The most ReceiveLoop throws away per round when no OnDataAvailable handler takes the data.
constexpr int kDiscardSize = 1024;

// Packs a notification the way HandleSelect unpacks it: event bits in the low word, error in the
// high word. Send uses it to post a write notice of its own.
LPARAM SelectParam(long event, int error) {
  return static_cast<LPARAM>(MakeWParam(static_cast<uint16_t>(event), static_cast<uint16_t>(error)));
}
}  // namespace

// The window comes first because lookups and notifications are posted to it. The qualified
// SetDefaults call says openly what holds during construction anyway: an override in a derived
// class does not run here.
template <class G>
TCustomNetSocketT<G>::TCustomNetSocketT(TComponent* AOwner) : TComponent(AOwner) {
  G::SocketCreated();
  window_ = CreateSocketWindow(this);
  TCustomNetSocketT::SetDefaults();
}

// Destroying comes first so that IsDestroying holds during the cleanup: CancelDnsLookup and
// InternalClose then skip OnDnsLookupDone and OnSessionClosed. Both steps can throw through
// RaiseSocketError, and an exception leaving a destructor would end the program, so each has its
// own catch and the second still runs when the first fails.
template <class G>
TCustomNetSocketT<G>::~TCustomNetSocketT() {
  TComponent::Destroying();
  try {
    TCustomNetSocketT::CancelDnsLookup();
  } catch (const Exception&) {
  }
  if (state_ != wsClosed) {
    try {
      TCustomNetSocketT::Close();
    } catch (const Exception&) {
    }
  }
  if (hSocket_ != ws::INVALID_SOCKET) Ws().closesocket(hSocket_);  // never left open, whatever Close reported
  G::SocketDestroyed();
  DropSendQueue();
  // Methods still on the stack, such as a HandleSelect whose handler freed the socket, hold their
  // own copy of alive_. The false written after this is what tells them to return without touching
  // the object.
  DestroySocketWindow(window_);
  *alive_ = false;
}

// ---- window messages ----

template <class G>
void TCustomNetSocketT<G>::WndProc(TMessage& Msg) {
  // The copied token outlives the object, so the catch block can still ask whether there is
  // anything left to handle the exception.
  auto alive = alive_;
  try {
    switch (Msg.Msg) {
      case WM_ASYNCSELECT: HandleSelect(Msg); return;
      case WM_ASYNCGETHOSTBYNAME: HandleLookupDone(Msg, false); return;
      case WM_ASYNCGETHOSTBYADDR: HandleLookupDone(Msg, true); return;
      default: break;
    }
    // Messages of the newer generation only; for the older one they get the plain zero result.
    // PostClose and PostRelease post the first two, so that Close and Free run from the message
    // loop instead of inside the handler that asked for them.
    if constexpr (!G::kOlder) {
      switch (Msg.Msg) {
        case WM_CLOSE_DELAYED: Close(); return;
        case WM_NETSOCKET_RELEASE: Free(); return;
        case WM_TRIGGER_EXCEPTION: throw ESocketException("Test exception in NetSocket");
        default: break;
      }
    }
    Msg.Result = 0;  // the default window procedure has nothing to do for a hidden window
  } catch (const Exception& E) {
    // Exceptions from event handlers stop here instead of unwinding into the message loop. A freed
    // socket has nobody left to tell, so the exception is then dropped.
    if (*alive) HandleBgException(E);
  }
}

// Handles the event bits in a fixed order: connect, read, write, accept, close. The token is
// tested after each step that can run a handler.
template <class G>
void TCustomNetSocketT<G>::HandleSelect(TMessage& Msg) {
  // A message can wait in the queue while its socket is closed and another opened; its number then
  // differs from hSocket_ and it is dropped. Messages queued before Pause are dropped in the same
  // way.
  if (Msg.WParam != hSocket_ || paused_) return;
  const auto alive = alive_;
  const uint16_t events = LoWord(static_cast<uintptr_t>(Msg.LParam));
  const uint16_t error = HiWord(static_cast<uintptr_t>(Msg.LParam));
  if (events & ws::FD_CONNECT) {
    SetSocketState(wsConnected);
    if (!*alive) return;
    DoSessionConnected(error);
    if (!*alive) return;
    // A failed connection is announced to OnSessionConnected with its error first and closed
    // afterwards, unless the handler has already closed it.
    if (error != 0 && state_ != wsClosed) Close();
    if (!*alive) return;
  }
  if (events & ws::FD_READ) {
    ReceiveLoop(error);
    if (!*alive) return;
  }
  if (events & ws::FD_WRITE) {
    TryToSend();
    if (!*alive) return;
    // The queue may have been drained by TryToSend just now or by an earlier Send that posted this
    // notice; either way OnDataSent fires only when nothing is left.
    if (allSent_) DoDataSent(error);
    if (!*alive) return;
  }
  if (events & ws::FD_ACCEPT) {
    DoSessionAvailable(error);
    if (!*alive) return;
  }
  if ((events & ws::FD_CLOSE) && state_ != wsConnecting) {
    // The peer may close while bytes are still unread here, so they are offered to the program
    // before the close is reported.
    ReceiveLoop(0);
    if (!*alive) return;
    // A handler that met the end of the data and closed has had the close
    // reported; the defaults it restored must not report it again.
    if (hSocket_ != Msg.WParam) return;
    // The flag is set before the event, so a handler that calls Close does not get a second
    // OnSessionClosed from InternalClose.
    if (!closeReported_) {
      closeReported_ = true;
      DoSessionClosed(error);
      if (!*alive) return;
    }
    if (state_ != wsClosed) Close();
  }
}

template <class G>
void TCustomNetSocketT<G>::HandleLookupDone(TMessage& Msg, bool ByAddr) {
  // A lookup that was cancelled or replaced can still have its completion queued; its handle no
  // longer matches and the result is ignored.
  if (Msg.WParam != lookupHandle_ || lookupHandle_ == 0) return;
  // Cleared before the event, so that the handler can start the next lookup at once.
  lookupHandle_ = 0;
  const uint16_t error = HiWord(static_cast<uintptr_t>(Msg.LParam));
  if (error == 0) {
    const auto* h = reinterpret_cast<const ws::hostent*>(lookupBuffer_);
    if (ByAddr) {
      dnsResult_ = h->h_name;
      dnsResultList_.Add(dnsResult_);
    } else {
      for (char** a = h->h_addr_list; *a; ++a) {
        in_addr address;
        std::copy(*a, *a + 4, reinterpret_cast<char*>(&address.s_addr));
        dnsResultList_.Add(Ws().inet_ntoa(address));
      }
      if (dnsResultList_.Count() > 0) dnsResult_ = dnsResultList_[0];
    }
  }
  // Fires on failure too; the results are then still empty, as BeginLookup left them.
  DoDnsLookupDone(error);
}

// ---- defaults, state, events ----

template <class G>
void TCustomNetSocketT<G>::SetDefaults() {
  // Runs at construction and at the end of a close. The address and port texts stay readable, but
  // their assigned flags are cleared, so Connect refuses until they are set again. Send flags,
  // component options and event handlers are left alone.
  sin_ = sockaddr_in{};
  sin_.sin_family = AF_INET;
  addrResolved_ = addrAssigned_ = false;
  portAssigned_ = portResolved_ = false;
  protoStr_ = "tcp";
  protoNumber_ = 6;
  // TCP counts as assigned, so a program need not set Proto, but it is still unresolved and goes
  // through ResolveTarget like any other name.
  protoAssigned_ = true;
  protoResolved_ = false;
  localPortResolved_ = false;
  localPortStr_ = "0";
  localPortNum_ = 0;
  localAddr_ = "0.0.0.0";
  socketType_ = SOCK_STREAM;
  lingerOnOff_ = wsLingerOn;
  lingerTimeout_ = 0;
  // This only forgets the handle. Whoever calls this on an open socket must have closed it before,
  // as InternalClose does.
  hSocket_ = ws::INVALID_SOCKET;
  selectMask_ = 0;
  state_ = wsClosed;
  allSent_ = true;
  paused_ = false;
  readCount_ = 0;
  closeReported_ = false;
  flushTimeout_ = 60;
}

// Stores the state before firing OnChangeState, so the handler already sees the new one. The event
// fires even when old and new are equal, and its handler may close or free the socket.
template <class G>
void TCustomNetSocketT<G>::SetSocketState(TSocketState NewState) {
  const TSocketState old = state_;
  state_ = NewState;
  DoChangeState(old, NewState);
}

// True means that a handler ran, not that it read anything; ReceiveLoop finds that out by
// comparing reads_.
template <class G>
bool TCustomNetSocketT<G>::DoDataAvailable(uint16_t Error) {
  if (!OnDataAvailable) return false;
  OnDataAvailable(this, Error);
  return true;
}

template <class G>
void TCustomNetSocketT<G>::DoSessionAvailable(uint16_t Error) {
  if (OnSessionAvailable) OnSessionAvailable(this, Error);
}

template <class G>
void TCustomNetSocketT<G>::DoSessionConnected(uint16_t Error) {
  if (OnSessionConnected) OnSessionConnected(this, Error);
}

template <class G>
void TCustomNetSocketT<G>::DoSessionClosed(uint16_t Error) {
  if (OnSessionClosed) OnSessionClosed(this, Error);
}

template <class G>
void TCustomNetSocketT<G>::DoDataSent(uint16_t Error) {
  if (OnDataSent) OnDataSent(this, Error);
}

template <class G>
void TCustomNetSocketT<G>::DoChangeState(TSocketState OldState, TSocketState NewState) {
  if (OnChangeState) OnChangeState(this, OldState, NewState);
}

template <class G>
void TCustomNetSocketT<G>::DoDnsLookupDone(uint16_t Error) {
  if (OnDnsLookupDone) OnDnsLookupDone(this, Error);
}

template <class G>
void TCustomNetSocketT<G>::DoError() {
  if (OnError) OnError(this);
}

template <class G>
void TCustomNetSocketT<G>::DoSendData(int Count) {
  if constexpr (!G::kOlder)
    if (OnSendData) OnSendData(this, Count);
}

// With OnError assigned this returns normally, so a caller that must not go on has to return by
// itself. The message text then goes unused: the handler learns the code from LastError.
template <class G>
void TCustomNetSocketT<G>::RaiseSocketError(const std::string& Msg) {
  if (OnError) {
    DoError();
    return;
  }
  throw ESocketException(Msg);
}

template <class G>
void TCustomNetSocketT<G>::ReportSocketError(const std::string& FunctionName) {
  // The code is read before anything else, because the closesocket call below could replace it.
  const int code = Ws().WSAGetLastError();
  const std::string text = Format("Error %d in function %s\r\n%s", code, FunctionName, WinsockErrorText(code));
  // With these two codes the connection is gone, so the handle is closed on the spot. The state is
  // written directly, which means that neither OnChangeState nor OnSessionClosed fires on this
  // path.
  if (code == ws::WSAECONNRESET || code == ws::WSAENOTCONN) {
    if (hSocket_ != ws::INVALID_SOCKET) Ws().closesocket(hSocket_);
    hSocket_ = ws::INVALID_SOCKET;
    state_ = wsClosed;
  }
  // Set before the report, so that an OnError handler can read it.
  lastError_ = code;
  RaiseSocketError(text);
}

// Aborts the connection after an exception in a handler, unless OnBgException sets canClose to
// false; without such a handler it always aborts. Exceptions from the handler or from Abort are
// swallowed, since this already runs inside the catch block of WndProc.
template <class G>
void TCustomNetSocketT<G>::HandleBgException(const Exception& E) {
  bool canClose = true;
  try {
    if (OnBgException) OnBgException(this, E, canClose);
  } catch (const Exception&) {
  }
  if (!canClose) return;
  try {
    Abort();
  } catch (const Exception&) {
  }
}

// ---- properties ----

template <class G>
bool TCustomNetSocketT<G>::ChangeAllowed(const char* Property) {
  if (state_ == wsClosed) return true;
  RaiseSocketError(std::string("Cannot change ") + Property + " if not closed");
  return false;
}

// Surrounding blanks do not count: " 21 " is stored as "21" and assigned, while blanks alone are
// stored as empty and unassigned, which makes Connect refuse. Setting the same assigned text again
// returns early and keeps Resolved, which saves another lookup.
template <class G>
void TCustomNetSocketT<G>::AssignText(const char* Property, const std::string& Value, std::string& Text, bool& Assigned,
                                      bool& Resolved) {
  if (!ChangeAllowed(Property)) return;
  const std::string text = Trim(Value);
  // The same text again counts once a close has cleared the assignment.
  if (text == Text && Assigned) return;
  Text = text;
  Assigned = !text.empty();
  Resolved = false;
}

template <class G>
void TCustomNetSocketT<G>::SetAddr(const std::string& Value) {
  AssignText("Addr", Value, addrStr_, addrAssigned_, addrResolved_);
}

template <class G>
void TCustomNetSocketT<G>::SetPort(const std::string& Value) {
  AssignText("Port", Value, portStr_, portAssigned_, portResolved_);
}

template <class G>
void TCustomNetSocketT<G>::SetProto(const std::string& Value) {
  AssignText("Proto", Value, protoStr_, protoAssigned_, protoResolved_);
}

// There is no assigned flag here: the default "0" is a valid value that leaves the choice of port
// to the system.
template <class G>
void TCustomNetSocketT<G>::SetLocalPort(const std::string& Value) {
  if (!ChangeAllowed("LocalPort")) return;
  localPortStr_ = Value;
  localPortResolved_ = false;
}

template <class G>
void TCustomNetSocketT<G>::SetLocalAddr(const std::string& Value) requires(!G::kOlder) {
  if (!ChangeAllowed("LocalAddr")) return;
  const std::string text = Value.empty() ? "0.0.0.0" : Value;
  const uint32_t address = Ws().inet_addr(text.c_str());
  if (address == INADDR_NONE) {
    RaiseSocketError("SetLocalAddr(): Invalid IP address");
    return;
  }
  in_addr parsed;
  parsed.s_addr = address;
  localAddr_ = Ws().inet_ntoa(parsed);
}

template <class G>
TSocketSendFlags TCustomNetSocketT<G>::SendFlags() {
  if (sendFlags_ == 0) return wsSendNormal;
  if (sendFlags_ == MSG_OOB) return wsSendUrgent;
  RaiseSocketError("Invalid internal SendFlags");
  return wsSendNormal;
}

template <class G>
void TCustomNetSocketT<G>::SetSendFlags(TSocketSendFlags Value) {
  switch (Value) {
    case wsSendNormal: sendFlags_ = 0; break;
    case wsSendUrgent: sendFlags_ = MSG_OOB; break;
    default: RaiseSocketError("Invalid SendFlags");
  }
}

// ---- connecting, listening, accepting ----

template <class G>
void TCustomNetSocketT<G>::BindSocket() {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(localPortNum_);
  // The older generation has no LocalAddr setter and binds to all interfaces.
  local.sin_addr.s_addr = G::kOlder ? INADDR_ANY : G::ResolveHost(localAddr_);
  if (Ws().bind(hSocket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    RaiseSocketError(Format("winsock.bind failed, error #%d", Ws().WSAGetLastError()));
    return;
  }
  int len = sizeof local;
  if (Ws().getsockname(hSocket_, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
    RaiseSocketError(Format("winsock.getsockname failed, error #%d", Ws().WSAGetLastError()));
    return;
  }
  // When port 0 was asked for, the system has picked one; reading it back makes LocalPort show the
  // real number.
  localPortNum_ = ntohs(local.sin_port);
  localPortStr_ = IntToStr(localPortNum_);
}

template <class G>
void TCustomNetSocketT<G>::SetLingerOption() {
  // wsLingerNoSet leaves the system's own setting in place. The other two values serve directly as
  // the on/off field: wsLingerOff is 0 and wsLingerOn is 1.
  if (lingerOnOff_ == wsLingerNoSet) return;
  if (hSocket_ == ws::INVALID_SOCKET) {
    RaiseSocketError("Cannot set linger option at this time");
    return;
  }
  const ws::linger value{static_cast<uint16_t>(lingerOnOff_), static_cast<uint16_t>(lingerTimeout_)};
  if (Ws().setsockopt(hSocket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&value), sizeof value) != 0)
    ReportSocketError("setsockopt(SO_LINGER)");
}

// What is not resolved yet; the local port, when asked for, after the remote one.
template <class G>
void TCustomNetSocketT<G>::ResolveTarget(bool LocalPort) {
  // The protocol goes first because the port lookups take its name and the socket type follows
  // from its number. Each flag is set only after its lookup succeeded, so when one throws, a retry
  // keeps the earlier results and starts at the one that failed.
  if (!protoResolved_) {
    protoNumber_ = G::ResolveProto(protoStr_);
    socketType_ = protoNumber_ == IPPROTO_UDP ? SOCK_DGRAM : SOCK_STREAM;
    protoResolved_ = true;
  }
  if (!portResolved_) {
    // sin_port is in network order: port 443 is 1 * 256 + 187 and is stored as the bytes 1, 187.
    sin_.sin_port = htons(G::ResolvePort(portStr_, protoStr_));
    portResolved_ = true;
  }
  if (LocalPort && !localPortResolved_) {
    localPortNum_ = G::ResolvePort(localPortStr_, protoStr_);
    localPortResolved_ = true;
  }
  if (!addrResolved_) {
    sin_.sin_addr.s_addr = G::ResolveHost(addrStr_);
    addrResolved_ = true;
  }
}

template <class G>
bool TCustomNetSocketT<G>::OpenSocket(const char* Function) {
  // Chunks left over from an earlier session must not go out on the new socket.
  DropSendQueue();
  hSocket_ = Ws().socket(sin_.sin_family, socketType_, protoNumber_);
  if (hSocket_ != ws::INVALID_SOCKET) return true;
  ReportSocketError(Function);
  return false;
}

template <class G>
bool TCustomNetSocketT<G>::SetIntOption(int Option, int Value, const char* Function) {
  if (Ws().setsockopt(hSocket_, SOL_SOCKET, Option, reinterpret_cast<const char*>(&Value), sizeof Value) == 0) return true;
  ReportSocketError(Function);
  return false;
}

// Remembers the mask so that the newer generation's Resume can ask for the same events again.
// WSAAsyncSelect also makes the socket nonblocking, which the calls after it rely on.
template <class G>
bool TCustomNetSocketT<G>::SelectEvents(long Mask, const char* Function) {
  selectMask_ = Mask;
  if (Ws().WSAAsyncSelect(hSocket_, window_, WM_ASYNCSELECT, selectMask_) == 0) return true;
  ReportSocketError(Function);
  return false;
}

// Checks the assignments, resolves, opens and configures the socket, then starts connecting. For a
// stream it returns with the state at wsConnecting; HandleSelect finishes the job when FD_CONNECT
// arrives, so success is known only in OnSessionConnected.
template <class G>
void TCustomNetSocketT<G>::Connect() {
  if (hSocket_ != ws::INVALID_SOCKET && state_ != wsClosed) return RaiseSocketError("Connect: Socket already in use");
  if (!portAssigned_) return RaiseSocketError("Connect: No Port Specified");
  if (!addrAssigned_) return RaiseSocketError("Connect: No IP Address Specified");
  if (!protoAssigned_) return RaiseSocketError("Connect: No Protocol Specified");
  try {
    ResolveTarget(true);
  } catch (const Exception& E) {
    return RaiseSocketError("connect: " + E.Message());
  }

  if (!OpenSocket("Connect (socket)")) return;
  SetSocketState(wsOpened);

  if (socketType_ == SOCK_DGRAM) {
    BindSocket();
    if (sin_.sin_addr.s_addr == INADDR_BROADCAST && !SetIntOption(SO_BROADCAST, 1, "setsockopt(SO_BROADCAST)")) return;
  } else {
    // A stream socket is bound only when the program chose a local port or address; otherwise the
    // system picks both while connecting.
    if (localPortNum_ != 0 || (!G::kOlder && localAddr_ != "0.0.0.0")) BindSocket();
    SetLingerOption();
    // Winsock reads this option as a boolean, where any nonzero value, here -1, means on.
    if (!SetIntOption(SO_KEEPALIVE, -1, "setsockopt(SO_KEEPALIVE)")) return;
    if (!SetIntOption(SO_REUSEADDR, -1, "setsockopt(SO_REUSEADDR)")) return;
  }

  // Must come before connect: it makes the socket nonblocking and ensures that the outcome is
  // posted to the window.
  if (!SelectEvents(ws::FD_READ | ws::FD_WRITE | ws::FD_ACCEPT | ws::FD_CONNECT | ws::FD_CLOSE, "WSAAsyncSelect")) return;

  if (socketType_ == SOCK_DGRAM) {
    // A datagram socket never calls connect: every send names the address.
    SetSocketState(wsConnected);
    DoSessionConnected(0);
    return;
  }
  // WSAEWOULDBLOCK is the normal answer of a nonblocking connect. Even an immediate success goes
  // to wsConnecting, so that FD_CONNECT remains the one path to wsConnected for a stream.
  if (Ws().connect(hSocket_, reinterpret_cast<const sockaddr*>(&sin_), sizeof sin_) == 0 ||
      Ws().WSAGetLastError() == ws::WSAEWOULDBLOCK) {
    SetSocketState(wsConnecting);
    return;
  }
  lastError_ = Ws().WSAGetLastError();
  ReportSocketError("Connect");
}

template <class G>
void TCustomNetSocketT<G>::Listen() {
  const char* missing = !portAssigned_ ? "listen: port not assigned"
                        : !protoAssigned_ ? "listen: protocol not assigned"
                        : !addrAssigned_ ? "listen: address not assigned"
                                         : nullptr;
  if (missing) {
    // No Winsock call has failed here, and ReportSocketError takes its code from WSAGetLastError,
    // so one is put there first.
    Ws().WSASetLastError(ws::WSAEINVAL);
    return ReportSocketError(missing);
  }
  try {
    // The local port is not resolved, because Listen binds to Addr and Port themselves, held in
    // sin_.
    ResolveTarget(false);
  } catch (const Exception& E) {
    return RaiseSocketError("listen: " + E.Message());
  }

  if (!OpenSocket("socket")) return;
  if (Ws().bind(hSocket_, reinterpret_cast<const sockaddr*>(&sin_), sizeof sin_) != 0) {
    ReportSocketError("Bind");
    Close();
    return;
  }
  SetSocketState(wsBound);
  // A datagram socket has no connections to wait for. It passes through wsListening straight to
  // wsConnected, the state that Send requires.
  if (socketType_ == SOCK_DGRAM) {
    SetSocketState(wsListening);
    SetSocketState(wsConnected);
    DoSessionConnected(0);
  } else {
    if (Ws().listen(hSocket_, 5) != 0) return ReportSocketError("Listen");
    SetSocketState(wsListening);
  }
  SelectEvents(ws::FD_READ | ws::FD_WRITE | ws::FD_ACCEPT | ws::FD_CLOSE, "WSAASyncSelect");
}

// Takes one waiting connection, normally from within OnSessionAvailable. The caller owns the
// returned handle and can give it to Dup on another socket; acceptedHandle_ is just a copy that
// nothing here closes.
template <class G>
ws::SOCKET TCustomNetSocketT<G>::Accept() {
  if (state_ != wsListening) {
    Ws().WSASetLastError(ws::WSAEINVAL);
    ReportSocketError("not a listening socket");
    return ws::INVALID_SOCKET;
  }
  int len = sizeof sin_;
  // The peer's address is written into sin_, replacing the address listened on.
  acceptedHandle_ = Ws().accept(hSocket_, reinterpret_cast<sockaddr*>(&sin_), &len);
  if (acceptedHandle_ == ws::INVALID_SOCKET) ReportSocketError("Accept");
  return acceptedHandle_;
}

// Takes over a handle that is already connected, such as one from Accept, and goes straight to
// wsConnected without firing OnSessionConnected. From then on this object closes the handle. A
// session still open here is closed first, without OnSessionClosed.
template <class G>
void TCustomNetSocketT<G>::Dup(ws::SOCKET NewHSocket) {
  if (NewHSocket == 0 || NewHSocket == ws::INVALID_SOCKET) {
    Ws().WSASetLastError(ws::WSAEINVAL);
    return ReportSocketError("Dup");
  }
  if (state_ != wsClosed) {
    const int result = Ws().closesocket(hSocket_);
    hSocket_ = ws::INVALID_SOCKET;
    if (result != 0) return ReportSocketError("Dup (closesocket)");
    SetSocketState(wsClosed);
  }
  hSocket_ = NewHSocket;
  SetLingerOption();
  if (!SelectEvents(ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE, "WSAAsyncSelect")) return;
  SetSocketState(wsConnected);
}

// ---- closing ----

template <class G>
void TCustomNetSocketT<G>::InternalClose(bool Shut, uint16_t Error) {
  // With no handle there is nothing to close, but the state may still say otherwise, for example
  // after a failed open; it is put right without OnSessionClosed.
  if (hSocket_ == ws::INVALID_SOCKET) {
    if (state_ != wsClosed) {
      SetSocketState(wsClosed);
      SetDefaults();
    }
    return;
  }
  if (state_ == wsClosed) return;
  // Ending the sending half first tells the peer that no more data will come. Abort leaves this
  // out.
  if (Shut) Shutdown(SHUT_WR);
  // Closed once and only once: a number closed twice may by then be another file's.
  const int result = Ws().closesocket(hSocket_);
  hSocket_ = ws::INVALID_SOCKET;
  if (result != 0) {
    lastError_ = Ws().WSAGetLastError();
    if (lastError_ != ws::WSANOTINITIALISED) return ReportSocketError("Disconnect (closesocket)");
  }
  const auto alive = alive_;
  SetSocketState(wsClosed);
  if (!*alive) return;
  // HandleSelect and TryToSend set the flag when they report the close themselves with the real
  // error code; this covers a close that the program started.
  if (!IsDestroying() && !closeReported_) {
    closeReported_ = true;
    DoSessionClosed(Error);
    if (!*alive) return;
  }
  try {
    // Done after the event, so that the handler can still read values of the ended session such as
    // ReadCount. It also clears closeReported_ for the next session.
    SetDefaults();
  } catch (const Exception&) {
  }
}

template <class G>
void TCustomNetSocketT<G>::Close() {
  InternalClose(true, 0);
}

// Lets a handler ask for a close that runs once control is back in the message loop.
template <class G>
void TCustomNetSocketT<G>::PostClose() requires(!G::kOlder) {
  PostMessage(window_, WM_CLOSE_DELAYED, 0, 0);
}

template <class G>
void TCustomNetSocketT<G>::PostRelease() requires(!G::kOlder) {
  PostMessage(window_, WM_NETSOCKET_RELEASE, 0, 0);
}

// Cancels a running lookup, which reports WSAEINTR to OnDnsLookupDone, throws away what is queued
// and closes without shutting down the sending side first.
template <class G>
void TCustomNetSocketT<G>::Abort() {
  CancelDnsLookup();
  DropSendQueue();
  if (state_ == wsConnected && protoNumber_ == IPPROTO_TCP) {
    lingerOnOff_ = wsLingerOff;
    SetLingerOption();
  }
  InternalClose(false, 0);
}

template <class G>
void TCustomNetSocketT<G>::Shutdown(int How) {
  if (hSocket_ != ws::INVALID_SOCKET) Ws().shutdown(hSocket_, How);
}

template <class G>
void TCustomNetSocketT<G>::WaitForClose() {
  while (hSocket_ != ws::INVALID_SOCKET && state_ != wsClosed) {
    // The close is noticed only through messages, so they must run here. Any of them may close the
    // socket, hence the new checks of the handle before it is used again.
    PumpMessages();
    if (hSocket_ == ws::INVALID_SOCKET) break;
    uint32_t waiting = 0;
    if (Ws().ioctlsocket(hSocket_, FIONREAD, &waiting) == ws::SOCKET_ERROR) break;
    if (waiting > 0) DoDataAvailable(0);
    if (hSocket_ == ws::INVALID_SOCKET) break;
    char probe;
    // Cleared so that an older error cannot be taken for the result of the probe that follows.
    Ws().WSASetLastError(0);
    if (RecvRaw(&probe, 0, 0) < 1 && Ws().WSAGetLastError() != ws::WSAEWOULDBLOCK) {
      lastError_ = Ws().WSAGetLastError();
      break;
    }
    WaitForSocketNotice();
  }
}

// ---- sending ----

template <class G>
void TCustomNetSocketT<G>::DropSendQueue() {
  sendQueue_.clear();
}

// Fills the last chunk and appends new ones until everything is stored. With chunks of 1514 bytes,
// 3000 bytes given to an empty queue fill one chunk and put 1486 in a second. A new chunk has to
// take at least one byte, or the loop would not end.
template <class G>
void TCustomNetSocketT<G>::QueueSendData(const char* Data, int Len) {
  if (sendQueue_.empty()) sendQueue_.push_back(std::make_unique<TBuffer>(chunkSize_));
  for (;;) {
    const int taken = sendQueue_.back()->Write(Data, Len);
    Data += taken;
    Len -= taken;
    if (Len <= 0) return;
    sendQueue_.push_back(std::make_unique<TBuffer>(chunkSize_));
  }
}

template <class G>
bool TCustomNetSocketT<G>::SendFailureClosesSession(int Code) const {
  switch (Code) {
    case ws::WSAEINVAL: case ws::WSAENOTSOCK: case ws::WSAECONNRESET: case ws::WSAENOTCONN: return true;
    // The older generation does not end the session on this code; TryToSend just reports it as an
    // error.
    case ws::WSAECONNABORTED: return !G::kOlder;
    default: return false;
  }
}

// Sends from the front of the queue until it is empty, Winsock takes no more, or a handler closes
// or frees the socket. allSent_ becomes true only when no unread byte is left.
template <class G>
void TCustomNetSocketT<G>::TryToSend() {
  if (hSocket_ == ws::INVALID_SOCKET) return;
  if (sendQueue_.empty()) {
    allSent_ = true;
    return;
  }
  const auto alive = alive_;
  for (;;) {
    int count = 0;
    const char* data = sendQueue_.front()->Peek(count);
    // An empty chunk in front is dropped when others wait behind it; when it is the only one, it
    // stays for the next Send and the queue counts as sent.
    if (count == 0) {
      if (sendQueue_.size() > 1) {
        sendQueue_.pop_front();
        continue;
      }
      allSent_ = true;
      return;
    }
    // On a stream the chunks waiting behind the first go out with it, so
    // that Winsock takes large writes instead of one per chunk.
    const bool run = socketType_ != SOCK_DGRAM && sendQueue_.size() > 1;
    if (run) data = GatherSendRun(count);
    const int sent = SendBytes(data, count);
    if (!*alive) return;
    if (sent == 0) return;
    if (sent < 0) {
      const int code = Ws().WSAGetLastError();
      if (SendFailureClosesSession(code)) {
        // Set first so that Close stays silent about the session; the event is then fired below
        // with the actual error code instead of 0.
        closeReported_ = true;
        Close();
        if (*alive) DoSessionClosed(static_cast<uint16_t>(code));
      } else if (code != ws::WSAEWOULDBLOCK) {
        ReportSocketError("TryToSend failed");
      }
      return;
    }
    if (!RemoveSentRun(sent)) return;
    // Winsock took only part of the data; the rest stays queued for a later call.
    if (sent < count) return;
  }
}

// Only copies; RemoveSentRun consumes the bytes once it is known how many were sent. The block is
// allocated on first use and reused, so the pointer holds only until the next call. With full
// chunks of 1514 bytes, a run of 65536 takes 43 whole chunks (65102 bytes) and 434 bytes of the
// next.
template <class G>
const char* TCustomNetSocketT<G>::GatherSendRun(int& Count) {
  if (!sendRun_) sendRun_ = std::make_unique<char[]>(kSendRun);
  Count = 0;
  for (const auto& chunk : sendQueue_) {
    int unread = 0;
    const char* data = chunk->Peek(unread);
    const int taken = std::min(unread, kSendRun - Count);
    if (taken > 0) std::memcpy(sendRun_.get() + Count, data, static_cast<size_t>(taken));
    Count += taken;
    if (Count == kSendRun) break;
  }
  return sendRun_.get();
}

// Sent bytes can end in the middle of a chunk: with two chunks of 1514 and 2000 sent, the first is
// removed, 486 come off the second and 1028 stay. OnSendData, where the generation has it, then
// fires twice, with 1514 and 486.
template <class G>
bool TCustomNetSocketT<G>::RemoveSentRun(int Count) {
  // The queue is settled first: an OnSendData handler may close the socket.
  std::vector<int> taken;
  while (Count > 0) {
    const int n = sendQueue_.front()->Remove(Count);
    taken.push_back(n);
    Count -= n;
    int unread = 0;
    sendQueue_.front()->Peek(unread);
    // An emptied chunk goes unless it is the last, which stays for reuse.
    if (unread > 0 || sendQueue_.size() == 1) break;
    sendQueue_.pop_front();
  }
  // OnSendData still counts chunk by chunk.
  const auto alive = alive_;
  for (int n : taken) {
    DoSendData(n);
    if (!*alive || hSocket_ == ws::INVALID_SOCKET) return false;
  }
  return true;
}

template <class G>
int TCustomNetSocketT<G>::SendBytes(const char* Data, int Len) {
  return socketType_ == SOCK_DGRAM
             ? Ws().sendto(hSocket_, Data, Len, sendFlags_, reinterpret_cast<const sockaddr*>(&sin_), sizeof sin_)
             : Ws().send(hSocket_, Data, Len, sendFlags_);
}


template <class G>
int TCustomNetSocketT<G>::Send(const void* Data, int Len) {
  if (state_ != wsConnected) {
    Ws().WSASetLastError(ws::WSAENOTCONN);
    ReportSocketError("Send");
    return -1;
  }
  // Cleared even for an empty send: TryToSend sets it again when it finds nothing queued, so a
  // Send of zero bytes can still lead to OnDataSent. A negative length counts as zero.
  allSent_ = false;
  if (Len <= 0) Len = 0;
  else QueueSendData(static_cast<const char*>(Data), Len);
  const auto alive = alive_;
  TryToSend();
  // The newer generation reports the queue sent from the message loop, never from inside Send.
  if constexpr (!G::kOlder)
    if (*alive && allSent_ && hSocket_ != ws::INVALID_SOCKET)
      PostMessage(window_, WM_ASYNCSELECT, hSocket_, SelectParam(ws::FD_WRITE, 0));
  return Len;
}

// Bypasses the queue: it sends at once, leaves allSent_ alone and hands a failure back to the
// caller without reporting it.
template <class G>
int TCustomNetSocketT<G>::SendTo(const sockaddr_in& Dest, int DestLen, const void* Data, int Len) {
  const int sent = Ws().sendto(hSocket_, static_cast<const char*>(Data), Len, sendFlags_,
                               reinterpret_cast<const sockaddr*>(&Dest), DestLen);
  if (sent > 0) DoSendData(sent);
  return sent;
}

template <class G>
int TCustomNetSocketT<G>::SendStr(const std::string& Str) {
  return Send(Str.data(), static_cast<int>(Str.size()));
}

// Ends when the queue is empty or when a failed send has closed the socket.
template <class G>
void TCustomNetSocketT<G>::Flush() {
  while (hSocket_ != ws::INVALID_SOCKET && !allSent_) {
    TryToSend();
    if (hSocket_ != ws::INVALID_SOCKET && !allSent_) WaitForSocketNotice();
  }
}

// ---- receiving ----

template <class G>
void TCustomNetSocketT<G>::ReceiveLoop(uint16_t Error) {
  // Offers data round after round until none is waiting, the socket closes, an error is noted or a
  // round reads nothing. HandleSelect also calls it on FD_CLOSE to fetch what is left.
  const auto alive = alive_;
  for (;;) {
    lastError_ = 0;
    // reads_ only ever grows, unlike readCount_, which SetDefaults resets, so comparing it shows
    // reliably whether this round read anything.
    const uint64_t readsBefore = reads_;
    if (!DoDataAvailable(Error)) {
      char discard[kDiscardSize];
      // Without a handler the bytes are read and dropped, because Winsock posts no further FD_READ
      // until a receive call is made.
      if (RecvRaw(discard, sizeof discard, 0) < 0) {
        const int code = Ws().WSAGetLastError();
        lastError_ = code == ws::WSAEWOULDBLOCK ? 0 : code;
        break;
      }
    }
    if (!*alive) return;
    if constexpr (!G::kOlder)
      if (options_ & wsoNoReceiveLoop) break;
    if (lastError_ != 0 || hSocket_ == ws::INVALID_SOCKET) break;
    // A round that took nothing would take nothing again: wait for the next notification.
    if (reads_ == readsBefore) break;
    uint32_t waiting = 0;
    if (Ws().ioctlsocket(hSocket_, FIONREAD, &waiting) != 0) {
      lastError_ = Ws().WSAGetLastError();
      break;
    }
    if (waiting == 0) break;
  }
}

template <class G>
int TCustomNetSocketT<G>::GetRcvdCount() {
  uint32_t waiting = 0;
  if (Ws().ioctlsocket(hSocket_, FIONREAD, &waiting) == ws::SOCKET_ERROR) {
    ReportSocketError("ioctlSocket");
    return -1;
  }
  return static_cast<int>(waiting);
}

template <class G>
int TCustomNetSocketT<G>::RecvRaw(char* Buffer, int BufferSize, int Flags) {
  const int n = Ws().recv(hSocket_, Buffer, BufferSize, Flags);
  if (n > 0) NoteRead();
  return n;
}

template <class G>
int TCustomNetSocketT<G>::RecvFromRaw(char* Buffer, int BufferSize, int Flags, sockaddr_in& From, int& FromLen) {
  const int n = Ws().recvfrom(hSocket_, Buffer, BufferSize, Flags, reinterpret_cast<sockaddr*>(&From), &FromLen);
  // Zero counts here, unlike in RecvRaw: an empty datagram is a real message that has been taken,
  // whereas zero bytes on a stream mean that the peer has finished sending.
  if (n >= 0) NoteRead();
  return n;
}

template <class G>
int TCustomNetSocketT<G>::Receive(char* Buffer, int BufferSize) {
  const int n = RecvRaw(Buffer, BufferSize, 0);
  // Any failure kept here, WSAEWOULDBLOCK included, also ends the round in ReceiveLoop when a
  // handler made the call.
  if (n < 0) lastError_ = Ws().WSAGetLastError();
  else readCount_ += n;
  return n;
}

template <class G>
std::string TCustomNetSocketT<G>::ReceiveStr() {
  const int waiting = GetRcvdCount();
  if (waiting <= 0) return {};
  std::string text(static_cast<size_t>(waiting), '\0');
  // The older generation reads around Receive, so neither ReadCount nor LastError changes there.
  const int n = G::kOlder ? RecvRaw(text.data(), waiting, 0) : Receive(text.data(), waiting);
  if (n <= 0) return {};
  // The read may return fewer bytes than were counted; the unused tail is cut off.
  text.resize(static_cast<size_t>(n));
  return text;
}

template <class G>
int TCustomNetSocketT<G>::ReceiveFrom(char* Buffer, int BufferSize, sockaddr_in& From, int& FromLen) {
  const int n = RecvFromRaw(Buffer, BufferSize, 0, From, FromLen);
  if (n < 0) lastError_ = Ws().WSAGetLastError();
  else readCount_ += n;
  return n;
}

// ---- name lookups ----

template <class G>
void TCustomNetSocketT<G>::StartLookup(const std::string& Host, ws::HANDLE Handle) {
  // Only starts the lookup; HandleLookupDone recognises the answer by this handle. Zero means that
  // the request could not be started.
  lookupHandle_ = Handle;
  if (Handle == 0) RaiseSocketError(Format("%s: can't start DNS lookup, error #%d", Host, Ws().WSAGetLastError()));
}

// Drops the previous lookup and its results; false (reported) for no name.
template <class G>
bool TCustomNetSocketT<G>::BeginLookup(const std::string& Host) {
  // When OnError is assigned, the lookup also completes with WSAEINVAL; otherwise the exception
  // leaves before that.
  if (Host.empty()) {
    RaiseSocketError("DNS lookup: invalid host name.");
    DoDnsLookupDone(ws::WSAEINVAL);
    return false;
  }
  // All lookups share lookupBuffer_, so the previous one is cancelled first. Unlike
  // CancelDnsLookup, this fires no event.
  if (lookupHandle_ != 0) Ws().WSACancelAsyncRequest(lookupHandle_);
  lookupHandle_ = 0;
  dnsResult_.clear();
  dnsResultList_.Clear();
  return true;
}

template <class G>
void TCustomNetSocketT<G>::DnsLookup(const std::string& HostName) {
  if (!BeginLookup(HostName)) return;
  const uint32_t address = Ws().inet_addr(HostName.c_str());
  if (address != INADDR_NONE) {
    in_addr parsed;
    parsed.s_addr = address;
    dnsResult_ = Ws().inet_ntoa(parsed);
    DoDnsLookupDone(0);
    return;
  }
  StartLookup(HostName, Ws().WSAAsyncGetHostByName(window_, WM_ASYNCGETHOSTBYNAME, HostName.c_str(), lookupBuffer_,
                                                   sizeof lookupBuffer_));
}

template <class G>
void TCustomNetSocketT<G>::DnsLookupAddr(const std::string& HostAddr) {
  if (!BeginLookup(HostAddr)) return;
  const uint32_t address = Ws().inet_addr(HostAddr.c_str());
  StartLookup(HostAddr, Ws().WSAAsyncGetHostByAddr(window_, WM_ASYNCGETHOSTBYADDR, reinterpret_cast<const char*>(&address),
                                                   4, AF_INET, lookupBuffer_, sizeof lookupBuffer_));
}

template <class G>
void TCustomNetSocketT<G>::CancelDnsLookup() {
  if (lookupHandle_ == 0) return;
  const int result = Ws().WSACancelAsyncRequest(lookupHandle_);
  // Cleared before anything is reported, so that a completion already queued no longer matches.
  lookupHandle_ = 0;
  if (result != 0) return ReportSocketError("WSACancelAsyncRequest");
  if (!IsDestroying()) DoDnsLookupDone(ws::WSAEINTR);
}

// ---- addresses ----

// False when not connected, or (reported under Function) when the call fails.
template <class G>
bool TCustomNetSocketT<G>::QueryPeer(sockaddr_in& Peer, const char* Function) {
  if (state_ != wsConnected) return false;
  Peer = sockaddr_in{};
  int len = sizeof Peer;
  if (Ws().getpeername(hSocket_, reinterpret_cast<sockaddr*>(&Peer), &len) == 0) return true;
  ReportSocketError(Function);
  return false;
}

// Failure is returned as the text "error", so callers have to compare with it before using the
// result as an address.
template <class G>
std::string TCustomNetSocketT<G>::GetPeerAddr() {
  sockaddr_in peer;
  return QueryPeer(peer, "GetPeerName") ? Ws().inet_ntoa(peer.sin_addr) : "error";
}

template <class G>
std::string TCustomNetSocketT<G>::GetPeerPort() requires(!G::kOlder) {
  return PeerPortText();
}

template <class G>
std::string TCustomNetSocketT<G>::PeerPortText() {
  sockaddr_in peer;
  return QueryPeer(peer, "GetPeerPort") ? IntToStr(ntohs(peer.sin_port)) : "error";
}

// Returns the bare result, -1 when not connected, and unlike QueryPeer reports nothing.
template <class G>
int TCustomNetSocketT<G>::GetPeerName(sockaddr_in& Name, int NameLen) {
  if (state_ != wsConnected) return -1;
  return Ws().getpeername(hSocket_, reinterpret_cast<sockaddr*>(&Name), &NameLen);
}

template <class G>
std::string TCustomNetSocketT<G>::GetBoundPort() {
  if (state_ != wsBound && state_ != wsConnected && state_ != wsListening) return "error";
  sockaddr_in local{};
  int len = sizeof local;
  if (Ws().getsockname(hSocket_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "error";
  return Format("%d", static_cast<int>(ntohs(local.sin_port)));
}

template <class G>
int TCustomNetSocketT<G>::GetSockName(sockaddr_in& Name, int& NameLen) {
  return Ws().getsockname(hSocket_, reinterpret_cast<sockaddr*>(&Name), &NameLen);
}

// ---- notifications and the message loop ----

template <class G>
void TCustomNetSocketT<G>::Pause() {
  // The empty mask stops new notifications; the flag makes HandleSelect ignore those already in
  // the queue.
  paused_ = true;
  Ws().WSAAsyncSelect(hSocket_, window_, 0, 0);
}

template <class G>
void TCustomNetSocketT<G>::Resume() {
  paused_ = false;
  // The newer generation restores the mask last given to SelectEvents; the older one asks for the
  // same fixed set each time.
  const long mask = G::kOlder ? ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE : selectMask_;
  // Asking again makes Winsock post notices for conditions that already hold, so data that arrived
  // during the pause is announced.
  Ws().WSAAsyncSelect(hSocket_, window_, WM_ASYNCSELECT, mask);
}

// Both loops run what the GUI thread has queued: there is one queue per
// process here, and no program of this system runs a socket elsewhere.
template <class G>
void TCustomNetSocketT<G>::ProcessMessages() {
  ProcessPendingMessages();
}

// Only a notice of the socket (writable again, data, closed) changes what
// Flush and WaitForClose wait for: they sleep on the message loop until the
// next message instead of spinning, looking again at least once a second.
template <class G>
void TCustomNetSocketT<G>::WaitForSocketNotice() {
  WaitForNextMessage(1000);
}

template <class G>
void TCustomNetSocketT<G>::PumpMessages() {
  // Without an Application object the pending messages are run directly.
  if (multiThreaded_) ProcessMessages();
  else if (Application) Application->ProcessMessages();
  else ProcessPendingMessages();
}

// The member definitions live in this source file and the header declares these two instantiations
// extern, so a further generation needs a line in both places.
template class TCustomNetSocketT<TNetSocketGeneration>;
template class TCustomNetSocketT<TUNetSocketGeneration>;
