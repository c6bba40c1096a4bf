#pragma once
// Direct delivery: sends one message to a list of recipients without a mail
// server of the user's. For each recipient a session asks a DNS server for
// the mail exchanger of the recipient's domain and delivers over SMTP straight
// to that host; up to Connections sessions run at once, each taking the next
// recipient when done with one. Each recipient's outcome is reported as a
// number (0 delivered, a failing reply code or socket error, -1 .. -9 for the
// relay's own failures); OnFinished reports the end. All on the GUI thread.
//
// A session is never freed inside one of its own handlers: it is retired and
// released from the relay's window afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/timer.h"
#include "platform/gui/window/winapi.h"

class TSmtpThread;

class TSmtpRelayServerException : public Exception {
public:
  using Exception::Exception;
};

enum TContentType { ctHTML, ctPlainText };

using TSmtpRelayServerProcessed = std::function<void(TObject* Sender, int RecipientIndex, int Err)>;
using TSmtpRelayServerFinished = std::function<void(TObject* Sender, bool Aborted)>;
using TSmtpRelayServerGetData =
    std::function<void(TObject* Sender, int RecipientIndex, std::string& HeaderTo, std::string& Subject, TStringList& Body)>;

// The relay's window message that releases retired sessions.
enum : UINT { WM_RELAY_RELEASE_SESSIONS = 1025 };

class TSmtpRelayServer : public TComponent {
public:
  explicit TSmtpRelayServer(TComponent* AOwner);
  ~TSmtpRelayServer() override;

  // Starts sending; 0. Raises TSmtpRelayServerException "FROM property is
  // empty", "No DNS SERVER Available" or "Component is busy", and
  // SmtpException "File not found '<path>'" for a missing attachment; the
  // relay is idle again after any of them.
  int Send();
  // Cancels every session: each reports -8, then OnFinished(true).
  void Abort();
  bool Busy() const { return busy_; }

  // Properties; the setters of those a send uses raise "Component is busy" while it runs.
  int Connections() const { return connections_; }
  void SetConnections(int Value);
  // Seconds of silence after which a session is interrupted.
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int Value);
  const std::string& Signon() const { return signon_; }
  void SetSignon(const std::string& Value) { signon_ = Value; }
  const std::string& From() const { return from_; }
  void SetFrom(const std::string& Value) { from_ = Value; }
  const std::string& HeaderFrom() const { return headerFrom_; }
  void SetHeaderFrom(const std::string& Value) { headerFrom_ = Value; }
  const std::string& Subject() const { return subject_; }
  void SetSubject(const std::string& Value);
  const TStringList& Recipients() const { return recipients_; }
  void SetRecipients(const TStringList& Value);
  const TStringList& Body() const { return body_; }
  void SetBody(const TStringList& Value);
  const std::string& charSet() const { return charSet_; }
  void SetcharSet(const std::string& Value) { charSet_ = Value; }
  // DNS server addresses separated by blanks; empty: the system's.
  const std::string& Dns() const { return dns_; }
  void SetDns(const std::string& Value);
  TContentType ContentType() const { return contentType_; }
  void SetContentType(TContentType Value) { contentType_ = Value; }
  const TStringList& Attachments() const { return attachments_; }
  void SetAttachments(const TStringList& Value);

  TSmtpRelayServerProcessed OnEMailProcessed;
  TSmtpRelayServerFinished OnFinished;
  TSmtpRelayServerGetData OnGetData;

private:
  friend class TSmtpThread;

  void CheckNotBusy() const;
  void BuildDnsList();
  void StartSessions();
  void CheckTimeouts();
  void Finish();
  // A session that has ended leaves its slot; it is freed from the window.
  void Retire(TSmtpThread* Session);
  void WndProc(TMessage& Msg);

  int connections_ = 1;
  int timeOut_ = 60;
  std::string signon_, from_, headerFrom_, subject_, charSet_ = "iso-8859-1", dns_;
  TStringList recipients_, body_, attachments_;
  TContentType contentType_ = ctPlainText;

  HWND window_ = 0;
  bool busy_ = false;
  bool aborted_ = false;
  TTimer* finishTimer_ = nullptr;
  TTimer* timeOutTimer_ = nullptr;
  // A slot per session started; an ended session's slot is empty.
  std::vector<std::unique_ptr<TSmtpThread>> sessions_;
  std::vector<std::unique_ptr<TSmtpThread>> retired_;
  std::vector<std::string> dnsList_;
  int nextRecipient_ = 0;
  int liveSessions_ = 0;
};
