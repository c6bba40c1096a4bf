// netprobe mail --from ADDR --to ADDR[,ADDR...] --subject S --body FILE [--attach FILE...]
//               [--pop3 HOST[:PORT] USER PASS]
//
// Delivers one message through the direct delivery relay, without the send
// dialog: an MX lookup per recipient at the system's DNS servers
// (LUMORA_RESOLV_CONF names another list), then SMTP to that host. Prints
// each recipient's completion code, one a line in the order given (0
// delivered, an SMTP reply code or socket error, -1 .. -9 the relay's own);
// exits with 1 when any recipient failed. A message the relay refuses to
// start prints "error: text" on standard error and exits with 2.
//
// --pop3 runs the send dialog's POP3 log-in check first (port 110 unless
// given) and, as the dialog does, sends whatever its outcome; standard error
// shows it: "pop3: N messages" or "pop3: failed: <last response>".

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "mail/pop2000.h"
#include "mail/smtprelay.h"
#include "platform/core/exceptions.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/messageloop.h"

namespace {

int MailUsage() {
  std::fprintf(stderr,
               "usage: netprobe mail --from ADDR --to ADDR[,ADDR...] --subject S --body FILE [--attach FILE...]\n"
               "                     [--pop3 HOST[:PORT] USER PASS]\n");
  return 2;
}

void Pop3Check(const std::string& Server, const std::string& User, const std::string& Pass) {
  TPOP2000 pop(nullptr);
  const size_t colon = Server.rfind(':');
  pop.SetHost(Server.substr(0, colon));
  if (colon != std::string::npos) pop.SetPort(std::atoi(Server.c_str() + colon + 1));
  pop.SetUserName(User);
  pop.SetPassword(Pass);
  if (pop.Connect() && pop.Login()) {
    std::fprintf(stderr, "pop3: %d messages\n", pop.MessageCount());
    pop.Quit();
  } else {
    std::fprintf(stderr, "pop3: failed: %s\n", pop.GetLastResponse().c_str());
  }
}

}  // namespace

int MailVerb(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  TSmtpRelayServer relay(nullptr);
  TStringList to, attachments;
  std::string from, subject, body;
  std::vector<std::string> pop3;
  for (size_t i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return MailUsage();
    const std::string& option = args[i];
    if (option == "--pop3") {
      if (i + 3 >= args.size()) return MailUsage();
      pop3.assign(args.begin() + static_cast<long>(i) + 1, args.begin() + static_cast<long>(i) + 4);
      i += 3;
      continue;
    }
    const std::string& value = args[++i];
    if (option == "--from") {
      from = value;
    } else if (option == "--to") {
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = value.find(',', start);
        to.Add(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? value.size() + 1 : comma + 1;
      }
    } else if (option == "--subject") {
      subject = value;
    } else if (option == "--body") {
      body = value;
    } else if (option == "--attach") {
      attachments.Add(value);
    } else {
      return MailUsage();
    }
  }
  if (from.empty() || to.Count() == 0 || body.empty()) return MailUsage();
  if (!pop3.empty()) Pop3Check(pop3[0], pop3[1], pop3[2]);
  std::map<int, int> results;
  bool finished = false;
  try {
    TStringList text;
    text.LoadFromFile(body);
    relay.SetFrom(from);
    relay.SetHeaderFrom(from);
    relay.SetSubject(subject);
    relay.SetBody(text);
    relay.SetRecipients(to);
    relay.SetAttachments(attachments);
    relay.SetConnections(to.Count());
    relay.OnEMailProcessed = [&](TObject*, int index, int err) { results[index] = err; };
    relay.OnFinished = [&](TObject*, bool) { finished = true; };
    relay.Send();
  } catch (const Exception& e) {
    std::fprintf(stderr, "error: %s\n", e.Message().c_str());
    return 2;
  }
  // The relay's time-outs bound the wait.
  while (!finished) WaitForNextMessage(1000);
  bool failed = false;
  for (int i = 0; i < to.Count(); ++i) {
    // A recipient is reported once at least; its last report is its outcome.
    const auto found = results.find(i);
    const int code = found == results.end() ? -2 : found->second;
    std::printf("%d\n", code);
    failed = failed || code != 0;
  }
  return failed ? 1 : 0;
}
