#include "mail/dnsquery.h"

#include <netinet/in.h>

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
    : TComponent(AOwner), socket_(std::make_unique<UNetSocket::_TNetSocket>(nullptr)) {}

_TDnsQuery::~_TDnsQuery() { socket_->OnDataAvailable = nullptr; }

uint16_t _TDnsQuery::QueryMX(const std::string& Domain) {
  const std::string name = QueryName(Domain);
  ++counter_;
  BuildQuery(counter_, name);
  SendQuery();
  return counter_;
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
  answerLength_ = -1;
  socket_->OnDataAvailable = nullptr;
  socket_->Close();
  socket_->OnDataAvailable = [this](TObject* Sender, uint16_t Error) { ReceiveAnswer(Sender, Error); };
  socket_->SetProto("udp");
  socket_->SetPort(port_);
  socket_->SetAddr(addr_);
  socket_->Connect();
  serverAddress_ = UNetSocket::NetSocketResolveHost(addr_);
  serverPort_ = htons(UNetSocket::NetSocketResolvePort(port_, "udp"));
  socket_->Send(query_.data(), static_cast<int>(query_.size()));
}

bool _TDnsQuery::AnswersQuery(const TDnsAnswer& Answer) const {
  return Answer.Id == queryId_ && Answer.QuestionCount != 0 && Answer.QuestionType == kDnsTypeMX &&
         Answer.QuestionClass == kDnsClassIN && SameText(Answer.QuestionName, queryName_);
}

void _TDnsQuery::ReceiveAnswer(TObject*, uint16_t Error) {
  uint8_t datagram[kDnsAnswerSize];
  sockaddr_in from{};
  int fromLength = sizeof from;
  const int length = socket_->ReceiveFrom(reinterpret_cast<char*>(datagram), sizeof datagram, from, fromLength);
  if (answerLength_ != -1) return;  // answered already: nothing more counts
  if (Error != 0) {
    answerLength_ = 0;
    if (OnRequestDone) OnRequestDone(this, Error);
    return;
  }
  if (length < 0 || from.sin_addr.s_addr != serverAddress_ || from.sin_port != serverPort_) return;
  TDnsAnswer decoded;
  const TDnsDecode result = DecodeDnsAnswer(datagram, static_cast<size_t>(length), decoded);
  if (result == TDnsDecode::NotAnAnswer || !AnswersQuery(decoded)) return;
  answer_ = std::move(decoded);
  answerLength_ = length;
  if (OnRequestDone) OnRequestDone(this, result == TDnsDecode::Malformed ? kDnsMalformedAnswer : 0);
}

int _TDnsQuery::GetAnswerType(int I) const { return I >= 0 && I < kDnsMaxRecords ? answer_.AnswerType[I] : 0; }

int _TDnsQuery::GetAnswerListIndex(int I) const { return I >= 0 && I < kDnsMaxRecords ? answer_.ListIndex[I] : 0; }

std::string _TDnsQuery::GetMXHostName(int I) const {
  return I >= 0 && I < kDnsMaxRecords ? answer_.MXExchange[I] : std::string();
}
