// netprobe smtp HOST PORT --from ADDR --to ADDR --subject S --body FILE [--attach FILE...] [--timeout SECONDS]
//
// Sends one message straight to the SMTP server at HOST:PORT through the
// SMTP client (open, mail, quit), without the relay's MX lookup. Prints the
// completion code of the first request that failed, or 0; exits with 1 on a
// failure, 2 on wrong arguments or a message that cannot start.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mail/smtpclient.h"
#include "platform/core/exceptions.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/messageloop.h"
#include "tools/probeverbs/verbs.h"

namespace {

int SmtpUsage() { return VerbUsage("smtp"); }

}  // namespace

int SmtpVerb(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  _TSmtpClient client(nullptr);
  client.Host = args[1];
  client.Port = args[2];
  TStringList to, files, body;
  std::string bodyFile;
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return SmtpUsage();
    const std::string &option = args[i], &value = args[i + 1];
    if (option == "--from") client.FromName = client.HdrFrom = value;
    else if (option == "--to") to.Add(value);
    else if (option == "--subject") client.HdrSubject = value;
    else if (option == "--body") bodyFile = value;
    else if (option == "--attach") files.Add(value);
    else if (option == "--timeout") client.SetTimeOut(std::atoi(value.c_str()));
    else return SmtpUsage();
  }
  if (client.FromName.empty() || to.Count() == 0 || bodyFile.empty()) return SmtpUsage();
  try {
    body.LoadFromFile(bodyFile);
    client.HdrTo = to[0];
    client.SetRcptName(to);
    client.SetEmailFiles(files);
  } catch (const Exception& e) {
    std::fprintf(stderr, "error: %s\n", e.Message().c_str());
    return 2;
  }
  client.OnGetData = [&](TObject*, int n, std::string& line, int, bool& more) {
    more = n <= body.Count();
    if (more) line = body[n - 1];
  };
  int result = -1;
  bool done = false;
  client.OnRequestDone = [&](TObject*, TSmtpRequest, uint16_t Error) {
    result = Error;
    done = true;
  };
  // Each request ends by its reply, the server's close or the client's time-out.
  for (void (_TCustomSmtpClient::*request)() : {&_TCustomSmtpClient::Open, &_TCustomSmtpClient::Mail,
                                                 &_TCustomSmtpClient::Quit}) {
    done = false;
    try {
      (client.*request)();
    } catch (const Exception& e) {
      std::fprintf(stderr, "error: %s\n", e.Message().c_str());
      return 2;
    }
    while (!done) WaitForNextMessage(1000);
    if (result != 0) break;
  }
  if (result != 0) std::fprintf(stderr, "%s\n", client.ErrorMessage().c_str());
  std::printf("%d\n", result);
  return result == 0 ? 0 : 1;
}
