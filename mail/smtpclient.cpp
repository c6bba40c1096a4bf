// The SMTP client: requests, replies, the step sequencer and the message sender.

#include "mail/smtpclient.h"

#include "mail/messageheader.h"
#include "mail/mimeheaders.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/messageloop.h"

namespace {

constexpr uint32_t Bit(int Step) { return TStepSequencer::Bit(Step); }

// The buffer a header or message line passes through, terminator included.
constexpr int kLineBuffer = 1024;

// Message lines go to the socket in runs of about this many bytes: a system
// call and a trip through the message loop per run, not per line.
constexpr size_t kRunBytes = 64 * 1024;

// Generations and request types share the completion message's wParam.
constexpr int kGenerationShift = 8;

// Gives a socket error the shape of a server reply, so that it can be stored in lastResponse_ and
// noted as a failure like a real one.
std::string ErrorReply(int Error) {
  return "500 " + UNetSocket::WinsockErrorText(Error) + " (Winsock error #" + IntToStr(Error) + ")";
}

std::string ExceptionClassName(const Exception& E) {
  if (dynamic_cast<const UNetSocket::ESocketException*>(&E)) return "ESocketException";
  if (dynamic_cast<const SmtpException*>(&E)) return "SmtpException";
  return "Exception";
}

// The envelope carries the address alone, never a display name.
std::string Envelope(const std::string& Address) { return AddressPart(Address); }

}  // namespace

_TCustomSmtpClient::_TCustomSmtpClient(TComponent* AOwner) : TComponent(AOwner) {
  window_ = AllocateHWnd([this](TMessage& Msg) { WndProc(Msg); });
  socket_ = new UNetSocket::_TNetSocket(this);
  session_ = std::make_unique<TLineSession>([this](char* Buffer, int Size) { return socket_->Receive(Buffer, Size); },
                                            [this](const std::string& Bytes) { return socket_->SendStr(Bytes) >= 0; });
  // A multi-line reply is judged by its last line: ReplyLine overwrites lastResponse_ with each
  // line, and the reply handlers take the status code from there.
  session_->IsReplyEnd = [](const std::string& Line) { return !IsReplyContinuation(Line); };
  session_->OnLine = [this](const std::string& Line) { ReplyLine(Line); };
  session_->OnReply = [this](const std::string&) { ReplyComplete(); };
  session_->OnFault = [this](TSessionFault Fault) {
    if (Fault == TSessionFault::TimedOut) FailSession(ws::WSAETIMEDOUT, "500 " + SessionFaultText(Fault));
    else FailSession(500, "500 " + SessionFaultText(Fault));
  };
  session_->SetReplyTimeout(static_cast<uint32_t>(timeOut_) * 1000);
  socket_->OnSessionClosed = [this](TObject*, uint16_t e) { SessionClosed(e); };
  socket_->OnDataAvailable = [this](TObject*, uint16_t) { session_->DataAvailable(); };
}

// Methods that call out to handlers hold a copy of alive_ across the call and test it afterwards.
// Clearing the shared flag tells them that the client was destroyed meanwhile and that no member
// may be touched.
_TCustomSmtpClient::~_TCustomSmtpClient() {
  *alive_ = false;
  Destroying();
  // The socket goes first: nothing it reports may reach a client half gone.
  delete socket_;
  DeallocateHWnd(window_);
}

void _TCustomSmtpClient::SetContentType(TSmtpContentType Value) {
  contentType_ = Value;
  mimeType_ = Value == smtpHTML ? "text/html" : "text/plain";
}

// A negative value is stored as 0. The session takes the limit multiplied by 1000, so 60 becomes
// 60000.
void _TCustomSmtpClient::SetTimeOut(int Seconds) {
  timeOut_ = std::max(Seconds, 0);
  session_->SetReplyTimeout(static_cast<uint32_t>(timeOut_) * 1000);
}

// The new state is stored before the event fires, so a handler reading State sees it. Setting the
// present state again raises no event.
void _TCustomSmtpClient::SetState(TSmtpState Value) {
  if (state_ == Value) return;
  state_ = Value;
  if (OnStateChange) OnStateChange(this);
}

void _TCustomSmtpClient::WndProc(TMessage& Msg) {
  switch (Msg.Msg) {
    case WM_SMTP_REQUEST_DONE:
      // Undoes the packing of TriggerRequestDone: generation 3 with smtpMail (9) arrives as 3 *
      // 256 + 9 = 777, and 777 >> 8 gives 3 again while the low byte gives 9.
      completedGeneration_ = static_cast<uint32_t>(Msg.WParam >> kGenerationShift);
      if (OnRequestDone)
        OnRequestDone(this, static_cast<TSmtpRequest>(Msg.WParam & 0xFF), static_cast<uint16_t>(Msg.LParam));
      break;
    case WM_SMTP_SEND_NEXT:
      // The message may still be queued when the text has ended or the session has failed; the
      // flag makes such a late one do nothing.
      if (sendingData_) DataNext();
      break;
    default: break;
  }
}

// ---- requests ----

void _TCustomSmtpClient::CheckReady() {
  // smtpInternalReady is the pause between two steps of a high-level request. It has to pass here,
  // since the steps call the same public methods as an outside caller.
  if (state_ != smtpReady && state_ != smtpInternalReady) throw SmtpException("SMTP component not ready");
}

void _TCustomSmtpClient::CheckConnected() {
  if (!connected_) throw SmtpException("SMTP component not connected");
}

void _TCustomSmtpClient::ExecCommand(const std::string& Cmd, TSmtpRequest Rq, std::initializer_list<int> OkCodes,
                                     THandler Done) {
  CheckReady();
  CheckConnected();
  if (!CommandArgumentsAreSafe(Cmd)) throw SmtpException("SMTP command refused: it holds CR, LF or NUL");
  // During Mail the type stays smtpMail, so the completion names the request the caller made and
  // not its last step.
  if (!highLevel_) requestType_ = Rq;
  requestDoneFlag_ = false;
  Issue(Cmd, OkCodes, Done);
}

// Makes none of ExecCommand's checks. The next RCPT and the closing "." are issued from within a
// request, while the state is still smtpWaitingResponse, and CheckReady would throw there.
void _TCustomSmtpClient::Issue(const std::string& Cmd, std::initializer_list<int> OkCodes, THandler Done) {
  okCodes_.assign(OkCodes.begin(), OkCodes.end());
  next_ = &_TCustomSmtpClient::HandleReply;
  done_ = Done;
  SetState(smtpWaitingResponse);
  session_->Await();
  const auto alive = alive_;
  if (OnCommand) OnCommand(this, Cmd);
  if (*alive && OnDisplay) OnDisplay(this, "> " + Cmd);
  // Either handler above may have destroyed the client or dropped the connection, so both are
  // tested before the command goes out.
  if (*alive && socket_->State() == wsConnected) session_->SendCommand(Cmd);
}

void _TCustomSmtpClient::HandleReply() {
  statusCode_ = ReplyCode(lastResponse_);
  bool ok = okCodes_.empty() && statusCode_ < 500;
  // With {250, 251}, a 251 gives the result 0 and a 550 gives 550. An empty list accepts any code
  // below 500.
  for (int code : okCodes_) ok = ok || code == statusCode_;
  requestResult_ = ok ? 0 : statusCode_;
  if (!ok) failure_.Note(lastResponse_);
  // A follow-up handler takes over the duty of ending the request: it must issue another command
  // or call TriggerRequestDone itself, or the request would hang.
  if (done_) (this->*done_)();
  else TriggerRequestDone(requestResult_);
}

void _TCustomSmtpClient::TriggerRequestDone(int Error) {
  // Lets one completion through per request. SessionClosed calls this method whatever was going
  // on, so the close of an idle connection stops here instead of reporting a request that has
  // already ended.
  if (requestDoneFlag_) return;
  requestDoneFlag_ = true;
  // Inside a high-level request every step's end goes to the sequencer.
  if (highLevel_) {
    // The next step's CheckReady needs this state. smtpAbort is left alone because RunSteps looks
    // for it to end the request as aborted.
    if (state_ != smtpAbort) SetState(smtpInternalReady);
    if (Error != 0) sequencer_.Fail(Error);
    return RunSteps();
  }
  SetState(smtpReady);
  // Type and generation travel inside the message because both members may have changed by the
  // time it is handled: the state is already smtpReady, so a new request can start first.
  PostMessage(window_, WM_SMTP_REQUEST_DONE, requestType_ | (WPARAM{generation_} << kGenerationShift),
              static_cast<uint16_t>(Error));
}

// The refusals come before anything is changed, so a call that throws leaves the request data as
// it was.
void _TCustomSmtpClient::HighLevel(TSmtpRequest Rq, uint32_t Steps) {
  if ((Steps & Bit(smtpStepConnect)) && connected_) throw SmtpException("SMTP component already connected");
  CheckReady();
  // RunSteps puts these back at the end, so LastResponse and StatusCode then read as they did
  // before the request; the failure text is kept apart in failure_.
  savedResponse_ = lastResponse_;
  savedStatus_ = statusCode_;
  requestType_ = Rq;
  sequencer_.Start(Steps);
  requestResult_ = 0;
  lastResponse_.clear();
  failure_.Clear();
  highLevel_ = true;
  RunSteps();
}

// Entered once from HighLevel and again from TriggerRequestDone as each step ends. Starting a step
// returns at once, and its reply brings control back here: a 250 to MAIL FROM leads to RCPT TO,
// while a 550 is recorded as the failure first.
void _TCustomSmtpClient::RunSteps() {
  if (state_ == smtpAbort) {
    sequencer_.Abort(426);
    failure_.Override("426 Operation aborted.");
  }
  while (const int step = sequencer_.Take()) {
    try {
      requestDoneFlag_ = false;
      return StartStep(step);
    } catch (const Exception& E) {
      // A step that cannot start fails the request instead of leaving it hanging.
      sequencer_.Fail(500);
      failure_.Note("500 " + E.Message());
    }
  }
  // Cleared before the final TriggerRequestDone, which would otherwise call RunSteps again instead
  // of posting the completion. The done flag is reset below for a like reason: the last step has
  // set it, and the completion would be swallowed.
  highLevel_ = false;
  lastResponse_ = savedResponse_;
  statusCode_ = savedStatus_;
  requestDoneFlag_ = false;
  TriggerRequestDone(sequencer_.Result());
}

void _TCustomSmtpClient::StartStep(int Step) {
  switch (Step) {
    case smtpStepConnect: return Connect();
    case smtpStepHelo: return Helo();
    case smtpStepVrfy: return Vrfy();
    case smtpStepMailFrom: return MailFrom();
    case smtpStepRcptTo: return RcptTo();
    case smtpStepData: return Data();
    default: return Quit();
  }
}

void _TCustomSmtpClient::Open() { HighLevel(smtpOpen, Bit(smtpStepConnect) | Bit(smtpStepHelo)); }

// Needs an open connection but does not throw without one: the exception from CheckConnected is
// caught in RunSteps, and the request completes with 500.
void _TCustomSmtpClient::Mail() {
  HighLevel(smtpMail, Bit(smtpStepMailFrom) | Bit(smtpStepRcptTo) | Bit(smtpStepData));
}

void _TCustomSmtpClient::Helo() {
  ExecCommand("HELO " + (SignOn.empty() ? UNetSocket::LocalHostName() : SignOn), smtpHelo, {250},
              nullptr);
}

void _TCustomSmtpClient::Vrfy() { ExecCommand("VRFY " + Envelope(HdrTo), smtpVrfy, {250}, nullptr); }

void _TCustomSmtpClient::MailFrom() {
  ExecCommand("MAIL FROM:<" + Envelope(FromName) + ">", smtpMailFrom, {250}, nullptr);
}

void _TCustomSmtpClient::RcptTo() {
  if (rcptName_.Count() == 0) throw SmtpException("RcptName list is empty");
  // The addresses after the first go out from the reply handler: each is checked before any.
  for (int i = 1; i < rcptName_.Count(); ++i)
    if (!CommandArgumentsAreSafe(Envelope(rcptName_[i])))
      throw SmtpException("SMTP command refused: it holds CR, LF or NUL");
  rcptIndex_ = 0;
  ExecCommand("RCPT TO:<" + Envelope(rcptName_[0]) + ">", smtpRcptTo, {250, 251}, &_TCustomSmtpClient::RcptNext);
}

// Replies of 550 and then 250 leave the result 0, so Mail goes on to DATA; in the opposite order
// the result is 550.
void _TCustomSmtpClient::RcptNext() {
  // Every address is offered whatever the one before got; the last reply decides.
  if (++rcptIndex_ >= rcptName_.Count()) return TriggerRequestDone(requestResult_);
  Issue("RCPT TO:<" + Envelope(rcptName_[rcptIndex_]) + ">", {250, 251}, &_TCustomSmtpClient::RcptNext);
}

void _TCustomSmtpClient::Quit() {
  CheckReady();
  // Without a connection there is nothing to send, yet the request still completes, with 0 and by
  // the usual route, so a caller waiting for OnRequestDone is served.
  if (!connected_) {
    if (!highLevel_) requestType_ = smtpQuit;
    requestDoneFlag_ = false;
    return TriggerRequestDone(0);
  }
  ExecCommand("QUIT", smtpQuit, {221}, nullptr);
}

void _TCustomSmtpClient::Rset() { ExecCommand("RSET", smtpRset, {250}, nullptr); }

// ---- the message ----

void _TCustomSmtpClient::Data() {
  // Builds and checks the whole header before DATA is sent, so a refused line throws while the
  // server still expects commands.
  CheckReady();
  CheckConnected();
  lineNum_ = 0;
  hdrIndex_ = 0;
  hdrLines_.Clear();
  for (const std::string& field :
       MessageHeader({HdrFrom, HdrTo, HdrSubject, FromName, mimeType_, CharSet, BodyEncoding, std::time(nullptr)}))
    hdrLines_.Add(field);
  if (OnProcessHeader) OnProcessHeader(this, hdrLines_);
  // The empty line parts the header from the text. It is added after OnProcessHeader so that lines
  // added by the handler stay above it.
  hdrLines_.Add("");
  for (int i = 0; i < hdrLines_.Count(); ++i)
    if (!IsSendableHeader(hdrLines_[i])) throw SmtpException("Header line refused: " + hdrLines_[i].substr(0, 40));
  ExecCommand("DATA", smtpData, {354}, &_TCustomSmtpClient::DataAccepted);
}

void _TCustomSmtpClient::DataAccepted() {
  // A refused DATA ends the request: the message must not go out as commands.
  if (requestResult_ != 0) {
    MessageEnded();
    return TriggerRequestDone(requestResult_);
  }
  sendingData_ = true;
  // Attached just while the message text is flowing; EndMessage and FailSession detach it again.
  socket_->OnDataSent = [this](TObject*, uint16_t e) { DataSent(e); };
  DataNext();
}

void _TCustomSmtpClient::DataSent(uint16_t) {
  // Set by SendRun when the socket still holds part of a run. Without this test, a report arriving
  // while a WM_SMTP_SEND_NEXT is queued would start a second chain of runs.
  if (!awaitingSent_) return;
  awaitingSent_ = false;
  DataNext();
}

void _TCustomSmtpClient::DataNext() {
  if (!connected_) {
    sendingData_ = false;
    socket_->OnDataSent = nullptr;
    return;
  }
  const auto alive = alive_;
  std::string run;
  // Room for a run one byte short of the limit plus a longest line from OnGetData: 65535 + 1023 +
  // a doubled dot + CR LF = 66561, within the 66562 reserved.
  run.reserve(kRunBytes + kLineBuffer + 2);
  while (run.size() < kRunBytes) {
    std::string line;
    if (hdrIndex_ < hdrLines_.Count()) {
      line = hdrLines_[hdrIndex_++];
      TriggerHeaderLine(line);
      // Checked again although Data did so, because TriggerHeaderLine may just have rewritten the
      // line.
      if (!IsSendableHeader(line)) return FailSession(500, "500 Message not sent: a header line holds CR, LF or NUL");
    } else {
      bool more;
      try {
        more = TriggerGetData(++lineNum_, line);
      } catch (const Exception& E) {
        return FailSession(500, "500 Message not sent: " + E.Message());
      }
      // The handler may have destroyed the client or aborted the request; in both cases the run
      // gathered so far is dropped.
      if (!*alive || !sendingData_) return;
      if (!more) return EndMessage(run);
      // A line break inside a line would end the message early or start commands.
      if (!CommandArgumentsAreSafe(line)) return FailSession(500, "500 Message not sent: a line holds CR, LF or NUL");
      // A lone "." ends the message in SMTP, so a leading dot is doubled and the receiver takes
      // one away: ".x" travels as "..x".
      if (!line.empty() && line[0] == '.') line.insert(0, 1, '.');
      if (OnDisplay) OnDisplay(this, "> " + line);
      if (!*alive || !sendingData_) return;
    }
    run += line;
    run += "\r\n";
  }
  SendRun(run);
}

// Sending is switched off first, so that a late report or window message cannot ask for more
// lines. The lines in Run end in CR LF, which puts the closing "." on a line of its own; its 250
// is what completes the DATA request.
void _TCustomSmtpClient::EndMessage(const std::string& Run) {
  sendingData_ = false;
  socket_->OnDataSent = nullptr;
  MessageEnded();
  const auto alive = alive_;
  if (!Run.empty()) socket_->SendStr(Run);
  if (*alive && connected_) Issue(".", {250}, nullptr);
}

void _TCustomSmtpClient::SendRun(const std::string& Run) {
  const auto alive = alive_;
  socket_->SendStr(Run);
  if (!*alive || !connected_) return;
  // The older socket reports a send only after a full buffer: a run taken
  // at once asks for the next through the window, never re-entrantly.
  if (socket_->AllSent()) PostMessage(window_, WM_SMTP_SEND_NEXT, 0, 0);
  else awaitingSent_ = true;
}

void _TCustomSmtpClient::TriggerHeaderLine(std::string& Line) {
  if (OnHeaderLine) OnHeaderLine(this, Line, kLineBuffer);
}

bool _TCustomSmtpClient::TriggerGetData(int LineNum, std::string& Line) {
  bool more = false;
  // more starts as false, so without a handler the text is empty. A handler is told 1023
  // characters, and a longer line is cut to that.
  if (OnGetData) OnGetData(this, LineNum, Line, kLineBuffer - 1, more);
  if (Line.size() > kLineBuffer - 1) Line.resize(kLineBuffer - 1);
  return more;
}

void _TCustomSmtpClient::FailSession(int Code, const std::string& Reply) {
  lastResponse_ = Reply;
  statusCode_ = Code;
  failure_.Note(Reply);
  // Must be set before the socket is aborted: SessionClosed reads it, and with 0 there it would
  // report WSAEINTR instead of Code.
  closeError_ = Code;
  sendingData_ = false;
  socket_->OnDataSent = nullptr;
  MessageEnded();
  socket_->Abort();  // the close completes the request with closeError_
}

// ---- the connection ----

void _TCustomSmtpClient::Connect() {
  CheckReady();
  if (connected_) throw SmtpException("SMTP component already connected");
  requestType_ = smtpConnect;
  requestDoneFlag_ = false;
  requestResult_ = 0;
  // Forgets the failure of an earlier session, which the next close would otherwise report again.
  closeError_ = 0;
  session_->Reset();
  SetState(smtpDnsLookup);
  socket_->OnDataSent = nullptr;
  socket_->OnDnsLookupDone = [this](TObject*, uint16_t e) { LookupDone(e); };
  socket_->DnsLookup(Host);
}

void _TCustomSmtpClient::LookupDone(uint16_t Error) {
  // A lookup answer that comes after Abort finds another state and is ignored.
  if (state_ != smtpDnsLookup) return;
  if (Error != 0) {
    lastResponse_ = ErrorReply(Error);
    statusCode_ = 500;
    failure_.Note(lastResponse_);
    return TriggerRequestDone(Error);
  }
  try {
    socket_->SetAddr(socket_->DnsResult());
    socket_->SetProto("tcp");
    socket_->SetPort(Port);
    socket_->OnSessionConnected = [this](TObject*, uint16_t e) { SessionConnected(e); };
    SetState(smtpConnecting);
    socket_->Connect();
  } catch (const Exception& E) {
    // This runs from a socket event, with no caller to catch an exception, so the failure is
    // turned into a reply text and a completion.
    lastResponse_ = "500 " + ExceptionClassName(E) + ": " + E.Message();
    statusCode_ = requestResult_ = 500;
    failure_.Note(lastResponse_);
    SetState(smtpInternalReady);
    TriggerRequestDone(500);
  }
}

void _TCustomSmtpClient::SessionConnected(uint16_t Error) {
  if (Error == 0) {
    connected_ = true;
    // Being connected does not complete the request yet; HandleBanner does so once the server has
    // greeted with 220.
    SetState(smtpWaitingBanner);
    session_->Await();
    return;
  }
  lastResponse_ = ErrorReply(Error);
  statusCode_ = 500;
  failure_.Note(lastResponse_);
  connected_ = false;
  // Completed before the close, so that the request reports the connection error: a close reported
  // afterwards finds the done flag set.
  TriggerRequestDone(Error);
  socket_->Close();
  SetState(smtpReady);
}

void _TCustomSmtpClient::ReplyLine(const std::string& Line) {
  lastResponse_ = Line;
  const auto alive = alive_;
  if (OnResponse) OnResponse(this, Line);
  if (*alive && OnDisplay) OnDisplay(this, "< " + Line);
}

void _TCustomSmtpClient::ReplyComplete() {
  if (state_ == smtpWaitingBanner) return HandleBanner();
  // A reply that arrives when no command is waiting is dropped.
  if (state_ != smtpWaitingResponse) return;
  if (!next_) throw SmtpException("Program error: FNext is nil");
  (this->*next_)();
}

void _TCustomSmtpClient::HandleBanner() {
  statusCode_ = ReplyCode(lastResponse_);
  if (statusCode_ != 220) {
    requestResult_ = statusCode_;
    failure_.Note(lastResponse_);
    socket_->Close();  // the close completes the request with 10004
    return;
  }
  SetState(smtpConnected);
  if (OnSessionConnected) OnSessionConnected(this, 0);
  TriggerRequestDone(0);
}

// Common end of a session, whoever closed it. A request still running completes here: with 10060
// after a time-out, for which FailSession left closeError_, or with WSAEINTR when the server hung
// up.
void _TCustomSmtpClient::SessionClosed(uint16_t Error) {
  connected_ = false;
  sendingData_ = false;
  awaitingSent_ = false;
  session_->Reset();  // nothing after the close is read as a reply
  if (OnSessionClosed) OnSessionClosed(this, Error);
  if (state_ != smtpAbort) SetState(smtpInternalReady);
  TriggerRequestDone(closeError_ != 0 ? closeError_ : ws::WSAEINTR);
}

void _TCustomSmtpClient::Abort() {
  // Set before the socket is dropped, so that a high-level request finishing through the close is
  // ended by RunSteps with 426.
  SetState(smtpAbort);
  sendingData_ = false;
  session_->StopAwaiting();
  MessageEnded();
  const auto alive = alive_;
  socket_->CancelDnsLookup();
  socket_->Abort();  // the close completes the request running
  if (!*alive) return;
  // Moved on after the close, so that a completion posted by it still carries the old number.
  ++generation_;
  connected_ = false;
  highLevel_ = false;
  SetState(smtpReady);
}

// ---- attachments ----

void _TSmtpClient::SetEmailFiles(const TStringList& Value) {
  emailFiles_.Clear();
  for (int i = 0; i < Value.Count(); ++i) {
    const std::string name = Trim(Value[i]);
    if (name.empty()) continue;
    if (!FileExists(name)) throw SmtpException("File not found '" + name + "'");
    emailFiles_.Add(name);
  }
}

void _TSmtpClient::Data() {
  // Repeated ahead of the base method's own checks because Prepare changes mime_: a call refused
  // here leaves a message being sent undisturbed.
  CheckReady();
  CheckConnected();
  std::vector<std::string> files;
  for (int i = 0; i < emailFiles_.Count(); ++i) files.push_back(emailFiles_[i]);
  mime_.Prepare(files, MimeType(), CharSet, BodyEncoding, std::time(nullptr));
  _TCustomSmtpClient::Data();
}

void _TSmtpClient::TriggerHeaderLine(std::string& Line) {
  // The MIME rewrite comes first, so OnHeaderLine sees the line as it will be sent unless it
  // changes it.
  mime_.RewriteHeaderLine(Line);
  _TCustomSmtpClient::TriggerHeaderLine(Line);
}

// The number passed in counts lines of the whole message, parts and attachments included, and is
// ignored. OnGetData gets the number that mime_ supplies when it wants a line of the body text.
bool _TSmtpClient::TriggerGetData(int, std::string& Line) {
  return mime_.NextLine(Line, [this](int BodyLine, std::string& Text) {
    return _TCustomSmtpClient::TriggerGetData(BodyLine, Text);
  });
}
