// The FTP client's control connection: requests, replies and the step sequencer.

#include "ftp/ftpclient.h"

#include "ftp/ftpreplies.h"

#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/messageloop.h"

namespace {

// Each step is one bit, so a request is a set of steps in a uint32_t. The mask tells which steps
// run, not in what order: that is the sequencer's part.
constexpr uint32_t Bit(TFtpStep s) { return TStepSequencer::Bit(s); }
template <class... S>
constexpr uint32_t Steps(S... s) { return (Bit(s) | ...); }

constexpr uint32_t kLogin = Steps(stepOpen, stepUser, stepPass);

std::string ErrorText(int Error) {
  return NetSocket::WinsockErrorText(Error) + " (Winsock error #" + IntToStr(Error) + ")";
}

std::string ErrorReply(int Error) { return "500 " + ErrorText(Error); }

const std::string kUnsafeCommand = "FTP command refused: its argument holds CR, LF or NUL";

}  // namespace

std::string FtpExceptionClassName(const Exception& E) {
  if (dynamic_cast<const NetSocket::ESocketException*>(&E)) return "ESocketException";
  if (dynamic_cast<const FtpException*>(&E)) return "FtpException";
  return "Exception";
}

TCustomFtpClient::TCustomFtpClient(TComponent* AOwner) : TComponent(AOwner) {
  // A window of the client's own receives its posted messages, so that their work is done from the
  // message loop and not inside a socket event.
  window_ = AllocateHWnd([this](TMessage& Msg) { WndProc(Msg); });
  control_ = new NetSocket::TNetSocket(this);
  data_ = new NetSocket::TNetSocket(this);
  control_->OnSessionConnected = [this](TObject*, uint16_t e) { ControlConnected(e); };
  // The session splits the control stream into lines and replies but reaches the socket only
  // through these two functions; what it finds comes back through the callbacks set below.
  session_ = std::make_unique<TLineSession>(
      [this](char* Buffer, int Size) {
        const int n = control_->Receive(Buffer, Size);
        // An abort request drops whatever the server still says.
        return requestType_ == ftpRqAbort && n > 0 ? -1 : n;
      },
      [this](const std::string& Bytes) { return control_->SendStr(Bytes) >= 0; });
  session_->IsReplyEnd = [](const std::string& Line) { return !IsReplyContinuation(Line); };
  session_->OnLine = [this](const std::string& Line) { ControlLine(Line); };
  session_->OnReply = [this](const std::string&) { ControlReply(); };
  session_->OnFault = [this](TSessionFault Fault) { ControlFault(Fault); };
  session_->OnPeerClosed = [this] { control_->Close(); };
  // The option is read again for each arrival, so a change takes effect in the middle of a
  // session.
  control_->OnDataAvailable = [this](TObject*, uint16_t) {
    session_->SetAcceptLF(Options & ftpAcceptLF);
    session_->DataAvailable();
  };
  control_->OnSessionClosed = [this](TObject*, uint16_t e) { ControlClosed(e); };
  control_->OnDnsLookupDone = [this](TObject*, uint16_t e) { ControlLookupDone(e); };
}

// alive_ is shared with calls still on the stack, such as ControlLine and WaitUntilReady, which
// test their copy after running outside code and then leave the freed object alone.
TCustomFtpClient::~TCustomFtpClient() {
  *alive_ = false;
  Destroying();
  DeallocateHWnd(window_);
  localStream_.reset();
}

void TCustomFtpClient::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The sockets are owned components and may be freed before the client; clearing the pointer
  // keeps it from dangling.
  if (AComponent == control_) control_ = nullptr;
  if (AComponent == data_) data_ = nullptr;
}

void TCustomFtpClient::SetState(TFtpState Value) {
  if (state_ == Value) return;
  state_ = Value;
  if (OnStateChange) OnStateChange(this);
}

int TCustomFtpClient::ByteCount() const {
  return static_cast<int>(std::min<int64_t>(byteCount_, INT32_MAX));
}

TFtpShareMode TCustomFtpClient::ShareMode() const {
  switch (shareMode_) {
    case fmShareCompat: return ftpShareCompat;
    case fmShareDenyWrite: return ftpShareDenyWrite;
    case fmShareDenyRead: return ftpShareDenyRead;
    case fmShareDenyNone: return ftpShareDenyNone;
    default: return ftpShareExclusive;
  }
}

void TCustomFtpClient::SetShareMode(TFtpShareMode Value) {
  // Indexed by the enum's value, so the order here must follow TFtpShareMode. A value past the
  // last one becomes exclusive, the strictest mode.
  static constexpr uint16_t kModes[] = {fmShareCompat, fmShareExclusive, fmShareDenyWrite, fmShareDenyRead,
                                        fmShareDenyNone};
  shareMode_ = kModes[Value <= ftpShareDenyNone ? Value : ftpShareExclusive];
}

void TCustomFtpClient::SetConnectionType(TFtpConnectionType Value) {
  if (Connected()) return DoError("FTP component connected");
  if (Value > ftpSocks5) Value = ftpDirect;
  connectionType_ = Value;
  // Both sockets get the same setting, since data connections have to pass the SOCKS server as
  // well.
  for (NetSocket::TNetSocket* s : {control_, data_}) {
    if (Value == ftpSocks4 || Value == ftpSocks4A || Value == ftpSocks5) {
      s->SetSocksLevel(Value == ftpSocks4 ? "4" : Value == ftpSocks4A ? "4A" : "5");
      s->SetSocksAuthentication(socksAuthenticateUsercode);
    } else {
      s->SetSocksAuthentication(socksNoAuthentication);
    }
  }
  // Behind a proxy the server can't be expected to connect back, so the client opens the data
  // connections. Returning to ftpDirect leaves passive mode on.
  if (Value != ftpDirect) passive_ = true;
}

void TCustomFtpClient::SetSocksServer(const std::string& Value) {
  control_->SetSocksServer(Value);
  data_->SetSocksServer(Value);
}

void TCustomFtpClient::SetSocksPort(const std::string& Value) {
  control_->SetSocksPort(Value);
  data_->SetSocksPort(Value);
}

void TCustomFtpClient::SetSocksUserCode(const std::string& Value) {
  control_->SetSocksUsercode(Value);
  data_->SetSocksUsercode(Value);
}

void TCustomFtpClient::SetSocksPassword(const std::string& Value) {
  control_->SetSocksPassword(Value);
  data_->SetSocksPassword(Value);
}

// ---- events ----

void TCustomFtpClient::SendCommand(std::string Cmd) {
  if (OnCommand) OnCommand(this, Cmd);
  // The handler may have changed the command: it passes the check again.
  if (!CommandArgumentsAreSafe(Cmd)) return FailRequest(500, "500 " + kUnsafeCommand, true);
  DoDisplay("> " + Cmd);
  if (control_->State() == wsConnected) session_->SendCommand(Cmd);
}

void TCustomFtpClient::DoDisplay(std::string Msg) {
  if (OnDisplay) OnDisplay(this, Msg);
}

void TCustomFtpClient::DoReadyToTransmit(bool& Cancel) {
  if (OnReadyToTransmit) OnReadyToTransmit(this, Cancel);
}

void TCustomFtpClient::DoDisplayFile(std::string Msg) {
  if (OnDisplayFile) OnDisplayFile(this, Msg);
}

void TCustomFtpClient::DoError(const std::string& Msg) {
  throw FtpException(Msg);
}

void TCustomFtpClient::WndProc(TMessage& Msg) {
  // Exceptions from event handlers are caught here, so that none leaves the window procedure.
  try {
    switch (Msg.Msg) {
      case WM_FTP_REQUEST_DONE:
        if (OnRequestDone) OnRequestDone(this, requestType_, static_cast<uint16_t>(Msg.LParam));
        break;
      case WM_FTP_SENDDATA:
        startTicks_ = GetTickCount();
        SendNextBlock(0);
        break;
      default: break;
    }
  } catch (const Exception& E) {
    HandleBgException(E);
  }
}

void TCustomFtpClient::HandleBgException(const Exception& E) {
  // Unless the handler clears this, a background exception aborts the session. An exception from
  // that abort is dropped, as one is already being dealt with.
  bool canClose = true;
  if (OnBgException) OnBgException(this, E, canClose);
  if (!canClose) return;
  try {
    Abort();
  } catch (const Exception&) {
  }
}

// ---- commands ----

void TCustomFtpClient::CheckReady() {
  // ftpReady means idle; ftpInternalReady is the state between two steps of a high-level request,
  // in which the next command must be allowed.
  if (state_ != ftpReady && state_ != ftpInternalReady) DoError("FTP component not ready");
}

void TCustomFtpClient::CheckCommandLine(const std::string& Cmd) {
  if (!CommandArgumentsAreSafe(Cmd)) DoError(kUnsafeCommand);
}

// The common path of the commands: it checks, records which codes mean success, starts waiting and
// sends, then returns at once. The reply comes later through ControlReply and HandleReply. Without
// a Done handler, HandleReply completes the command itself.
void TCustomFtpClient::ExecAsync(TFtpRequest Rq, const std::string& Cmd, std::initializer_list<int> OkCodes,
                                 THandler Done) {
  CheckReady();
  if (!connected_) return DoError("FTP component not connected");
  CheckCommandLine(Cmd);
  // Within a high-level request the type stays, so OnRequestDone reports ftpReceiveAsync, say, and
  // not the USER or PASS inside it.
  if (!highLevel_) requestType_ = Rq;
  okResponses_.assign(OkCodes.begin(), OkCodes.end());
  requestDoneFlag_ = false;
  done_ = Done;
  // Waiting starts before sending, because SendCommand may fail the request at once and must find
  // a wait that it can stop.
  AwaitReply(&TCustomFtpClient::HandleReply);
  SendCommand(Cmd);
}

void TCustomFtpClient::AwaitReply(THandler Next) {
  SetState(ftpWaitingResponse);
  next_ = Next;
  AwaitControlLines();
}

void TCustomFtpClient::AwaitControlLines() {
  session_->SetReplyTimeout(ReplyTimeout());
  session_->Await();
}

void TCustomFtpClient::HandleReply() {
  statusCode_ = ReplyCode(lastResponse_);
  // With no listed codes, anything below 500 counts as success, so 450 passes and 550 fails. With
  // a list only its codes pass: USER takes 331 and 230.
  bool ok = okResponses_.empty() ? statusCode_ < 500 : false;
  for (int code : okResponses_) ok = ok || code == statusCode_;
  if (ok) requestResult_ = 0;
  else NoteFailure(statusCode_, lastResponse_);
  // Reply 227 carries the address and port for the passive data connection; later replies
  // overwrite lastResponse_, so it is kept apart.
  if (passive_ && statusCode_ == 227) pasvResponse_ = lastResponse_;
  // Has to come before completion, which may start the next step and change lastStep_.
  if (requestResult_ == 0) InterpretReply(lastStep_);
  // With a handler set, completing the request is the handler's job; QUIT uses this to wait for
  // the close.
  if (done_) (this->*done_)();
  else RequestDone(requestResult_);
}

void TCustomFtpClient::InterpretReply(TFtpStep Step) {
  if (Step == stepSize) sizeResult_ = SizeReplyNumber(lastResponse_);
  if (Step == stepCwd || Step == stepMkd || Step == stepPwd || Step == stepCDup) dirResult_ = QuotedPath(lastResponse_);
}

void TCustomFtpClient::RequestDone(int Error) {
  // A reply, a failure and the close of the connection can all end the same command; only the
  // first one counts. ExecAsync and Open clear the flag for the next.
  if (requestDoneFlag_) return;
  requestDoneFlag_ = true;
  // Inside a high-level request every step's end goes to the sequencer, a
  // failing one too, so that QUIT still ends the session.
  if (sequencing_) {
    if (state_ != ftpAbort) SetState(ftpInternalReady);
    stepError_ = Error;
    NextStep();
    return;
  }
  SetState(ftpReady);
  // Frees the data connection for the next request, whatever way this one ended.
  if (data_ && data_->State() != wsClosed) data_->Close();
  // savedStatus_ is set only once QUIT was started. The reply from before it is put back, so the
  // caller sees the outcome of a transfer and not the 221 of the goodbye.
  if (highLevel_ && savedStatus_ >= 0) {
    lastResponse_ = savedResponse_;
    statusCode_ = savedStatus_;
  }
  highLevel_ = false;
  // What the request ended with, so that a wait reports the request's outcome
  // and not the last command's (a QUIT after a failing step succeeds).
  requestResult_ = Error;
  // Posted, not called: OnRequestDone runs after the present event has returned and finds the
  // client ready for a new request.
  PostMessage(window_, WM_FTP_REQUEST_DONE, 0, Error);
}

// Only records the failure; the caller still has to end the request, by RequestDone or by closing
// the connection. FailRequest does both.
void TCustomFtpClient::NoteFailure(int Code, const std::string& Response) {
  lastResponse_ = Response;
  requestResult_ = Code;
  failure_.Note(Response);
}

// Stops the wait and closes the data connection before RequestDone, since that may already start
// the next step.
void TCustomFtpClient::FailRequest(int Code, const std::string& Response, bool Show) {
  lastResponse_ = Response;
  statusCode_ = Code;
  failure_.Note(Response);
  session_->StopAwaiting();
  if (Show) DoDisplay("! " + Response);
  CloseData();
  requestResult_ = Code;
  RequestDone(Code);
}

void TCustomFtpClient::HighLevelAsync(TFtpRequest Rq, uint32_t Steps) {
  // The checks come before any field is touched, so a refused call leaves a request in progress as
  // it was.
  if ((Steps & Bit(stepOpen)) && Connected()) return DoError("FTP component already connected");
  CheckReady();
  savedResponse_ = lastResponse_;
  // Marks that QUIT has not been started; RequestDone tests for it.
  savedStatus_ = -1;
  requestType_ = Rq;
  requestResult_ = 0;
  sequencer_.Start(Steps);
  lastStep_ = stepNone;
  stepError_ = 0;
  highLevel_ = true;
  lastResponse_.clear();
  failure_.Clear();
  NextStep();
}

// Picks and starts the next step: called once by HighLevelAsync and then by RequestDone at the end
// of each step. It loops past steps that are skipped or can't start, and returns as soon as one is
// under way.
void TCustomFtpClient::NextStep() {
  if (state_ == ftpAbort) {
    sequencer_.Abort(426);
    failure_.Override("426 Operation aborted.");
  }
  sequencing_ = true;
  // A failure may come from the step's end or from an earlier reply; the step's own error goes
  // first.
  if (state_ != ftpAbort && (requestResult_ != 0 || stepError_ != 0))
    sequencer_.Fail(stepError_ != 0 ? stepError_ : requestResult_);
  if (requestResult_ == 0) InterpretReply(lastStep_);
  stepError_ = 0;
  // Taken before the loop changes lastStep_, because the rules below depend on the step that
  // really ran last.
  const TFtpStep previous = lastStep_;
  while (const auto step = static_cast<TFtpStep>(sequencer_.Take())) {
    // Only 331 asks for a password; after a 230 the user is already logged in and PASS is left
    // out.
    if (step == stepPass && previous == stepUser && statusCode_ != 331) continue;
    if (step == stepCwd && HostDirName.empty()) continue;
    // The session already ended: there is nobody to say goodbye to.
    if (step == stepQuit && !connected_) continue;
    // The restart offset holds only when REST came right before and was accepted with 350.
    // Otherwise the file is fetched from its beginning.
    if (step == stepGet && !(previous == stepRest && statusCode_ == 350)) resumeAt_ = 0;
    if (step == stepQuit) {
      savedResponse_ = lastResponse_;
      savedStatus_ = statusCode_;
    }
    lastStep_ = step;
    try {
      // Once a step is under way, its reply or a socket event leads back here through RequestDone.
      if (StartStep(step)) return;
    } catch (const Exception& E) {
      // A step that cannot start fails the request instead of leaving it
      // hanging; as after any failure, QUIT still ends the session.
      sequencer_.Fail(426);
      failure_.Note("426 " + E.Message());
    }
  }
  // With sequencing_ off, RequestDone takes its final branch; the flag is cleared because the last
  // step has already set it.
  sequencing_ = false;
  requestDoneFlag_ = false;
  RequestDone(sequencer_.Result());
}

// Starts one step; false when it finished at once without a command.
bool TCustomFtpClient::StartStep(TFtpStep Step) {
  switch (Step) {
    case stepOpen: Open(); break;
    case stepUser: User(); break;
    case stepPass: Pass(); break;
    case stepCwd: Cwd(); break;
    case stepCDup: CDup(); break;
    case stepTypeSet: TypeSet(); break;
    case stepPort: PortCmd(); break;
    case stepRest: Rest(); break;
    case stepGet: Get(); break;
    case stepPut: Put(); break;
    case stepAppend: Append(); break;
    case stepDir: Dir(); break;
    case stepLs: Ls(); break;
    case stepSyst: Syst(); break;
    case stepMkd: Mkd(); break;
    case stepRmd: Rmd(); break;
    case stepRenFrom: RenFrom(); break;
    case stepRenTo: RenTo(); break;
    case stepSize: Size(); break;
    case stepDele: Dele(); break;
    case stepPwd: Pwd(); break;
    case stepQuote: Quote(); break;
    case stepQuit: Quit(); break;
    default: return false;
  }
  return true;
}

void TCustomFtpClient::User() {
  if (UserName.empty()) return DoError("UserName emtpy");
  lastStep_ = stepUser;
  // The control connection goes to the proxy, which learns the real server from the part after the
  // @.
  const std::string user = connectionType_ == ftpProxy ? UserName + "@" + HostName : UserName;
  ExecAsync(ftpUserAsync, "USER " + user, {331, 230}, nullptr);
}

void TCustomFtpClient::Pass() {
  if (PassWord.empty()) return DoError("Password emtpy");
  lastStep_ = stepPass;
  ExecAsync(ftpPassAsync, "PASS " + PassWord, {230}, nullptr);
}

void TCustomFtpClient::Cwd() {
  if (HostDirName.empty()) return DoError("HostDirName emtpy");
  lastStep_ = stepCwd;
  ExecAsync(ftpCwdAsync, "CWD " + HostDirName, {200, 250, 257}, nullptr);
}

void TCustomFtpClient::Size() {
  // Cleared first, so a failed SIZE leaves 0 and not the size of the file asked about before.
  sizeResult_ = 0;
  lastStep_ = stepSize;
  ExecAsync(ftpSizeAsync, "SIZE " + HostFileName, {213}, nullptr);
}

void TCustomFtpClient::Mkd() {
  lastStep_ = stepMkd;
  ExecAsync(ftpMkdAsync, "MKD " + HostFileName, {257}, nullptr);
}

void TCustomFtpClient::Rmd() {
  lastStep_ = stepRmd;
  ExecAsync(ftpRmdAsync, "RMD " + HostFileName, {250, 257}, nullptr);
}

void TCustomFtpClient::RenFrom() {
  lastStep_ = stepRenFrom;
  ExecAsync(ftpRenFromAsync, "RNFR " + HostFileName, {350}, nullptr);
}

void TCustomFtpClient::RenTo() {
  lastStep_ = stepRenTo;
  // The new name comes from LocalFileName; the old one went out in RNFR from HostFileName.
  ExecAsync(ftpRenToAsync, "RNTO " + LocalFileName, {200, 250, 257}, nullptr);
}

void TCustomFtpClient::Quit() {
  CloseLocalStream();
  lastStep_ = stepQuit;
  ExecAsync(ftpQuitAsync, "QUIT", {221}, &TCustomFtpClient::QuitDone);
}

void TCustomFtpClient::QuitDone() {
  SetState(ftpInternalReady);  // the reply came: the close that follows is no failure
  control_->Close();  // the close completes the request
}

void TCustomFtpClient::Syst() {
  lastStep_ = stepSyst;
  ExecAsync(ftpSystAsync, "SYST", {215}, nullptr);
}

void TCustomFtpClient::Dele() {
  lastStep_ = stepDele;
  ExecAsync(ftpDeleAsync, "DELE " + HostFileName, {250, 257}, nullptr);
}

void TCustomFtpClient::Pwd() {
  lastStep_ = stepPwd;
  ExecAsync(ftpPwdAsync, "PWD", {250, 257}, nullptr);
}

void TCustomFtpClient::Quote() {
  lastStep_ = stepQuote;
  // LocalFileName is sent as the whole command line. Its replies can't be foreseen, so the list is
  // empty and any code below 500 passes.
  ExecAsync(ftpQuoteAsync, LocalFileName, {}, nullptr);
}

void TCustomFtpClient::TypeSet() {
  lastStep_ = stepTypeSet;
  ExecAsync(ftpTypeSetAsync, std::string("TYPE ") + type_, {200}, nullptr);
}

void TCustomFtpClient::TypeBinary() {
  // Goes first, because TypeSet sends the type as it stands.
  SetBinary(true);
  TypeSet();
}

void TCustomFtpClient::TypeAscii() {
  SetBinary(false);
  TypeSet();
}

void TCustomFtpClient::CDup() {
  lastStep_ = stepCDup;
  ExecAsync(ftpCDupAsync, "CDUP", {250}, nullptr);
}

// ---- high-level requests ----

void TCustomFtpClient::ConnectAsync() { HighLevelAsync(ftpConnectAsync, kLogin); }
// Requests without kLogin work on a session already open and leave it open. Those with it log in
// first and, except for ConnectAsync, end with QUIT.
void TCustomFtpClient::GetAsync() { HighLevelAsync(ftpGetAsync, Steps(stepPort, stepGet)); }
void TCustomFtpClient::ReceiveAsync() {
  HighLevelAsync(ftpReceiveAsync, kLogin | Steps(stepCwd, stepTypeSet, stepPort, stepGet, stepQuit));
}
void TCustomFtpClient::PutAsync() { HighLevelAsync(ftpPutAsync, Steps(stepPort, stepPut)); }
void TCustomFtpClient::TransmitAsync() {
  HighLevelAsync(ftpTransmitAsync, kLogin | Steps(stepCwd, stepTypeSet, stepPort, stepPut, stepQuit));
}
void TCustomFtpClient::AppendAsync() { HighLevelAsync(ftpAppendAsync, Steps(stepPort, stepAppend)); }
void TCustomFtpClient::TransmitAppendAsync() {
  HighLevelAsync(ftpTransmitAsync, kLogin | Steps(stepCwd, stepTypeSet, stepPort, stepAppend, stepQuit));
}
void TCustomFtpClient::DirAsync() { HighLevelAsync(ftpDirAsync, Steps(stepPort, stepDir)); }
void TCustomFtpClient::LsAsync() { HighLevelAsync(ftpLsAsync, Steps(stepPort, stepLs)); }
void TCustomFtpClient::DirectoryAsync() {
  HighLevelAsync(ftpDirectoryAsync, kLogin | Steps(stepCwd, stepPort, stepDir, stepQuit));
}
void TCustomFtpClient::ListAsync() { HighLevelAsync(ftpListAsync, kLogin | Steps(stepCwd, stepPort, stepLs, stepQuit)); }
void TCustomFtpClient::SystemAsync() { HighLevelAsync(ftpSystemAsync, kLogin | Steps(stepSyst, stepQuit)); }
void TCustomFtpClient::SizeAsync() { HighLevelAsync(ftpSizeAsync, kLogin | Steps(stepCwd, stepSize, stepQuit)); }
void TCustomFtpClient::MkdirAsync() { HighLevelAsync(ftpMkdirAsync, kLogin | Steps(stepCwd, stepMkd, stepQuit)); }
void TCustomFtpClient::RmdirAsync() { HighLevelAsync(ftpRmdirAsync, kLogin | Steps(stepCwd, stepRmd, stepQuit)); }
void TCustomFtpClient::DeleteAsync() { HighLevelAsync(ftpDeleteAsync, kLogin | Steps(stepCwd, stepDele, stepQuit)); }
void TCustomFtpClient::RenAsync() { HighLevelAsync(ftpRenAsync, Steps(stepRenFrom, stepRenTo)); }
void TCustomFtpClient::RenameAsync() {
  HighLevelAsync(ftpRenameAsync, kLogin | Steps(stepCwd, stepRenFrom, stepRenTo, stepQuit));
}
void TCustomFtpClient::DoQuoteAsync() { HighLevelAsync(ftpDoQuoteAsync, kLogin | Steps(stepCwd, stepQuote, stepQuit)); }
void TCustomFtpClient::RestGetAsync() { HighLevelAsync(ftpRestGetAsync, Steps(stepPort, stepRest, stepGet)); }
void TCustomFtpClient::RestartGetAsync() {
  HighLevelAsync(ftpRestartGetAsync, kLogin | Steps(stepCwd, stepTypeSet, stepPort, stepRest, stepGet, stepQuit));
}
void TCustomFtpClient::RestPutAsync() { HighLevelAsync(ftpRestPutAsync, Steps(stepPort, stepRest, stepPut)); }
void TCustomFtpClient::RestartPutAsync() {
  HighLevelAsync(ftpRestartPutAsync, kLogin | Steps(stepCwd, stepTypeSet, stepPort, stepRest, stepPut, stepQuit));
}

// ---- the control connection ----

void TCustomFtpClient::Open() {
  CheckReady();
  if (Connected()) return DoError("FTP component already connected");
  if (!highLevel_) requestType_ = ftpOpenAsync;
  lastStep_ = stepOpen;
  requestDoneFlag_ = false;
  session_->Reset();
  requestResult_ = 0;
  resolvedAddr_.clear();
  // Set before the lookup starts, because ControlLookupDone ignores answers in any other state.
  SetState(ftpDnsLookup);
  // With a proxy its own name is looked up; HostName then only travels in the USER command.
  control_->DnsLookup(connectionType_ == ftpProxy ? ProxyServer : HostName);
}

void TCustomFtpClient::ControlLookupDone(uint16_t Error) {
  // An answer that arrives after an abort is dropped.
  if (state_ != ftpDnsLookup) return;
  if (Error != 0) {
    statusCode_ = 500;
    NoteFailure(500, ErrorReply(Error));
    return RequestDone(Error);
  }
  resolvedAddr_ = control_->DnsResult();
  try {
    control_->SetAddr(resolvedAddr_);
    control_->SetProto("tcp");
    control_->SetPort(Port);
    // Set before connecting, so that the server's first reply is taken as the banner.
    SetState(ftpWaitingBanner);
    control_->Connect();
  } catch (const Exception& E) {
    statusCode_ = 500;
    NoteFailure(500, "500 " + FtpExceptionClassName(E) + ": " + E.Message());
    RequestDone(statusCode_);
  }
}

void TCustomFtpClient::ControlConnected(uint16_t Error) {
  if (Error == 0) {
    // True as soon as the socket is connected, although the request goes on until the banner has
    // been accepted.
    connected_ = true;
    AwaitControlLines();  // the banner
    return;
  }
  statusCode_ = 500;
  NoteFailure(500, ErrorReply(Error));
  // No connection means no step can follow, not even QUIT, so the whole high-level request ends
  // here.
  sequencing_ = false;
  RequestDone(Error);
  // The close may come back through ControlClosed, which sets ftpInternalReady; hence the state is
  // set to ready once more below.
  control_->Close();
  SetState(ftpReady);
}

void TCustomFtpClient::ControlLine(const std::string& Line) {
  lastResponse_ = Line;
  // The handler may free the client, so the flag is held in a local copy and tested before a
  // member is used again.
  const auto alive = alive_;
  if (OnResponse) OnResponse(this);
  if (*alive) DoDisplay("< " + Line);
}

void TCustomFtpClient::ControlReply() {
  if (state_ == ftpWaitingBanner) return HandleBanner();
  // A reply that nobody waits for has been displayed by now and is otherwise ignored.
  if (state_ != ftpWaitingResponse) return;
  if (!next_) DoError("Program error: FNext is nil");
  (this->*next_)();
}

void TCustomFtpClient::ControlFault(TSessionFault Fault) {
  // A reply past its bounds: the request fails instead of waiting for its end.
  NoteFailure(500, "500 " + SessionFaultText(Fault));
  // ControlClosed completes the request with the 500 just noted, since it keeps a result that is
  // not 0.
  control_->Close();
}

void TCustomFtpClient::HandleBanner() {
  statusCode_ = ReplyCode(lastResponse_);
  // "Service ready in nnn minutes": the 220 follows.
  if (statusCode_ == 120) return AwaitControlLines();
  if (statusCode_ != 220) {
    NoteFailure(statusCode_, lastResponse_);
    control_->Close();  // the close completes the request
    return;
  }
  SetState(ftpConnected);
  // Runs before RequestDone, so the handler is called before the next step sends USER.
  if (OnSessionConnected) OnSessionConnected(this, 0);
  RequestDone(0);
}

void TCustomFtpClient::ControlClosed(uint16_t Error) {
  // Kept because the changes of state below would hide whether a reply was still due.
  const TFtpState before = state_;
  session_->Reset();  // nothing after the close is read as a reply
  if (connected_) {
    connected_ = false;
    if (state_ != ftpAbort) SetState(ftpNotConnected);
    if (OnSessionClosed) OnSessionClosed(this, Error);
  }
  if (state_ != ftpAbort) SetState(ftpInternalReady);
  if (requestType_ == ftpRqAbort) return;
  // The server went away while a reply was due: that is a failure, never a success.
  if (requestResult_ == 0 && (before == ftpWaitingBanner || before == ftpWaitingResponse)) {
    // After QUIT's reply the state is ftpInternalReady, so the close that follows does not get
    // here and counts as success.
    requestResult_ = 426;
    failure_.Note("426 Connection closed by the server" + (Error != 0 ? ": " + ErrorText(Error) : ""));
  }
  // When an idle session is dropped, the flag of the last request makes this return at once; the
  // state stays ftpInternalReady, which CheckReady accepts.
  RequestDone(requestResult_);
}

void TCustomFtpClient::Abort() {
  const TFtpState old = state_;
  // Set before the sockets are closed: the close can run ControlClosed and NextStep, which see
  // this state and give up the remaining steps with 426.
  SetState(ftpAbort);
  session_->StopAwaiting();
  CloseLocalStream();
  if (old == ftpDnsLookup) control_->CancelDnsLookup();
  if (control_->State() != wsClosed) control_->Close();
  if (data_->State() != wsClosed) data_->Close();
  connected_ = false;
  SetState(ftpReady);
}

// ---- TFtpClient ----

bool TFtpClient::DoProgress() {
  const bool go = TCustomFtpClient::DoProgress();
  // Each progress call allows a full Timeout again, so a long transfer fails only when it stalls.
  // Timeout is in seconds and ticks are milliseconds: 30 gives 30000.
  deadline_ = GetTickCount() + static_cast<uint32_t>(Timeout) * 1000;
  return go;
}

// Turns an asynchronous request into a blocking call; a refusal to start, such as a client that
// isn't ready, comes back as false and not as an exception.
bool TFtpClient::RunSync(void (TCustomFtpClient::*Request)()) {
  try {
    (this->*Request)();
    return WaitUntilReady();
  } catch (const Exception&) {
    return false;
  }
}

bool TFtpClient::WaitUntilReady() {
  deadline_ = GetTickCount() + static_cast<uint32_t>(Timeout) * 1000;
  const auto alive = alive_;
  // The wait's deadline ends the request; the reply's own time does not run beside it.
  waiting_ = true;
  session_->SetReplyTimeout(0);
  session_->Restart();
  bool ended = false;
  for (;;) {
    // Tested before the first wait, since the request may already have ended while it was being
    // started.
    if (state_ == ftpReady) {
      ended = true;
      break;
    }
    if (Application && Application->Terminated()) break;
    // The signed difference holds when the tick count wraps: a deadline of 5 seen at 0xFFFFFFF0
    // leaves 21 milliseconds. A Timeout of 0 waits without limit.
    const int32_t left = static_cast<int32_t>(deadline_ - GetTickCount());
    if (Timeout > 0 && left <= 0) break;
    // Progress moves the deadline on; the wait ends at the present one at the latest.
    WaitForNextMessage(Timeout > 0 ? static_cast<uint32_t>(left) : UINT32_MAX);
    // Messages handled during the wait may have freed the client, and then no member can be used.
    if (!*alive) return false;
  }
  waiting_ = false;
  if (ended) return requestResult_ == 0;
  // Reached on a timeout and when the application ends. The text is replaced after the abort,
  // which may have noted its own "Operation aborted".
  Abort();
  failure_.Override("426 Timeout");
  statusCode_ = 426;
  return false;
}
