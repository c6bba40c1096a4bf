#pragma once
// The MX query of the direct delivery: asks one DNS server over UDP for the
// mail exchangers of a domain and decodes its answer into fixed tables. Runs
// on the GUI thread; the answer arrives as a socket notification. A
// truncated answer (TC) is asked again over TCP, where the whole answer fits.
//
// Each query carries an id of its own drawn at random (RFC 5452). Only the
// answer to the query in flight counts: a datagram from another address,
// with another id or another question is dropped, and after the answer
// nothing more is taken, so each query ends in one OnRequestDone at most
// (none when no answer comes: the caller's time-out handles that).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mail/dnsanswer.h"
#include "platform/core/component.h"
#include "platform/net/unetsocket.h"

// Error: a socket error number, 0 when an answer was decoded.
using TDnsRequestDoneEvent = std::function<void(TObject* Sender, uint16_t Error)>;

// The error of an answer whose compression pointers loop or point forward.
constexpr uint16_t kDnsMalformedAnswer = 11003;  // WSANO_RECOVERY

class _TDnsQuery : public TComponent {
public:
  explicit _TDnsQuery(TComponent* AOwner);
  ~_TDnsQuery() override;

  // Sends the MX query for Domain (one trailing dot dropped) to Addr:Port,
  // ending any query before; the query's id. Raises for a name that does not make a query (an empty
  // label, a label over 63 bytes, a name over 255) and what the socket raises.
  uint16_t QueryMX(const std::string& Domain);

  // Of answer record I: its type (0 outside 0..49) and where it went: its
  // position in the MX or address table, -1 for other types (0 outside 0..49).
  int GetAnswerType(int I) const;
  int GetAnswerListIndex(int I) const;
  // The exchange name of MX entry I; empty outside 0..49.
  std::string GetMXHostName(int I) const;
  // The header's answer count, however many records were stored.
  int ResponseANCount() const { return answer_.AnswerCount; }
  const TDnsAnswer& Answer() const { return answer_; }

  const std::string& Port() const { return port_; }
  void SetPort(const std::string& Value) { port_ = Value; }
  const std::string& Addr() const { return addr_; }
  void SetAddr(const std::string& Value) { addr_ = Value; }

  TDnsRequestDoneEvent OnRequestDone;

private:
  void BuildQuery(uint16_t Id, const std::string& Name);
  void SendQuery();
  void ReceiveAnswer(TObject* Sender, uint16_t Error);
  bool AnswersQuery(const TDnsAnswer& Answer) const;
  // Takes a decoded answer as the query's: false when it answers another one.
  bool Accept(TDnsDecode Result, TDnsAnswer& Decoded, int Length);
  void Complete(uint16_t Error);
  void AskOverTcp();
  void TcpConnected(uint16_t Error);
  void TcpDataAvailable();
  void TcpClosed(uint16_t Error);

  std::unique_ptr<UNetSocket::_TNetSocket> socket_;
  std::unique_ptr<UNetSocket::_TNetSocket> tcp_;
  // What the TCP connection has brought: the two length bytes, then the answer.
  std::string tcpAnswer_;
  std::string query_;
  int answerLength_ = -1;
  TDnsAnswer answer_;
  std::string port_ = "53";
  std::string addr_;
  // What an answer must match: the server asked (network order) and the question.
  uint32_t serverAddress_ = 0;
  uint16_t serverPort_ = 0;
  uint16_t queryId_ = 0;
  std::string queryName_;
};
