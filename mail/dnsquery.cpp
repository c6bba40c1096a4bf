/*
 * Asks a DNS server for a domain's mail exchangers and reports the outcome through OnRequestDone.
 * QueryMX checks the name, builds the message in query_ and sends it over UDP; ReceiveAnswer then
 * drops whatever does not match the server and question remembered for that query. A truncated
 * answer makes AskOverTcp send the same bytes again over a second socket, whose handlers collect
 * the reply in tcpAnswer_. Both routes pass through Accept, which fills answer_ for the getters.
 * answerLength_ is -1 while a query waits for its UDP answer.
 */
#include "mail/dnsquery.h"

#include <netinet/in.h>

#include <algorithm>

#include "mail/randomnumber.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {

void AppendWord(std::string& To, uint16_t Value) {
  To += static_cast<char>(Value >> 8);
  To += static_cast<char>(Value & 0xFF);
}

// The domain as the query names it: one trailing dot dropped; refused when
// it would not make a well-formed name.
std::string QueryName(const std::string& Domain) {
  std::string name = Domain;
  if (!name.empty() && name.back() == '.') name.pop_back();
  auto refuse = [&](const char* Why) { throw Exception("Invalid domain name '" + Domain + "': " + Why); };
  // On the wire each dot becomes a length byte, and two bytes are added: the first label's length
  // and the closing zero. So 253 characters is the longest name that passes.
  if (name.size() + 2 > 255) refuse("longer than 255 bytes");
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    const size_t length = (dot == std::string::npos ? name.size() : dot) - start;
    if (length == 0) refuse("empty label");
    if (length > 63) refuse("label longer than 63 bytes");
    if (dot == std::string::npos) return name;
    start = dot + 1;
  }
}

}  // namespace

_TDnsQuery::_TDnsQuery(TComponent* AOwner)
    : TComponent(AOwner),
      socket_(std::make_unique<UNetSocket::_TNetSocket>(nullptr)),
      tcp_(std::make_unique<UNetSocket::_TNetSocket>(nullptr)) {}

_TDnsQuery::~_TDnsQuery() {
  // The handlers capture this, so they are cleared before the members they use are destroyed.
  socket_->OnDataAvailable = nullptr;
  tcp_->OnDataAvailable = nullptr;
  tcp_->OnSessionConnected = nullptr;
  tcp_->OnSessionClosed = nullptr;
}

uint16_t _TDnsQuery::QueryMX(const std::string& Domain) {
  // The name is checked before anything changes: a refused domain leaves a query in flight as it
  // was.
  const std::string name = QueryName(Domain);
  BuildQuery(static_cast<uint16_t>(RandomNumber()), name);
  SendQuery();
  return queryId_;
}

void _TDnsQuery::BuildQuery(uint16_t Id, const std::string& Name) {
  query_.clear();
  AppendWord(query_, Id);
  AppendWord(query_, 0x0100);  // a standard query, recursion desired
  AppendWord(query_, 1);
  AppendWord(query_, 0);
  AppendWord(query_, 0);
  AppendWord(query_, 0);
  size_t start = 0;
  // Writes each label as a length byte and its text: "a.bc" becomes 1 a 2 b c 0. The loop stops at
  // the last dot, so the final label is written after it. QueryName's limit of 63 keeps the top
  // two bits of a length clear, which would otherwise mark a compression pointer.
  for (size_t dot; (dot = Name.find('.', start)) != std::string::npos; start = dot + 1) {
    query_ += static_cast<char>(dot - start);
    query_.append(Name, start, dot - start);
  }
  query_ += static_cast<char>(Name.size() - start);
  query_.append(Name, start);
  query_ += '\0';
  AppendWord(query_, kDnsTypeMX);
  AppendWord(query_, kDnsClassIN);
  queryId_ = Id;
  queryName_ = Name;
}

void _TDnsQuery::SendQuery() {
  // Opens the query for an answer again. Handlers are detached before the old sockets are shut, so
  // an event raised by shutting them cannot end the new query.
  answerLength_ = -1;
  tcp_->OnSessionClosed = nullptr;
  tcp_->Abort();
  socket_->OnDataAvailable = nullptr;
  socket_->Close();
  socket_->OnDataAvailable = [this](TObject* Sender, uint16_t Error) { ReceiveAnswer(Sender, Error); };
  socket_->SetProto("udp");
  socket_->SetPort(port_);
  socket_->SetAddr(addr_);
  socket_->Connect();
  // Kept in network order, to be compared directly with the sender fields of a received datagram.
  serverAddress_ = UNetSocket::NetSocketResolveHost(addr_);
  serverPort_ = htons(UNetSocket::NetSocketResolvePort(port_, "udp"));
  socket_->Send(query_.data(), static_cast<int>(query_.size()));
}

bool _TDnsQuery::AnswersQuery(const TDnsAnswer& Answer) const {
  // The type, class and name are compared as well as the id; the name ignores case, since domain
  // names do.
  return Answer.Id == queryId_ && Answer.QuestionCount != 0 && Answer.QuestionType == kDnsTypeMX &&
         Answer.QuestionClass == kDnsClassIN && SameText(Answer.QuestionName, queryName_);
}

void _TDnsQuery::ReceiveAnswer(TObject*, uint16_t Error) {
  uint8_t datagram[kDnsAnswerSize];
  sockaddr_in from{};
  int fromLength = sizeof from;
  // Read before the test below, so that a late datagram is still taken off the socket.
  const int length = socket_->ReceiveFrom(reinterpret_cast<char*>(datagram), sizeof datagram, from, fromLength);
  if (answerLength_ != -1) return;  // answered already: nothing more counts
  if (Error != 0) {
    answerLength_ = 0;
    if (OnRequestDone) OnRequestDone(this, Error);
    return;
  }
  // A stray datagram is dropped without completing anything, and the query goes on waiting.
  if (length < 0 || from.sin_addr.s_addr != serverAddress_ || from.sin_port != serverPort_) return;
  TDnsAnswer decoded;
  const TDnsDecode result = DecodeDnsAnswer(datagram, static_cast<size_t>(length), decoded);
  if (!Accept(result, decoded, length)) return;
  // What did not fit a datagram is asked for again where it fits.
  if (answer_.Truncated && result != TDnsDecode::Malformed) return AskOverTcp();
  Complete(result == TDnsDecode::Malformed ? kDnsMalformedAnswer : 0);
}

bool _TDnsQuery::Accept(TDnsDecode Result, TDnsAnswer& Decoded, int Length) {
  if (Result == TDnsDecode::NotAnAnswer || !AnswersQuery(Decoded)) return false;
  answer_ = std::move(Decoded);
  answerLength_ = Length;
  return true;
}

void _TDnsQuery::Complete(uint16_t Error) {
  if (OnRequestDone) OnRequestDone(this, Error);
}

void _TDnsQuery::AskOverTcp() {
  // answerLength_ is already set here, so further datagrams are ignored while TCP runs. Until the
  // TCP reply is accepted, answer_ still holds the truncated one.
  tcpAnswer_.clear();
  tcp_->OnDataAvailable = [this](TObject*, uint16_t) { TcpDataAvailable(); };
  tcp_->OnSessionConnected = [this](TObject*, uint16_t Error) { TcpConnected(Error); };
  tcp_->OnSessionClosed = [this](TObject*, uint16_t Error) { TcpClosed(Error); };
  try {
    tcp_->SetProto("tcp");
    tcp_->SetPort(port_);
    tcp_->SetAddr(addr_);
    tcp_->Connect();
  } catch (const Exception&) {
    // Cleared first, so that a close event cannot complete the query a second time.
    tcp_->OnSessionClosed = nullptr;
    Complete(kDnsMalformedAnswer);
  }
}

void _TDnsQuery::TcpConnected(uint16_t Error) {
  if (Error != 0) {
    tcp_->OnSessionClosed = nullptr;
    return Complete(Error);
  }
  // Over TCP a message goes with its length in two bytes before it (RFC 1035 4.2.2).
  std::string framed;
  AppendWord(framed, static_cast<uint16_t>(query_.size()));
  framed += query_;
  tcp_->Send(framed.data(), static_cast<int>(framed.size()));
}

void _TDnsQuery::TcpDataAvailable() {
  char chunk[4096];
  // Until both length bytes are in, just those are asked for. Bytes 02 10 then announce 528, so
  // 530 are wanted in all, read at most 4096 at a time over as many calls as it takes.
  const size_t wanted = tcpAnswer_.size() < 2
                            ? 2
                            : 2 + (static_cast<uint8_t>(tcpAnswer_[0]) << 8 | static_cast<uint8_t>(tcpAnswer_[1]));
  // Never more than the announced answer: the length bounds what is kept.
  const int room = static_cast<int>(std::min<size_t>(sizeof chunk, wanted - tcpAnswer_.size()));
  const int n = tcp_->Receive(chunk, room);
  if (n <= 0) return;
  tcpAnswer_.append(chunk, static_cast<size_t>(n));
  if (tcpAnswer_.size() < 2) return;
  const size_t length = static_cast<uint8_t>(tcpAnswer_[0]) << 8 | static_cast<uint8_t>(tcpAnswer_[1]);
  if (tcpAnswer_.size() < 2 + length) return;
  tcp_->OnSessionClosed = nullptr;
  tcp_->Abort();
  TDnsAnswer decoded;
  const auto* bytes = reinterpret_cast<const uint8_t*>(tcpAnswer_.data()) + 2;
  const TDnsDecode result = DecodeDnsAnswer(bytes, length, decoded);
  // Unlike a stray datagram, a wrong reply on this connection ends the query with an error, as
  // would an announced length of 0.
  if (!Accept(result, decoded, static_cast<int>(length))) return Complete(kDnsMalformedAnswer);
  Complete(result == TDnsDecode::Malformed ? kDnsMalformedAnswer : 0);
}

void _TDnsQuery::TcpClosed(uint16_t Error) {
  // Closed before the whole answer came.
  tcp_->OnSessionClosed = nullptr;
  // A close without an error number still has to be reported as a failure, as 0 would mean
  // success.
  Complete(Error != 0 ? Error : kDnsMalformedAnswer);
}

int _TDnsQuery::GetAnswerType(int I) const { return I >= 0 && I < kDnsMaxRecords ? answer_.AnswerType[I] : 0; }

// An undecoded slot also holds 0, so read the type before taking 0 for the first table entry.
int _TDnsQuery::GetAnswerListIndex(int I) const { return I >= 0 && I < kDnsMaxRecords ? answer_.ListIndex[I] : 0; }

std::string _TDnsQuery::GetMXHostName(int I) const {
  return I >= 0 && I < kDnsMaxRecords ? answer_.MXExchange[I] : std::string();
}
