// netprobe mx DOMAIN [--timeout SECONDS]
//
// Asks the system's DNS servers (LUMORA_RESOLV_CONF names another list) for
// the mail exchangers of DOMAIN through the mail's MX query (a truncated
// answer asked again over TCP), the next server when one stays silent for
// the time-out (5 s), and prints the exchange names one a line in the order
// the delivery tries them: by preference, lowest first. A domain without MX
// records prints nothing. Fails with 11001 for a name the server does not know,
// 11003 for a malformed answer or another refusal, 12001 when no server
// answered.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mail/dnsquery.h"
#include "mail/mailhosts.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/dnsservers.h"
#include "platform/net/linenetsocket.h"

namespace {

int MxFail(int code, const std::string& text) {
  std::fprintf(stderr, "error %d: %s\n", code, text.c_str());
  return (code & 0xFF) != 0 ? code : 1;
}

int MxUsage() {
  std::fprintf(stderr, "usage: netprobe mx DOMAIN [--timeout SECONDS]\n");
  return 2;
}

// Runs the message loop until Done or TimeoutMs has passed; Done.
bool WaitFor(const bool& Done, uint32_t TimeoutMs) {
  const uint32_t deadline = GetTickCount() + TimeoutMs;
  while (!Done) {
    const int32_t left = static_cast<int32_t>(deadline - GetTickCount());
    if (left <= 0) return false;
    WaitForNextMessage(static_cast<uint32_t>(left));
  }
  return true;
}

}  // namespace

int MxVerb(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() != 2 && !(a.size() == 4 && a[2] == "--timeout")) return MxUsage();
  const int timeoutSeconds = a.size() == 4 ? std::atoi(a[3].c_str()) : 5;
  if (timeoutSeconds <= 0) return MxUsage();
  const std::vector<std::string> servers = SystemDnsServers();
  if (servers.empty()) return MxFail(ws::WSANO_RECOVERY, "no DNS server known (no IPv4 nameserver line)");

  _TDnsQuery query(nullptr);
  bool done = false;
  uint16_t error = 0;
  query.OnRequestDone = [&](TObject*, uint16_t e) {
    error = e;
    done = true;
  };
  for (const std::string& server : servers) {
    query.SetAddr(server);
    try {
      query.QueryMX(a[1]);
    } catch (const Exception& e) {
      return MxFail(ws::WSAEINVAL, e.Message());
    }
    if (WaitFor(done, static_cast<uint32_t>(timeoutSeconds) * 1000)) break;
    std::fprintf(stderr, "no answer from %s\n", server.c_str());
  }
  if (!done) return MxFail(WAIT_TIMED_OUT_ERROR, "no DNS server answered within the time-out");
  if (error == kDnsMalformedAnswer) return MxFail(error, "the DNS answer is malformed");
  if (error != 0) return MxFail(error, UNetSocket::WinsockErrorText(error));
  const TDnsAnswer& answer = query.Answer();
  if (answer.ResponseCode == 3) return MxFail(ws::WSAHOST_NOT_FOUND, "no such domain: " + a[1]);
  if (answer.ResponseCode != 0)
    return MxFail(ws::WSANO_RECOVERY, Format("the DNS server refused the query (return code %d)", answer.ResponseCode));
  if (answer.AnswerCount == 0) return 0;
  for (const std::string& host : MailHosts(answer, a[1])) std::printf("%s\n", host.c_str());
  return 0;
}
