#pragma once
// The asynchronous SMTP client of the e-mail code, over the older socket
// generation. Each command is sent without blocking and its reply handled
// when the socket reports data; every request ends with one OnRequestDone,
// posted to the client's window, never fired inside the call that caused it.
// Open (connect and HELO) and Mail (MAIL FROM, RCPT TO, DATA) run their
// steps in a fixed order and stop at the first failure.
//
// _TSmtpClient sends the files of EmailFiles as a MIME multipart/mixed
// message. An attachment that cannot be read fails the message: the
// connection is dropped before the final "." so that the server keeps nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mail/mimemessage.h"
#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/winapi.h"
#include "platform/net/linesession.h"
#include "platform/net/protocolsteps.h"
#include "platform/net/unetsocket.h"

class SmtpException : public Exception {
public:
  using Exception::Exception;
};

enum TSmtpContentType { smtpHTML, smtpPlainText };

enum TSmtpState : uint8_t {
  smtpReady = 0, smtpDnsLookup, smtpConnecting, smtpConnected, smtpInternalReady, smtpWaitingBanner,
  smtpWaitingResponse, smtpAbort,
};

enum TSmtpRequest : uint8_t {
  smtpConnect = 0, smtpHelo, smtpMailFrom, smtpVrfy, smtpRcptTo, smtpData, smtpQuit, smtpRset, smtpOpen, smtpMail,
};

using TSmtpDisplay = std::function<void(TObject* Sender, const std::string& Msg)>;
// MsgLine holds at most MaxLen characters; More false ends the message text.
using TSmtpGetDataEvent = std::function<void(TObject* Sender, int LineNum, std::string& MsgLine, int MaxLen, bool& More)>;
using TSmtpHeaderLineEvent = std::function<void(TObject* Sender, std::string& Msg, int Size)>;
using TSmtpRequestDone = std::function<void(TObject* Sender, TSmtpRequest RqType, uint16_t Error)>;
using TSmtpSessionEvent = std::function<void(TObject* Sender, uint16_t Error)>;
using TSmtpProcessHeader = std::function<void(TObject* Sender, TStringList& HdrLines)>;

// Bits of a high-level request's step set.
enum TSmtpStep : uint8_t {
  smtpStepHelo = 1, smtpStepConnect, smtpStepMailFrom, smtpStepRcptTo, smtpStepData, smtpStepVrfy, smtpStepQuit,
};

// The client's window messages.
enum : UINT { WM_SMTP_REQUEST_DONE = 1025, WM_SMTP_SEND_NEXT = 1026 };

class _TCustomSmtpClient : public TComponent {
public:
  explicit _TCustomSmtpClient(TComponent* AOwner);
  ~_TCustomSmtpClient() override;

  // One request each. Refusals raise SmtpException, the state unchanged.
  void Connect();
  void Helo();
  void Vrfy();
  void MailFrom();
  void RcptTo();
  virtual void Data();
  void Quit();
  void Rset();
  void Open();
  void Mail();
  // Drops the connection at once. The request that was running completes
  // through the close: 10004, or 426 "Operation aborted." for open and mail.
  void Abort();

  // Properties.
  std::string Host;
  std::string Port = "smtp";
  std::string SignOn;
  std::string FromName;
  std::string HdrFrom, HdrTo, HdrSubject;
  std::string CharSet = "iso-8859-1";
  // The transfer encoding the body lines come in ("7bit", "quoted-printable").
  std::string BodyEncoding = "7bit";
  int Tag = 0;
  const TStringList& RcptName() const { return rcptName_; }
  void SetRcptName(const TStringList& Value) { rcptName_.Assign(Value); }
  TSmtpContentType ContentType() const { return contentType_; }
  void SetContentType(TSmtpContentType Value);
  const std::string& ErrorMessage() const { return failure_.Text(); }
  const std::string& LastResponse() const { return lastResponse_; }
  int StatusCode() const { return statusCode_; }
  TSmtpState State() const { return state_; }
  bool Connected() const { return connected_; }
  // Seconds a reply may take from its command to its last line, whatever
  // comes meanwhile (the greeting counts from the connection); 0 without end.
  // Past it the request fails with 10060 and the connection is dropped.
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int Seconds);
  // A number that each Abort moves on. While OnRequestDone runs,
  // CompletedGeneration is the one the request it reports ran in: an owner
  // tells the late completion of a request it aborted from the present's.
  uint32_t Generation() const { return generation_; }
  uint32_t CompletedGeneration() const { return completedGeneration_; }

  TSmtpDisplay OnDisplay, OnCommand, OnResponse;
  TSmtpGetDataEvent OnGetData;
  TSmtpHeaderLineEvent OnHeaderLine;
  TSmtpRequestDone OnRequestDone;
  TSmtpSessionEvent OnSessionConnected, OnSessionClosed;
  TNotifyEvent OnStateChange;
  TSmtpProcessHeader OnProcessHeader;

protected:
  using THandler = void (_TCustomSmtpClient::*)();

  // Rewrites a header line before it is sent (the MIME message names its boundary here).
  virtual void TriggerHeaderLine(std::string& Line);
  // The next message line; false when the text has ended.
  virtual bool TriggerGetData(int LineNum, std::string& Line);
  // The message is over, sent or not.
  virtual void MessageEnded() {}
  const std::string& MimeType() const { return mimeType_; }
  void CheckReady();
  void CheckConnected();

private:
  void WndProc(TMessage& Msg);
  void SetState(TSmtpState Value);
  void ExecCommand(const std::string& Cmd, TSmtpRequest Rq, std::initializer_list<int> OkCodes, THandler Done);
  // Sends a command of the request running.
  void Issue(const std::string& Cmd, std::initializer_list<int> OkCodes, THandler Done);
  void HandleReply();
  void HandleBanner();
  void TriggerRequestDone(int Error);
  void HighLevel(TSmtpRequest Rq, uint32_t Steps);
  void RunSteps();
  void StartStep(int Step);
  void RcptNext();
  void DataAccepted();
  // Sends the message in runs of lines; the next run follows once the socket
  // has taken this one.
  void DataNext();
  void SendRun(const std::string& Run);
  // The text has ended: what is left of it, then the closing ".".
  void EndMessage(const std::string& Run);
  void ReplyLine(const std::string& Line);
  void ReplyComplete();
  // Ends the request with Code: the connection is dropped, so that a server
  // in the middle of a message discards it.
  void FailSession(int Code, const std::string& Reply);

  void LookupDone(uint16_t Error);
  void SessionConnected(uint16_t Error);
  void SessionClosed(uint16_t Error);
  void DataSent(uint16_t Error);

  HWND window_ = 0;
  UNetSocket::_TNetSocket* socket_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TSmtpState state_ = smtpReady;
  TSmtpRequest requestType_ = smtpConnect;
  bool requestDoneFlag_ = true;
  std::unique_ptr<TLineSession> session_;
  int timeOut_ = 60;
  uint32_t generation_ = 0, completedGeneration_ = 0;
  int statusCode_ = 0;
  int requestResult_ = 0;
  // What the closing of the connection completes the request with.
  int closeError_ = 0;
  bool connected_ = false;
  TStepSequencer sequencer_{{smtpStepConnect, smtpStepHelo, smtpStepVrfy, smtpStepMailFrom, smtpStepRcptTo,
                             smtpStepData, smtpStepQuit},
                            smtpStepQuit};
  bool highLevel_ = false;
  std::string savedResponse_;
  int savedStatus_ = -1;
  std::vector<int> okCodes_;
  THandler next_ = nullptr;
  THandler done_ = nullptr;
  std::string lastResponse_;
  TFirstFailure failure_;
  TStringList rcptName_;
  int rcptIndex_ = 0;
  TSmtpContentType contentType_ = smtpPlainText;
  std::string mimeType_ = "text/plain";
  TStringList hdrLines_;
  int hdrIndex_ = 0;
  int lineNum_ = 0;
  bool sendingData_ = false;
  bool awaitingSent_ = false;
};

class _TSmtpClient : public _TCustomSmtpClient {
public:
  using _TCustomSmtpClient::_TCustomSmtpClient;

  void Data() override;
  const TStringList& EmailFiles() const { return emailFiles_; }
  // Trimmed, empty lines skipped; a missing file raises "File not found '<name>'",
  // the files before it staying in the list.
  void SetEmailFiles(const TStringList& Value);

protected:
  void TriggerHeaderLine(std::string& Line) override;
  bool TriggerGetData(int LineNum, std::string& Line) override;
  void MessageEnded() override { mime_.Finish(); }

private:
  TStringList emailFiles_;
  TMimeMessage mime_;
};
