// netprobe: the socket layer from the command line.
//
//   netprobe tcp HOST PORT [--socks4|--socks4a|--socks5 HOST:PORT [--user U --pass P]] [--timeout SECONDS]
//       connects, sends standard input, prints what arrives until the peer
//       closes; gives up after the time-out (60 s) with 12001. The input goes
//       out a block at a time, each once the one before is sent, and the
//       connection is half-closed once the input is sent, so that the peer
//       sees its end. Through a proxy the peer is taken for an echo: the probe
//       keeps at most 128 KB ahead of what has come back, since such a proxy
//       (microsocks) blocks while the peer does not read, and an echoing peer
//       does not read while its answer cannot go out, so a larger lead can
//       lock both of them for good; and it half-closes only once the answers
//       have caught up with the input, since such a proxy ends the whole
//       connection on a half-close and drops what is still on its way back.
//   netprobe lookup NAME
//       prints the addresses of NAME, one a line.
//   netprobe ftp HOST PORT USER PASS [--passive|--active] COMMAND...
//       FTP commands over the FTP client (ftpverb.cpp).
//   netprobe ftpprofile add NAME HOST PORT USER PASS [--passive] | list | delete NAME
//       the FTP server profiles (profileverb.cpp).
//   netprobe upload PROFILE FILE... [--folder DIR]
//       uploads along the upload dialog's road (uploadverb.cpp).
//   netprobe mx DOMAIN [--timeout SECONDS]
//       the mail exchangers of DOMAIN, as the mail's MX query finds them (mxverb.cpp).
//   netprobe mail --from ADDR --to ADDR[,ADDR...] --subject S --body FILE [--attach FILE...]
//                 [--pop3 HOST[:PORT] USER PASS]
//       delivers through the direct delivery relay (mailverb.cpp).
//   netprobe smtp HOST PORT --from ADDR --to ADDR --subject S --body FILE [--attach FILE...] [--timeout SECONDS]
//       sends one message straight to an SMTP server (smtpverb.cpp).
//
// A failure prints "error N: text" on standard error and exits with the
// layer's error number N (the shell sees its low byte; never 0).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/window/guiruntime.h"
#include "platform/net/netsocket.h"
#include "tools/probeverbs/verbs.h"

namespace {

int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "error %d: %s\n", code, text.c_str());
  return (code & 0xFF) != 0 ? code : 1;
}

std::string ReadStandardInput() {
  std::string data;
  char chunk[65536];
  ssize_t n;
  while ((n = ::read(0, chunk, sizeof chunk)) > 0) data.append(chunk, static_cast<size_t>(n));
  return data;
}

struct TSocksOption {
  std::string level, server, port, user, pass;
};

constexpr size_t kBlock = 64 * 1024;
constexpr size_t kProxyLead = 128 * 1024;

int Tcp(const std::string& host, const std::string& port, const std::optional<TSocksOption>& socks, int timeoutSeconds) {
  const std::string input = ReadStandardInput();
  NetSocket::TNetSocket s(nullptr);
  bool done = false, connected = false, blockPending = false, halfClosed = false;
  size_t sent = 0, received = 0;
  int error = 0;
  std::string errorText;
  auto finish = [&](int code, const std::string& text) {
    if (done) return;
    done = true;
    error = code;
    errorText = text;
  };
  auto sendMore = [&] {
    if (!connected || blockPending) return;
    if (sent == input.size()) {
      // Everything is out: the peer learns that no more comes.
      if (!halfClosed && (!socks || received >= sent)) {
        halfClosed = true;
        s.Shutdown(SHUT_WR);
      }
      return;
    }
    size_t n = std::min(kBlock, input.size() - sent);
    if (socks) {
      const size_t lead = sent - std::min(sent, received);
      if (lead >= kProxyLead) return;  // the next answer sends more
      n = std::min(n, kProxyLead - lead);
    }
    blockPending = true;
    const char* block = input.data() + sent;
    sent += n;
    s.Send(block, static_cast<int>(n));
  };
  s.OnSocksError = [&](TObject*, int code, const std::string& msg) { finish(code, msg); };
  s.OnSessionConnected = [&](TObject*, uint16_t e) {
    if (e != 0) return finish(e, NetSocket::WinsockErrorText(e));
    connected = true;
    sendMore();
  };
  s.OnDataSent = [&](TObject*, uint16_t) {
    blockPending = false;
    sendMore();
  };
  s.OnDataAvailable = [&](TObject*, uint16_t) {
    const std::string data = s.ReceiveStr();
    std::fwrite(data.data(), 1, data.size(), stdout);
    received += data.size();
    sendMore();
  };
  s.OnSessionClosed = [&](TObject*, uint16_t e) { finish(e, NetSocket::WinsockErrorText(e)); };
  try {
    if (socks) {
      s.SetSocksLevel(socks->level);
      s.SetSocksServer(socks->server);
      s.SetSocksPort(socks->port);
      if (!socks->user.empty() || !socks->pass.empty()) {
        s.SetSocksAuthentication(socksAuthenticateUsercode);
        s.SetSocksUsercode(socks->user);
        s.SetSocksPassword(socks->pass);
      }
    }
    s.SetAddr(host);
    s.SetPort(port);
    s.Connect();
    s.SetTimeout(timeoutSeconds * 1000);
    if (s.WaitUntilReady(done) != 0) finish(WAIT_TIMED_OUT_ERROR, "no answer within the time-out");
  } catch (const Exception& e) {
    finish(s.LastError() != 0 ? s.LastError() : ws::WSAEINVAL, e.Message());
  }
  std::fflush(stdout);
  return error == 0 ? 0 : Fail(error, errorText);
}

int Lookup(const std::string& name) {
  NetSocket::TNetSocket s(nullptr);
  bool done = false;
  int error = 0;
  s.OnDnsLookupDone = [&](TObject*, uint16_t e) {
    error = e;
    done = true;
  };
  try {
    s.DnsLookup(name);
  } catch (const Exception& e) {
    return Fail(ws::WSAEINVAL, e.Message());
  }
  s.WaitUntilReady(done);
  if (error != 0) return Fail(error, NetSocket::WinsockErrorText(error));
  if (s.DnsResultList().Count() == 0) std::printf("%s\n", s.DnsResult().c_str());
  for (int i = 0; i < s.DnsResultList().Count(); ++i) std::printf("%s\n", s.DnsResultList()[i].c_str());
  return 0;
}

// netprobe tcp HOST PORT [options]
int TcpVerb(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<TSocksOption> socks;
  int timeoutSeconds = 60;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if ((a == "--socks4" || a == "--socks4a" || a == "--socks5") && hasValue) {
      const std::string& proxy = args[++i];
      const size_t colon = proxy.rfind(':');
      if (colon == std::string::npos) return VerbUsage("tcp");
      socks = TSocksOption{a == "--socks4" ? "4" : a == "--socks4a" ? "4A" : "5", proxy.substr(0, colon),
                           proxy.substr(colon + 1), {}, {}};
    } else if (a == "--user" && hasValue && socks) {
      socks->user = args[++i];
    } else if (a == "--pass" && hasValue && socks) {
      socks->pass = args[++i];
    } else if (a == "--timeout" && hasValue) {
      timeoutSeconds = std::atoi(args[++i].c_str());
    } else {
      return VerbUsage("tcp");
    }
  }
  return Tcp(args[1], args[2], socks, timeoutSeconds);
}

int LookupVerb(int argc, char** argv) {
  if (argc != 3) return VerbUsage("lookup");
  return Lookup(argv[2]);
}

}  // namespace

int FtpVerb(int argc, char** argv);
int ProfileVerb(int argc, char** argv);
int UploadVerb(int argc, char** argv);
int MxVerb(int argc, char** argv);
int MailVerb(int argc, char** argv);
int SmtpVerb(int argc, char** argv);

namespace {

const ProbeVerbRegistrar verbs[] = {
    ProbeVerbRegistrar({"tcp",
                        "HOST PORT [--socks4|--socks4a|--socks5 HOST:PORT [--user U --pass P]] [--timeout SECONDS]",
                        TcpVerb, 2}),
    ProbeVerbRegistrar({"lookup", "NAME", LookupVerb, 1}),
    ProbeVerbRegistrar({"ftp", "HOST PORT USER PASS [--passive|--active] COMMAND...", FtpVerb, 4}),
    ProbeVerbRegistrar(
        {"ftpprofile", "add NAME HOST PORT USER PASS [--passive] | list | delete NAME", ProfileVerb, 1}),
    ProbeVerbRegistrar({"upload", "PROFILE FILE... [--folder DIR]", UploadVerb, 2}),
    ProbeVerbRegistrar({"mx", "DOMAIN [--timeout SECONDS]", MxVerb, 1}),
    ProbeVerbRegistrar({"mail",
                        "--from ADDR --to ADDR[,ADDR...] --subject S --body FILE [--attach FILE...] "
                        "[--pop3 HOST[:PORT] USER PASS]",
                        MailVerb, 8}),
    ProbeVerbRegistrar({"smtp",
                        "HOST PORT --from ADDR --to ADDR --subject S --body FILE [--attach FILE...] "
                        "[--timeout SECONDS]",
                        SmtpVerb, 10}),
};

}  // namespace

int main(int argc, char** argv) {
  TGuiRuntime runtime(argc, argv, TGuiKind::Console);
  return RunProbe("netprobe", argc, argv);
}
