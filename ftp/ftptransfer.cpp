// The FTP client's data connection: PORT/PASV, receiving (RETR, LIST, NLST)
// and sending (STOR, APPE) in blocks, resume offsets, progress and the
// statistics line.

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "ftp/ftpclient.h"
#include "ftp/ftpreplies.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/messageloop.h"

namespace {

constexpr int kSendBlock = 1514;
// Blocks read from the file at once (about 64 KB).
constexpr int kBlocksPerRun = 43;
constexpr int kReceiveBlock = 2048;
// Blocks taken from the data socket in one read (64 KB).
constexpr int kReceiveBlocksPerRun = 32;

}  // namespace

int64_t LocalFileSize(const std::string& FileName) {
  struct stat st {};
  if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

void TCustomFtpClient::CloseLocalStream() {
  localStream_.reset();
}

void TCustomFtpClient::CloseData() {
  if (data_ && data_->State() != wsClosed) data_->Close();
}

// ---- the Port step ----

void TCustomFtpClient::PortCmd() {
  data_->OnSessionClosed = nullptr;
  data_->OnDataAvailable = nullptr;
  data_->OnSessionConnected = nullptr;
  data_->OnDataSent = nullptr;
  data_->SetProto("tcp");
  data_->SetAddr("0.0.0.0");
  data_->SetPort("0");
  std::string cmd = "PASV";
  // Some servers (pyftpdlib) connect as soon as PORT is answered, before the
  // transfer command: that connection is taken once the transfer starts.
  earlyAccept_ = false;
  data_->OnSessionAvailable = [this](TObject*, uint16_t) { earlyAccept_ = true; };
  if (!passive_) {
    sockaddr_in listening{}, local{};
    int len = sizeof local;
    control_->GetSockName(local, len);
    const uint32_t addr = ntohl(local.sin_addr.s_addr);
    // Listening where the control connection is, not on every address: the
    // server is to connect to it and nobody else (TakeAcceptedData).
    data_->SetAddr(Format("%d.%d.%d.%d", addr >> 24, (addr >> 16) & 255, (addr >> 8) & 255, addr & 255));
    data_->SetLingerOnOff(wsLingerOn);
    data_->SetLingerTimeout(10);
    data_->Listen();
    len = sizeof listening;
    data_->GetSockName(listening, len);
    const int port = ntohs(listening.sin_port);
    if (control_->GetPeerAddr() == "127.0.0.1")
      cmd = Format("PORT 127,0,0,1,%d,%d", port >> 8, port & 255);
    else
      cmd = Format("PORT %d,%d,%d,%d,%d,%d", addr >> 24, (addr >> 16) & 255, (addr >> 8) & 255, addr & 255, port >> 8,
                   port & 255);
  }
  byteCount_ = 0;
  lastStep_ = stepPort;
  ExecAsync(ftpPortAsync, cmd, {200, 227}, nullptr);
}

// The data connection goes to the control connection's peer, whatever
// address the 227 reply names; false when the reply gives no port.
bool TCustomFtpClient::SetDataAddress() {
  int port = 0;
  if (!PassivePort(pasvResponse_, port)) return false;
  data_->SetPort(IntToStr(port));
  data_->SetAddr(control_->Addr());
  data_->SetLingerOnOff(wsLingerOff);
  data_->SetLingerTimeout(0);
  return true;
}

void TCustomFtpClient::DataConnectFailed(uint16_t Error) {
  CloseLocalStream();
  FailRequest(550, "Unable to establish data connection, error #" + IntToStr(Error), false);
}

bool TCustomFtpClient::ConnectData(TSessionConnected Connected, int FailCode) {
  data_->OnSessionConnected = std::move(Connected);
  if (!SetDataAddress()) {
    DataConnectFailed(ws::WSAEADDRNOTAVAIL);
    return false;
  }
  try {
    data_->Connect();
  } catch (const Exception& E) {
    CloseLocalStream();
    FailRequest(FailCode, IntToStr(FailCode) + " " + FtpExceptionClassName(E) + ": " + E.Message(), false);
    return false;
  }
  return true;
}

ws::SOCKET TCustomFtpClient::TakeAcceptedData() {
  earlyAccept_ = false;
  const ws::SOCKET accepted = data_->Accept();
  if (accepted == ws::INVALID_SOCKET) return accepted;
  // The data come from the server's address or from nobody: another
  // process's connection is closed and the wait goes on.
  sockaddr_in server{}, peer{};
  int len = sizeof peer;
  if (control_->GetPeerName(server, sizeof server) != 0 ||
      NetSocket::WSocket_getpeername(accepted, reinterpret_cast<sockaddr*>(&peer), &len) != 0 ||
      peer.sin_addr.s_addr != server.sin_addr.s_addr) {
    DoDisplay("! Data connection from another address refused");
    NetSocket::WSocket_closesocket(accepted);
    return ws::INVALID_SOCKET;
  }
  data_->Close();
  return accepted;
}

void TCustomFtpClient::SetDataEvents(TSessionClosed Closed, TDataAvailable Available, TDataSent Sent) {
  data_->OnSessionClosed = std::move(Closed);
  data_->OnDataAvailable = std::move(Available);
  data_->OnDataSent = std::move(Sent);
}

// ---- the replies around a transfer ----

void TCustomFtpClient::TakeTransferReply() {
  statusCode_ = ReplyCode(lastResponse_);
}

void TCustomFtpClient::TransferRefused() {
  failure_.Note(lastResponse_);
  next_ = nullptr;
  CloseData();
  CloseLocalStream();
  resumeAt_ = 0;
  requestResult_ = statusCode_;
  RequestDone(statusCode_);
}

void TCustomFtpClient::FinalTransferReply(std::initializer_list<int> DoneCodes, const bool& Closed, const char* Failure) {
  TakeTransferReply();
  if (std::find(DoneCodes.begin(), DoneCodes.end(), statusCode_) != DoneCodes.end()) {
    serverDone_ = true;
    return TransferComplete(Closed);
  }
  failure_.Note(lastResponse_);
  CloseLocalStream();
  CloseData();
  DoDisplay(Failure);
  requestResult_ = statusCode_;
  RequestDone(statusCode_);
}

// ---- progress ----

bool TCustomFtpClient::DoProgress() {
  // The transfer moving on is the final reply's work: its time starts again.
  session_->Restart();
  bool abort = false;
  const int64_t count = byteCount_ + resumeAt_;
  if (OnProgress) OnProgress(this, static_cast<int>(std::min<int64_t>(count, INT32_MAX)), abort);
  if (abort) {
    abortRequested_ = true;
    DoDisplay("! Abort requested");
    CloseData();
  }
  return !abort;
}

void TCustomFtpClient::TransferStats() {
  stopTicks_ = GetTickCount();
  const uint32_t elapsed = stopTicks_ - startTicks_;
  std::string text = IntToStr(byteCount_) + " bytes received/sent in " + IntToStr(elapsed / 1000) + " seconds";
  if (elapsed != 0) {
    const int64_t rate = byteCount_ < 32768 ? byteCount_ * 1000 / elapsed : byteCount_ / elapsed * 1000;
    text += " (" + IntToStr(rate) + " Bytes/sec)";
  }
  DoDisplay("! " + text);
}

void TCustomFtpClient::TransferComplete(bool Closed) {
  if (!serverDone_ || !Closed) return;
  TransferStats();
  resumeAt_ = 0;
  // The server may well confirm the part it got: a transfer the program
  // stopped is still no success.
  if (abortRequested_ && dataError_ == 0) {
    dataError_ = 426;
    failure_.Override("426 Operation aborted.");
  }
  requestResult_ = dataError_;
  RequestDone(dataError_);
}

// ---- receiving ----

void TCustomFtpClient::Get() { StartReceive(ftpGetAsync); }
void TCustomFtpClient::Dir() { StartReceive(ftpDirAsync); }
void TCustomFtpClient::Ls() { StartReceive(ftpLsAsync); }

void TCustomFtpClient::StartReceive(TFtpRequest Rq) {
  if (!connected_) return DoError(dataCommand_ + ": not connected");
  if (LocalFileName.empty() && !DisplayFileFlag) return DoError("LocalFileName empty");
  const std::string command = Rq == ftpDirAsync ? "LIST" : Rq == ftpLsAsync ? "NLST" : "RETR";
  const std::string commandLine = HostFileName.empty() ? command : command + " " + HostFileName;
  CheckCommandLine(commandLine);
  if (!highLevel_) requestType_ = Rq;
  lastStep_ = Rq == ftpDirAsync ? stepDir : Rq == ftpLsAsync ? stepLs : stepGet;
  dataCommand_ = command;
  serverDone_ = receiveClosed_ = requestDoneFlag_ = abortRequested_ = false;
  byteCount_ = 0;
  dataError_ = 0;
  data_->OnSessionAvailable = [this](TObject*, uint16_t) { ReceiveAccepted(); };
  if (!DisplayFileFlag) {
    CloseLocalStream();
    try {
      if (resumeAt_ > 0) {
        localStream_ = std::make_unique<TFileStream>(LocalFileName, fmOpenWrite | shareMode_);
        localStream_->Seek(resumeAt_, TSeekOrigin::soBeginning);
      } else {
        localStream_ = std::make_unique<TFileStream>(LocalFileName, fmCreate);
      }
    } catch (const Exception&) {
      localStream_.reset();
      return FailRequest(550, "Unable to open local file " + LocalFileName, false);
    }
  }
  if (earlyAccept_) ReceiveAccepted();
  if (passive_ && !ConnectData([this](TObject*, uint16_t e) { ReceiveConnected(e); }, 550)) return;
  AwaitReply(&TCustomFtpClient::ReceiveReply);
  SendCommand(commandLine);
}

void TCustomFtpClient::SetReceiveEvents() {
  SetDataEvents([this](TObject*, uint16_t e) { ReceiveClosed(e); }, [this](TObject*, uint16_t) { ReceiveData(); }, nullptr);
}

void TCustomFtpClient::ReceiveAccepted() {
  const ws::SOCKET accepted = TakeAcceptedData();
  if (accepted == ws::INVALID_SOCKET) return;
  SetReceiveEvents();
  data_->Dup(accepted);
  startTicks_ = GetTickCount();
}

void TCustomFtpClient::ReceiveConnected(uint16_t Error) {
  SetReceiveEvents();
  startTicks_ = GetTickCount();
  if (Error != 0) DataConnectFailed(Error);
}

void TCustomFtpClient::ReceiveData() {
  if (!DoProgress()) return;
  // A run of blocks in one read, written at once, so that large transfers
  // take few calls; the block stays the step of progress and of cutting a
  // listing into lines.
  char run[kReceiveBlocksPerRun * kReceiveBlock];
  const int n = data_->Receive(run, sizeof run);
  if (n > 0) {
    if (localStream_ && localStream_->Write(run, n) != n) {
      byteCount_ += n;
      DoDisplay("! Error writing local file");
      data_->Shutdown(SHUT_RDWR);
      return;
    }
    for (int at = 0; at < n; at += kReceiveBlock) {
      if (at > 0 && !DoProgress()) return;
      const int length = std::min(kReceiveBlock, n - at);
      byteCount_ += length;
      if (DisplayFileFlag)
        ListingLines(run + at, static_cast<size_t>(length), [this](std::string Line) { DoDisplayFile(Line); });
    }
  } else if (n < 0 && data_->State() == wsConnected && data_->LastError() != ws::WSAEWOULDBLOCK) {
    DoDisplay("! Data: Receive error " + IntToStr(data_->LastError()));
    data_->Shutdown(SHUT_RDWR);
  }
}

void TCustomFtpClient::ReceiveReply() {
  TakeTransferReply();
  if (statusCode_ != 150 && statusCode_ != 125) return TransferRefused();
  AwaitReply(&TCustomFtpClient::FinalReceiveReply);
}

void TCustomFtpClient::FinalReceiveReply() {
  FinalTransferReply({125, 226, 250}, receiveClosed_, "! RETR/LIST/NLST Failed");
}

void TCustomFtpClient::ReceiveClosed(uint16_t Error) {
  CloseLocalStream();
  receiveClosed_ = true;
  dataError_ = Error;
  // The last read may have ended the data: progress ends at the total.
  bool abort = false;
  if (OnProgress) OnProgress(this, static_cast<int>(std::min<int64_t>(byteCount_ + resumeAt_, INT32_MAX)), abort);
  TransferComplete(receiveClosed_);
}

// ---- sending ----

void TCustomFtpClient::Put() {
  append_ = false;
  if (!highLevel_) requestType_ = ftpPutAsync;
  lastStep_ = stepPut;
  StartSend();
}

void TCustomFtpClient::Append() {
  append_ = true;
  if (!highLevel_) requestType_ = ftpAppendAsync;
  lastStep_ = stepAppend;
  StartSend();
}

void TCustomFtpClient::StartSend() {
  if (!connected_) return DoError("STOR/APPE: not connected");
  if (LocalFileName.empty()) return DoError("LocalFileName empty");
  CheckCommandLine(StoreCommand());
  serverDone_ = sendClosed_ = requestDoneFlag_ = putSessionOpened_ = storAnswerReceived_ = abortRequested_ = false;
  startTicks_ = 0;
  byteCount_ = 0;
  dataError_ = 0;
  bool cancel = false;
  DoReadyToTransmit(cancel);
  if (cancel) return FailRequest(426, "426 Transmit cancelled by application", true);
  data_->OnSessionAvailable = [this](TObject*, uint16_t) { SendAccepted(); };
  CloseLocalStream();
  try {
    localStream_ = std::make_unique<TFileStream>(LocalFileName, fmOpenRead | shareMode_);
    eof_ = false;
    if (resumeAt_ > 0) localStream_->Seek(resumeAt_, TSeekOrigin::soBeginning);
  } catch (const Exception&) {
    localStream_.reset();
    return FailRequest(426, "426 Unable to open local file " + LocalFileName, true);
  }
  if (earlyAccept_) SendAccepted();
  if (passive_) {
    ConnectData([this](TObject*, uint16_t e) { SendConnected(e); }, 426);
    return;  // the command goes once the data connection is made
  }
  AwaitReply(&TCustomFtpClient::SendReply);
  SendCommand(StoreCommand());
}

std::string TCustomFtpClient::StoreCommand() const { return (append_ ? "APPE " : "STOR ") + HostFileName; }

void TCustomFtpClient::SendConnected(uint16_t Error) {
  SetDataEvents([this](TObject*, uint16_t e) { SendClosed(e); }, nullptr, nullptr);
  putSessionOpened_ = true;
  startTicks_ = GetTickCount();
  if (Error != 0) return DataConnectFailed(Error);
  AwaitReply(&TCustomFtpClient::SendReply);
  SendCommand(StoreCommand());
}

void TCustomFtpClient::SendAccepted() {
  const ws::SOCKET accepted = TakeAcceptedData();
  if (accepted == ws::INVALID_SOCKET) return;
  SetDataEvents([this](TObject*, uint16_t e) { SendClosed(e); },
                [this](TObject*, uint16_t) {
                  char drop[kReceiveBlock];
                  data_->Receive(drop, sizeof drop);
                },
                [this](TObject*, uint16_t e) { SendNextBlock(e); });
  data_->Dup(accepted);
  int size = 0, len = sizeof size;
  if (NetSocket::WSocket_getsockopt(data_->HSocket(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&size), &len) != 0)
    DoError("winsock.getsockopt(SO_SNDBUF) failed");
  data_->SetLingerOnOff(wsLingerOff);
  data_->SetLingerTimeout(10);
  data_->SetLingerOption();
  putSessionOpened_ = true;
  if (storAnswerReceived_ && startTicks_ == 0) PostMessage(window_, WM_FTP_SENDDATA, 0, 0);
}

void TCustomFtpClient::SendReply() {
  TakeTransferReply();
  if (statusCode_ != 150 && statusCode_ != 125) return TransferRefused();
  storAnswerReceived_ = true;
  AwaitReply(&TCustomFtpClient::FinalSendReply);
  if (passive_) {
    data_->OnDataSent = [this](TObject*, uint16_t e) { SendNextBlock(e); };
    SendNextBlock(0);
  } else if (putSessionOpened_ && startTicks_ == 0) {
    PostMessage(window_, WM_FTP_SENDDATA, 0, 0);
  }
}

void TCustomFtpClient::SendNextBlock(uint16_t Error) {
  // The progress handler may abort, which closes the stream.
  if (!localStream_ || !DoProgress() || !localStream_) return;
  if (Error != 0) {
    DoDisplay("! Error #" + IntToStr(Error) + " sending data");
    return CloseData();
  }
  if (eof_ || !storAnswerReceived_ || !putSessionOpened_) return;
  // As fast as the socket takes them: runs of blocks read at once go to the
  // socket until one has to wait in its send queue for the next write
  // notice, so that the server reads large runs instead of a block per
  // notice. The block stays the step of progress.
  for (;;) {
    char run[kBlocksPerRun * kSendBlock];
    int64_t n = 0;
    try {
      n = localStream_->Read(run, sizeof run);
    } catch (const Exception&) {
      DoDisplay("! Error reading file");
      return CloseData();
    }
    if (n <= 0) {
      eof_ = true;
      return CloseData();
    }
    for (int64_t at = 0; at < n; at += kSendBlock) {
      if (at > 0 && (!DoProgress() || !localStream_)) return;
      byteCount_ += std::min<int64_t>(kSendBlock, n - at);
    }
    data_->Send(run, static_cast<int>(n));
    if (data_->State() != wsConnected || !data_->AllSent()) return;
    if (!DoProgress() || !localStream_) return;
  }
}

void TCustomFtpClient::FinalSendReply() { FinalTransferReply({226, 250}, sendClosed_, "! STOR Failed"); }

void TCustomFtpClient::SendClosed(uint16_t Error) {
  CloseLocalStream();
  sendClosed_ = true;
  dataError_ = Error;
  TransferComplete(sendClosed_);
}

// ---- resume ----

void TCustomFtpClient::Rest() {
  lastStep_ = stepRest;
  if (requestType_ != ftpRestPutAsync && requestType_ != ftpRestartPutAsync && !(Options & ftpNoAutoResumeAt))
    resumeAt_ = LocalFileSize(LocalFileName);
  if (resumeAt_ <= 0) {
    requestDoneFlag_ = false;
    next_ = &TCustomFtpClient::HandleReply;
    done_ = nullptr;
    return RequestDone(0);
  }
  ExecAsync(ftpRestAsync, "REST " + IntToStr(resumeAt_), {}, nullptr);
}
