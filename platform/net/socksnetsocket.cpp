/*
 * Makes a socket connect through a SOCKS 4, 4A or 5 proxy and hides the negotiation from its user.
 * Connect aims the base socket at the proxy and sets socksState_ to 1; the connect and data events
 * then move it to 2 if the proxy wants a password, to 3 once the connect request goes out, and to
 * 0 when granted, after which events pass to Base. Replies gather in reply_ over several reads. An
 * event handler may destroy the socket, so code that goes on after one tests the AliveToken taken
 * before it.
 */
#include "platform/net/socksnetsocket.h"

#include <algorithm>
#include <cstring>

#include "platform/core/sysutils.h"
#include "platform/net/socketgeneration.h"

namespace {

// SOCKS 5 puts a one-byte length before a text, so only 255 bytes fit: a text of 300 is sent as
// the count 255 and its first 255 bytes.
void AppendCounted(std::string& out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out += static_cast<char>(n);
  out.append(text, 0, n);
}

// High byte first, as the protocol wants it: 1080 is 0x0438 and goes out as 4, 56.
void AppendPort(std::string& out, uint16_t port) {
  out += static_cast<char>(port >> 8);
  out += static_cast<char>(port & 0xFF);
}

}  // namespace

template <class G>
TCustomSocksNetSocketT<G>::TCustomSocksNetSocketT(TComponent* AOwner) : Base(AOwner) {
  SetSocksDefaults();
}

template <class G>
void TCustomSocksNetSocketT<G>::SetSocksDefaults() {
  socksState_ = 0;
  socksServer_.clear();
  socksPort_.clear();
  socksServerAssigned_ = socksPortAssigned_ = false;
  socksLevel_ = "5";
  // With nothing pending, RecvRaw and GetRcvdCount go to Base again.
  pendingCount_ = 0;
  replyCount_ = 0;
}

template <class G>
void TCustomSocksNetSocketT<G>::SetDefaults() {
  Base::SetDefaults();
  SetSocksDefaults();
}

template <class G>
void TCustomSocksNetSocketT<G>::SetSocksLevel(const std::string& Value) {
  if (this->state_ != wsClosed) return this->RaiseSocketError("Can't change socks level if not closed");
  const std::string level = UpperCase(Value);
  if (level != "4" && level != "4A" && level != "5") return this->RaiseSocketError("Invalid socks level. Must be 4, 4A or 5.");
  // Only "4", "4A" and "5" get here, so the text is never empty and its first character gives the
  // protocol version.
  socksLevel_ = level;
}

template <class G>
void TCustomSocksNetSocketT<G>::SetSocksPort(const std::string& Value) {
  if (this->state_ != wsClosed) return this->RaiseSocketError("Can't change socks port if not closed");
  socksPort_ = Trim(Value);
  socksPortAssigned_ = !socksPort_.empty();
}

template <class G>
void TCustomSocksNetSocketT<G>::SetSocksServer(const std::string& Value) {
  if (this->state_ != wsClosed) return this->RaiseSocketError("Can't change socks server if not closed");
  socksServer_ = Trim(Value);
  // A blank name switches the proxy off: Connect and Listen then go straight to Base.
  socksServerAssigned_ = !socksServer_.empty();
}

template <class G>
void TCustomSocksNetSocketT<G>::Listen() {
  if (!socksServerAssigned_)
    return Base::Listen();
  this->RaiseSocketError(G::kOlder ? "listening is not supported thru socks server"
                                   : "Listening is not supported thru socks server");
}

template <class G>
void TCustomSocksNetSocketT<G>::Connect() {
  if (!socksServerAssigned_) return Base::Connect();
  if (LowerCase(this->protoStr_) != "tcp") return this->RaiseSocketError("tcp is the only protocol supported thru socks server");
  try {
    if (!this->portResolved_) {
      // sin_ receives the proxy's port and address; the real target stays in addrStr_ and
      // targetPort_ for the connect request.
      this->sin_.sin_port = htons(G::ResolvePort(socksPort_, this->protoStr_));
      this->portResolved_ = true;
    }
    if (!this->addrResolved_) {
      this->sin_.sin_addr.s_addr = G::ResolveHost(socksServer_);
      this->addrResolved_ = true;
    }
    // Resolved before connecting, so that an unknown port name fails here and not halfway through
    // the negotiation.
    targetPort_ = G::ResolvePort(this->portStr_, this->protoStr_);
  } catch (const Exception& E) {
    return this->RaiseSocketError("connect: " + E.Message());
  }
  // Set before Base::Connect, so that the connect event finds the negotiation under way.
  socksState_ = 1;
  replyCount_ = 0;
  Base::Connect();
}

template <class G>
void TCustomSocksNetSocketT<G>::DoSocksConnected(uint16_t Error) {
  if (OnSocksConnected) OnSocksConnected(this, Error);
}

template <class G>
void TCustomSocksNetSocketT<G>::DoAuthState(TSocksAuthState State) {
  if (OnSocksAuthState) OnSocksAuthState(this, State);
}

// Ends a failed negotiation: the error event comes first, then the connect event with the same
// code, then the close. Either handler may destroy the socket, hence the two tests.
template <class G>
void TCustomSocksNetSocketT<G>::DoSocksError(int Error, const std::string& Msg) {
  const auto alive = this->AliveToken();
  if (OnSocksError) OnSocksError(this, Error, Msg);
  if (!*alive) return;
  Base::DoSessionConnected(static_cast<uint16_t>(Error));
  if (!*alive) return;
  this->InternalClose(true, static_cast<uint16_t>(Error));
}

template <class G>
void TCustomSocksNetSocketT<G>::DoSessionConnected(uint16_t Error) {
  if (socksState_ != 1) return Base::DoSessionConnected(Error);
  const auto alive = this->AliveToken();
  DoSocksConnected(Error);
  if (!*alive) return;
  // The proxy itself was not reached, so there is nothing to negotiate and the user gets the plain
  // connect error.
  if (Error != 0) return Base::DoSessionConnected(Error);
  // SOCKS 4 has no greeting; its connect request is the first thing sent.
  if (socksLevel_[0] == '4') return SendConnectRequest();
  // With a user the proxy may still choose to need none: both methods are offered.
  requestedMethod_ = socksAuthentication_ == socksAuthenticateUsercode ? 2 : 0;
  // Version, number of methods, then the methods: 0 is none, 2 is user and password. The braces
  // build the string byte by byte, which keeps the zeros that a plain literal would end at.
  SendRequest(requestedMethod_ == 2 ? std::string{5, 2, 0, 2} : std::string{5, 1, 0});
}

template <class G>
void TCustomSocksNetSocketT<G>::DoSessionClosed(uint16_t Error) {
  const auto alive = this->AliveToken();
  // Taken before the handler below runs, since that may change socksState_.
  const bool negotiating = socksState_ != 0;
  if (socksState_ == 2) DoAuthState(socksAuthFailure);
  if (!*alive) return;
  // The proxy went away before granting the connection (the socket is still
  // open: the close came from its side): the connect failed, as a refusal does.
  if (negotiating && this->state_ != wsClosed) {
    socksState_ = 0;
    // A clean close carries 0, which the connect event would report as success.
    if (Error == 0) Error = static_cast<uint16_t>(SOCKS_CLOSED_ERROR);
    if (OnSocksError) OnSocksError(this, Error, "socks server closed the connection");
    if (!*alive) return;
    Base::DoSessionConnected(Error);
    if (!*alive) return;
  }
  Base::DoSessionClosed(Error);
}

template <class G>
void TCustomSocksNetSocketT<G>::SendRequest(const std::string& Bytes) {
  this->Send(Bytes.data(), static_cast<int>(Bytes.size()));
}

// SOCKS 4 sends the port, then a four-byte address and the user name ended by a zero byte; SOCKS 5
// sends a counted host name, then the port.
template <class G>
void TCustomSocksNetSocketT<G>::SendConnectRequest() {
  socksState_ = 3;
  std::string request;
  if (socksLevel_[0] == '4') {
    uint32_t address = htonl(1);  // 0.0.0.1: the proxy resolves the name that follows
    // Plain level 4 has no field for a name, so the host must be resolved on this side before the
    // request can be built.
    if (socksLevel_ == "4") {
      try {
        address = G::ResolveHost(this->addrStr_);
      } catch (const Exception& E) {
        const auto alive = this->AliveToken();
        if (OnSocksError) OnSocksError(this, 20017, "ESocketException " + E.Message());
        if (*alive) this->InternalClose(true, 20017);
        return;
      }
    }
    request = {4, 1};
    AppendPort(request, targetPort_);
    request.append(reinterpret_cast<const char*>(&address), 4);
    request += socksUsercode_;
    request += '\0';
    if (socksLevel_ == "4A") {
      request += this->addrStr_;
      request += '\0';
    }
  } else {
    // Version 5, connect, reserved, and address type 3, a name. Even a dotted address goes out as
    // text, so the proxy does any resolving.
    request = {5, 1, 0, 3};
    AppendCounted(request, this->addrStr_);
    AppendPort(request, targetPort_);
  }
  SendRequest(request);
}

template <class G>
void TCustomSocksNetSocketT<G>::SendAuthentication() {
  socksState_ = 2;
  const auto alive = this->AliveToken();
  DoAuthState(socksAuthStart);
  if (!*alive) return;
  // This exchange has a version number of its own, 1 and not 5, and its reply is checked against 1
  // too. The user and password are read only after the handler has run, so a change made there is
  // sent.
  std::string request{1};
  AppendCounted(request, socksUsercode_);
  AppendCounted(request, socksPassword_);
  SendRequest(request);
}

// Want is the total wanted, counting what earlier reads left: with 3 bytes held and 8 wanted it
// asks for 5 more. True does not mean that Want was reached, so callers must test replyCount_.
template <class G>
bool TCustomSocksNetSocketT<G>::CollectReply(int Want) {
  Want = std::min<int>(Want, sizeof reply_ - 1);
  if (replyCount_ >= Want) return true;
  const int n = this->Receive(reply_ + replyCount_, Want - replyCount_);
  if (n <= 0) return false;
  replyCount_ += n;
  return true;
}

template <class G>
void TCustomSocksNetSocketT<G>::OnGreetingReply() {
  if (socksLevel_[0] == '4') return DoSocksError(20001, "TNetSocket logic error");
  // A lone first byte stays in reply_, and the next data event completes the pair.
  if (!CollectReply(sizeof reply_) || replyCount_ < 2) return;
  if (G::kOlder && replyCount_ > 2) return DoSocksError(20001, "too much data availaible");
  if (reply_[0] != 5) return DoSocksError(20002, "socks version error");
  replyCount_ = 0;
  switch (reply_[1]) {
    case 0:
      // Both methods were offered and the proxy chose none, so the user is told that the password
      // was not needed.
      if (requestedMethod_ == 2) {
        const auto alive = this->AliveToken();
        DoAuthState(socksAuthNotRequired);
        if (!*alive) return;
      }
      return SendConnectRequest();
    case 2: return SendAuthentication();
    default: return DoSocksError(20003, "authentification method not acceptable");
  }
}

template <class G>
void TCustomSocksNetSocketT<G>::OnAuthenticationReply() {
  CollectReply(sizeof reply_);
  // The older generation reports the authentication failure before the error. The newer one leaves
  // the state at 2, for which DoSessionClosed makes that report.
  auto fail = [this](int code, const char* text) {
    if constexpr (G::kOlder) {
      const auto alive = this->AliveToken();
      DoAuthState(socksAuthFailure);
      if (!*alive) return;
      socksState_ = 0;  // reported here, not once more at the close
    }
    DoSocksError(code, text);
  };
  // A wrong version is refused on the first byte, without waiting for the second.
  if (replyCount_ >= 1 && reply_[0] != 1) return fail(20002, "socks version error");
  if (replyCount_ < 2) return;
  if (replyCount_ > 2) return fail(20001, "too much data availaible");
  if (reply_[1] != 0) return fail(20015, "socks authentication failed");
  replyCount_ = 0;
  const auto alive = this->AliveToken();
  DoAuthState(socksAuthSuccess);
  if (*alive) SendConnectRequest();
}

template <class G>
void TCustomSocksNetSocketT<G>::OnSocks4Reply() {
  // A SOCKS 4 reply is exactly 8 bytes, so reading no more leaves the target's own data in the
  // socket.
  CollectReply(8);
  Conclude(ReadSocks4Reply(reply_, replyCount_));
}

template <class G>
void TCustomSocksNetSocketT<G>::OnSocks5Reply() {
  // A SOCKS 5 reply varies in length with its address, so this reads what fits and may take in
  // data of the target, which Granted sets aside.
  CollectReply(sizeof reply_ - 1);
  Conclude(ReadSocks5Reply(reply_, replyCount_));
}

// Any other verdict does nothing: the bytes stay in reply_ and the next data event adds to them.
template <class G>
void TCustomSocksNetSocketT<G>::Conclude(const TSocksReply& Reply) {
  if (Reply.Verdict == TSocksReply::Granted) Granted(Reply.Length);
  else if (Reply.Verdict == TSocksReply::Failed) DoSocksError(Reply.Error, Reply.Text);
}

// Of 14 bytes held with a reply of 10, pendingPos_ becomes 10 and pendingCount_ 4. The state goes
// to 0 first, so that the data event below reaches the user and not the negotiation.
template <class G>
void TCustomSocksNetSocketT<G>::Granted(int ReplyLength) {
  socksState_ = 0;
  pendingPos_ = ReplyLength;
  pendingCount_ = replyCount_ - ReplyLength;
  replyCount_ = 0;
  const auto alive = this->AliveToken();
  Base::DoSessionConnected(0);
  // The pending bytes have already left the network buffer and may bring no further notification,
  // so the event is raised here.
  if (*alive) this->DoDataAvailable(0);
}

template <class G>
bool TCustomSocksNetSocketT<G>::DoDataAvailable(uint16_t Error) {
  if (socksState_ == 0) return Base::DoDataAvailable(Error);
  if (Error != 0) {
    DoSocksError(Error, "data receive error");
    return true;
  }
  switch (socksState_) {
    case 1: OnGreetingReply(); break;
    case 2: OnAuthenticationReply(); break;
    case 3: socksLevel_[0] == '4' ? OnSocks4Reply() : OnSocks5Reply(); break;
    default: DoSocksError(20013, "internal error");
  }
  return true;
}

template <class G>
int TCustomSocksNetSocketT<G>::GetRcvdCount() {
  return pendingCount_ > 0 ? pendingCount_ : Base::GetRcvdCount();
}

// Serves the pending bytes before the network and never mixes the two in one read: with 4 pending
// and room for 3, successive calls give 3, then 1, then go to Base. A peek leaves the position
// alone.
template <class G>
int TCustomSocksNetSocketT<G>::RecvRaw(char* Buffer, int BufferSize, int Flags) {
  if (pendingCount_ <= 0) return Base::RecvRaw(Buffer, BufferSize, Flags);
  const int n = std::clamp(BufferSize, 0, pendingCount_);
  std::memcpy(Buffer, reply_ + pendingPos_, static_cast<size_t>(n));
  if (!(Flags & MSG_PEEK)) {
    pendingPos_ += n;
    pendingCount_ -= n;
  }
  if (n > 0) this->NoteRead();
  return n;
}

// The bodies are compiled only here, so a further generation needs its own line or it will not
// link.
template class TCustomSocksNetSocketT<TNetSocketGeneration>;
template class TCustomSocksNetSocketT<TUNetSocketGeneration>;
