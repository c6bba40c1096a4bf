#pragma once
// The asynchronous FTP client. A request starts, runs on window messages and
// ends with OnRequestDone, which is always posted, never fired inside the
// starting call. High-level requests run a fixed set of steps (connect, log
// in, change folder, type, data connection, transfer, quit) and stop at the
// first failure, QUIT still ending the session.
//
// Local files are opened without share modes: Linux has none, the stored
// ShareMode value is kept only for callers that read it back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/gui/window/winapi.h"
#include "platform/net/linesession.h"
#include "platform/net/netsocket.h"
#include "platform/net/protocolsteps.h"

class FtpException : public Exception {
public:
  using Exception::Exception;
};

enum TFtpState : uint8_t {
  ftpNotConnected = 0, ftpReady = 1, ftpInternalReady = 2, ftpDnsLookup = 3, ftpConnected = 4,
  ftpAbort = 5, ftpWaitingBanner = 7, ftpWaitingResponse = 8,
};

enum TFtpRequest : uint8_t {
  ftpNone, ftpOpenAsync, ftpUserAsync, ftpPassAsync, ftpCwdAsync, ftpConnectAsync, ftpReceiveAsync, ftpDirAsync,
  ftpLsAsync, ftpPortAsync, ftpGetAsync, ftpDirectoryAsync, ftpListAsync, ftpSystemAsync, ftpSystAsync, ftpQuitAsync,
  ftpSizeAsync, ftpPutAsync, ftpAppendAsync, ftpFileSizeAsync, ftpRqAbort, ftpMkdAsync, ftpRmdAsync, ftpRenameAsync,
  ftpDeleAsync, ftpRenAsync, ftpRenToAsync, ftpRenFromAsync, ftpDeleteAsync, ftpMkdirAsync, ftpRmdirAsync, ftpPwdAsync,
  ftpQuoteAsync, ftpCDupAsync, ftpDoQuoteAsync, ftpTransmitAsync, ftpTypeSetAsync, ftpRestAsync, ftpRestGetAsync,
  ftpRestartGetAsync, ftpRestPutAsync, ftpRestartPutAsync,
};
// The request's name as the upload dialog prints it; "" outside the table.
std::string FtpRequestName(int Request);

// Bit numbers of the step set; also the command in flight.
enum TFtpStep : uint8_t {
  stepNone = 0, stepOpen = 1, stepUser, stepPass, stepCwd, stepSize, stepMkd, stepRmd, stepRenFrom, stepRenTo, stepGet,
  stepDir, stepQuit, stepSyst, stepDele, stepPwd, stepQuote, stepPut, stepTypeSet, stepRest, stepCDup, stepLs,
  stepAppend, stepPort,
};

enum TFtpOption : uint8_t { ftpAcceptLF = 1, ftpNoAutoResumeAt = 2 };
using TFtpOptions = uint8_t;  // a set of TFtpOption
enum TFtpConnectionType : uint8_t { ftpDirect, ftpProxy, ftpSocks4, ftpSocks4A, ftpSocks5 };
enum TFtpShareMode : uint8_t { ftpShareCompat, ftpShareExclusive, ftpShareDenyWrite, ftpShareDenyRead, ftpShareDenyNone };

using TFtpDisplay = std::function<void(TObject* Sender, std::string& Msg)>;
using TFtpCommand = std::function<void(TObject* Sender, std::string& Cmd)>;
using TFtpRequestDone = std::function<void(TObject* Sender, TFtpRequest RqType, uint16_t Error)>;
using TFtpProgress = std::function<void(TObject* Sender, int Count, bool& Abort)>;
using TFtpReadyToTransmit = std::function<void(TObject* Sender, bool& Cancel)>;

// The client's own window messages.
enum : UINT { WM_FTP_REQUEST_DONE = 1025, WM_FTP_SENDDATA = 1026 };

class TCustomFtpClient : public TComponent {
public:
  explicit TCustomFtpClient(TComponent* AOwner);
  ~TCustomFtpClient() override;

  virtual void SendCommand(std::string Cmd);
  virtual void DoDisplay(std::string Msg);
  virtual void DoReadyToTransmit(bool& Cancel);
  virtual void DoDisplayFile(std::string Msg);
  virtual void DoError(const std::string& Msg);
  // Fires OnProgress; false when the handler asked to abort.
  virtual bool DoProgress();
  virtual void PortCmd();
  virtual void TransferStats();
  virtual void WndProc(TMessage& Msg);
  virtual void HandleBgException(const Exception& E);

  // Requests. Refusals raise FtpException.
  void Open();
  void User();
  void Pass();
  void ConnectAsync();
  void Quit();
  void Abort();
  void GetAsync();
  void Get();
  void ReceiveAsync();
  void PutAsync();
  void Put();
  void TransmitAsync();
  void AppendAsync();
  void Append();
  void TransmitAppendAsync();
  void Dir();
  void DirAsync();
  void Ls();
  void LsAsync();
  void TypeSet();
  void TypeBinary();
  void TypeAscii();
  void Pwd();
  void Cwd();
  void CDup();
  void DirectoryAsync();
  void ListAsync();
  void Syst();
  void SystemAsync();
  void Size();
  void SizeAsync();
  void Mkd();
  void MkdirAsync();
  void Rmd();
  void RmdirAsync();
  void Dele();
  void DeleteAsync();
  void RenFrom();
  void RenTo();
  void RenAsync();
  void RenameAsync();
  void Quote();
  void DoQuoteAsync();
  void Rest();
  void RestGetAsync();
  void RestartGetAsync();
  void RestPutAsync();
  void RestartPutAsync();

  // Properties.
  std::string HostName, Port = "ftp", UserName, PassWord, LocalFileName, HostFileName, HostDirName, ProxyServer;
  bool DisplayFileFlag = false;
  TFtpOptions Options = ftpAcceptLF;
  bool Binary() const { return type_ == 'I'; }
  void SetBinary(bool Value) { type_ = Value ? 'I' : 'A'; }
  TFtpShareMode ShareMode() const;
  void SetShareMode(TFtpShareMode Value);
  TFtpConnectionType ConnectionType() const { return connectionType_; }
  void SetConnectionType(TFtpConnectionType Value);
  bool Passive() const { return passive_; }
  const std::string& ErrorMessage() const { return failure_.Text(); }
  const std::string& LastResponse() const { return lastResponse_; }
  int StatusCode() const { return statusCode_; }
  int RequestResult() const { return requestResult_; }
  int SizeResult() const { return sizeResult_; }
  const std::string& DirResult() const { return dirResult_; }
  // Bytes of the current or last transfer, clamped to 32 bits for reporting.
  int ByteCount() const;
  TFtpState State() const { return state_; }
  // Where the next transfer starts in the local file (REST); RestPutAsync uses
  // it as set, the other resuming requests take the local file's size.
  int64_t ResumeAt() const { return resumeAt_; }
  void SetResumeAt(int64_t Value) { resumeAt_ = Value; }
  bool Connected() const { return control_ && control_->State() != wsClosed; }
  NetSocket::TNetSocket& ControlSocket() { return *control_; }
  NetSocket::TNetSocket& DataSocket() { return *data_; }
  void SetSocksServer(const std::string& Value);
  void SetSocksPort(const std::string& Value);
  void SetSocksUserCode(const std::string& Value);
  void SetSocksPassword(const std::string& Value);
  const std::string& SocksServer() const { return control_->SocksServer(); }
  const std::string& SocksPort() const { return control_->SocksPort(); }

  TFtpDisplay OnDisplay, OnDisplayFile;
  TFtpCommand OnCommand;
  TNotifyEvent OnResponse, OnStateChange;
  TSessionConnected OnSessionConnected;
  TSessionClosed OnSessionClosed;
  TFtpRequestDone OnRequestDone;
  TFtpProgress OnProgress;
  TFtpReadyToTransmit OnReadyToTransmit;
  TBgExceptionEvent OnBgException;

protected:
  using THandler = void (TCustomFtpClient::*)();

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetState(TFtpState Value);
  void CheckReady();
  // Refuses a command whose argument holds CR, LF or NUL, before anything is sent.
  void CheckCommandLine(const std::string& Cmd);
  void ExecAsync(TFtpRequest Rq, const std::string& Cmd, std::initializer_list<int> OkCodes, THandler Done);
  // A reply is due: Next handles it when it has come whole.
  void AwaitReply(THandler Next);
  // The control connection's next reply is awaited, for ReplyTimeout at most.
  void AwaitControlLines();
  // Milliseconds a reply may take from when it is due, or from the last
  // progress of the transfer it ends; 0 without end.
  virtual uint32_t ReplyTimeout() const { return 0; }
  void HighLevelAsync(TFtpRequest Rq, uint32_t Steps);
  void NextStep();
  bool StartStep(TFtpStep Step);
  void RequestDone(int Error);
  void HandleReply();
  void InterpretReply(TFtpStep Step);
  void QuitDone();
  // The request failed with Code and Response as its reply; the first
  // failure's text stays the error message.
  void NoteFailure(int Code, const std::string& Response);
  // Ends the request at once with Code and the text as the failing reply.
  void FailRequest(int Code, const std::string& Response, bool Show);

  // Control connection.
  void ControlLookupDone(uint16_t Error);
  void ControlConnected(uint16_t Error);
  void ControlClosed(uint16_t Error);
  // The control connection's lines and replies, as the line session hands them on.
  void ControlLine(const std::string& Line);
  void ControlReply();
  void ControlFault(TSessionFault Fault);
  void HandleBanner();

  // Data connection.
  bool SetDataAddress();
  void StartReceive(TFtpRequest Rq);
  void StartSend();
  // "STOR " or "APPE " and the host file name.
  std::string StoreCommand() const;
  void ReceiveAccepted();
  void ReceiveConnected(uint16_t Error);
  void ReceiveData();
  void ReceiveReply();
  void FinalReceiveReply();
  void ReceiveClosed(uint16_t Error);
  void SendAccepted();
  void SendConnected(uint16_t Error);
  void SendReply();
  void FinalSendReply();
  void SendClosed(uint16_t Error);
  void SendNextBlock(uint16_t Error);
  void DataConnectFailed(uint16_t Error);
  // Passive mode: false when the data connection could not be started (the request has ended).
  bool ConnectData(TSessionConnected Connected, int FailCode);
  // The connection the listening data socket took, with the listener closed.
  ws::SOCKET TakeAcceptedData();
  void SetDataEvents(TSessionClosed Closed, TDataAvailable Available, TDataSent Sent);
  void SetReceiveEvents();
  void TakeTransferReply();
  // A refusal of the transfer command: the request ends with its code.
  void TransferRefused();
  // DoneCodes end the transfer once the data connection has closed too.
  void FinalTransferReply(std::initializer_list<int> DoneCodes, const bool& Closed, const char* Failure);
  void TransferComplete(bool Closed);
  void CloseLocalStream();
  void CloseData();

  HWND window_ = 0;
  NetSocket::TNetSocket* control_ = nullptr;
  NetSocket::TNetSocket* data_ = nullptr;
  std::string resolvedAddr_;
  char type_ = 'I';
  uint16_t shareMode_ = fmShareExclusive;
  TFtpConnectionType connectionType_ = ftpDirect;
  bool append_ = false;
  uint32_t startTicks_ = 0, stopTicks_ = 0;
  TFtpState state_ = ftpReady;
  int statusCode_ = 0;
  int requestResult_ = 0;
  // The order in which the steps of a high-level request run; QUIT ends the session after a failure too.
  TStepSequencer sequencer_{{stepOpen, stepUser, stepPass, stepCwd, stepCDup, stepTypeSet, stepPort, stepRest, stepGet,
                             stepPut, stepAppend, stepDir, stepLs, stepSyst, stepMkd, stepRmd, stepRenFrom, stepRenTo,
                             stepSize, stepDele, stepPwd, stepQuote, stepQuit},
                            stepQuit};
  TFtpStep lastStep_ = stepNone;
  int stepError_ = 0;  // what the step that just ended reported
  bool highLevel_ = false;
  std::unique_ptr<TFileStream> localStream_;
  TFtpRequest requestType_ = ftpNone;
  bool requestDoneFlag_ = false;
  std::unique_ptr<TLineSession> session_;
  std::string lastResponse_, savedResponse_;
  int savedStatus_ = -1;
  std::string pasvResponse_;
  TFirstFailure failure_;
  uint16_t dataError_ = 0;
  std::string dataCommand_;
  bool connected_ = false;
  int64_t byteCount_ = 0;
  int sizeResult_ = 0;
  std::string dirResult_;
  int64_t resumeAt_ = 0;
  THandler next_ = nullptr, done_ = nullptr;
  std::vector<int> okResponses_;
  bool sequencing_ = false;
  bool serverDone_ = false, receiveClosed_ = false, sendClosed_ = false, eof_ = false, storAnswerReceived_ = false,
       putSessionOpened_ = false, passive_ = false, abortRequested_ = false, earlyAccept_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TFtpClient : public TCustomFtpClient {
public:
  using TCustomFtpClient::TCustomFtpClient;

  bool DoProgress() override;
  // Runs Request, then waits for it; false on any failure or exception.
  bool RunSync(void (TCustomFtpClient::*Request)());
  // Pumps messages until the client is ready; false on a failed request, and
  // on a time-out, which aborts the request with "426 Timeout".
  bool WaitUntilReady();
  void SetPassive(bool Value) { passive_ = connectionType_ == ftpDirect ? Value : true; }

  int Timeout = 15;  // seconds; 0 waits without a deadline
  bool MultiThreaded = false;

protected:
  // A request run without a wait is held no longer by a reply than one with;
  // during a wait its deadline alone ends the request.
  uint32_t ReplyTimeout() const override {
    return waiting_ || Timeout <= 0 ? 0 : static_cast<uint32_t>(Timeout) * 1000;
  }

private:
  uint32_t deadline_ = 0;
  bool waiting_ = false;
};

// "ESocketException", "FtpException" or "Exception", for reply texts.
std::string FtpExceptionClassName(const Exception& E);

// Size of the named file, -1 when there is none.
int64_t LocalFileSize(const std::string& FileName);
