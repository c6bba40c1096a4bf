/*
 * Runs an upload as a chain of asynchronous requests: GuardedCall starts one and arms the timeout,
 * and its completion enters RequestDone, which picks the next. UploadNow checks the texts, sorts
 * the files into a binary and a text queue and connects; StartTransfers and SendNextFile then
 * drain the queues until a quit. The active_ flag decides whether completions still count, while
 * the client's tag and listingPending_ tell apart requests made for different reasons.
 * ResetSession clears the state but reports nothing, so its callers follow it with Finish.
 */
#include "ftp/uploadsession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "ftp/profile.h"
#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/sysutils.h"
#include "platform/core/xdgdirs.h"
#include "platform/net/protocolsteps.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/timer.h"

namespace {

const char* const kBuiltinBinary[] = {".GIF", ".JPG", ".JPEG", ".EXE", ".ZIP", ".BMP", ".MOV",
                                      ".MPG", ".MP2", ".MP3", ".CAB", ".MPEG", ".AVI"};

bool Contains(const std::vector<std::string>& list, const std::string& ext) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameText(e, ext); });
}

}  // namespace

TFtpUploadSession::TFtpUploadSession(TComponent* AOwner) : TComponent(AOwner) {
  FtpClient = new TFtpClient(this);
  FtpClient->Timeout = 60;
  FtpClient->SetBinary(false);
  FtpClient->SetShareMode(ftpShareExclusive);
  FtpClient->Options = ftpAcceptLF;
  FtpClient->SetConnectionType(ftpDirect);
  FtpClient->OnRequestDone = [this](TObject*, TFtpRequest RqType, uint16_t Error) { RequestDone(RqType, Error); };
  FtpClient->OnProgress = [this](TObject*, int Count, bool&) {
    // Once bytes move, the timeout stays off until the next GuardedCall, so a long transfer is not
    // cut off at the limit.
    TimerTimeout->SetEnabled(false);
    Status(Format("Processing %d bytes of %s...", Count, FtpClient->HostFileName));
  };
  TimerTimeout = new TTimer(this);
  TimerTimeout->SetEnabled(false);
  TimerTimeout->OnTimer = [this](TObject*) { TimedOut(); };
}

TFtpUploadSession::~TFtpUploadSession() { active_ = false; }

void TFtpUploadSession::Status(const std::string& Text) {
  if (OnStatus) OnStatus(Text);
}

void TFtpUploadSession::Message(const std::string& Text, UINT Type) {
  if (OnMessage) OnMessage(Text, Type);
  else MessageBox(0, Text, "FTP Upload", MB_OK | Type);
}

void TFtpUploadSession::Beep() {
  if (OnBeep) OnBeep();
}

void TFtpUploadSession::SetBusy(bool Busy) {
  busy_ = Busy;
  if (OnBusy) OnBusy(Busy);
}

std::string TFtpUploadSession::ListingFile() {
  std::string folder = ProgramFolder();
  if (::access(folder.c_str(), W_OK) != 0) {
    // An existing folder makes mkdir fail without harm. It creates the last level only, so the
    // data folder above must already exist.
    folder = XdgDataHome() + "/lumora/";
    ::mkdir(folder.c_str(), 0700);
  }
  return folder + "ZAZoDirL.txt";
}

// The image types are asked first, then the extension list. That list is loaded on the first need
// and kept, so later changes to binext.txt are not seen by this session object.
bool TFtpUploadSession::IsBinaryFile(const std::string& Path) {
  const std::string ext = UpperCase(ExtractFileExt(Path));
  // The extension includes its dot, so list entries must have it too: ".GIF" matches, "GIF" does
  // not.
  if (Contains(imageExtensions_, ext)) return true;
  if (binaryExtensions_.empty()) {
    std::ifstream list(ProgramFolder() + "binext.txt");
    for (std::string line; std::getline(list, line);) {
      line = Trim(line);
      if (!line.empty()) binaryExtensions_.push_back(line);
    }
    // A missing file and one with only blank lines both end here, with the built-in list.
    if (binaryExtensions_.empty()) binaryExtensions_.assign(std::begin(kBuiltinBinary), std::end(kBuiltinBinary));
  }
  return Contains(binaryExtensions_, ext);
}

// Returns true when the request could be started; how it went is learned later in RequestDone. The
// timer is armed before the call, because arming it afterwards could restart a timer that a
// completion during the call had stopped.
bool TFtpUploadSession::GuardedCall(TFtpRequest Request, void (TCustomFtpClient::*Method)()) {
  // Timeout is in seconds and the timer in milliseconds: 60 becomes 60000.
  TimerTimeout->SetInterval(static_cast<uint32_t>(FtpClient->Timeout) * 1000);
  TimerTimeout->SetEnabled(Request != ftpRqAbort);
  try {
    (FtpClient->*Method)();
    return true;
  } catch (const FtpException& e) {
    Message(e.Message() + "\nLastResponse=" + FtpClient->LastResponse(), MB_ICONWARNING);
  } catch (const NetSocket::ESocketException& e) {
    Message(e.Message() + "\nLastResponse=" + FtpClient->LastResponse(), MB_ICONWARNING);
  }
  // Nothing runs now that could end the road: it ends here.
  TimerTimeout->SetEnabled(false);
  // A failed abort does not finish the session here, because the caller of ResetSession does that
  // itself. Without this test the end could be reported twice.
  if (Request != ftpRqAbort && active_) Finish(uoFailed);
  return false;
}

// Returns the first problem found, profile fields before files. The message names the field but
// not its value, so a password is not shown.
std::string TFtpUploadSession::Unsendable(const std::vector<std::string>& Files) {
  const TProfile& profile = *CurrentProfile();
  const std::pair<const char*, const std::string*> fields[] = {{"user name", &profile.Username},
                                                               {"password", &profile.Password},
                                                               {"host name", &profile.HostName},
                                                               {"host folder", &profile.HostDirName}};
  const char* const kHolds = " holds CR, LF or NUL, which no FTP command may carry.";
  for (const auto& [what, text] : fields)
    if (!CommandArgumentsAreSafe(*text)) return std::string("The ") + what + " of the server profile" + kHolds;
  for (const std::string& f : Files) {
    // Only the bare name is sent to the host; the local folder part may hold anything.
    std::string name = ExtractFileName(f);
    if (CommandArgumentsAreSafe(name)) continue;
    // The offending characters would break up the message, so "a\nb.txt" is shown as "a?b.txt".
    for (char& c : name)
      if (c == '\r' || c == '\n' || c == '\0') c = '?';
    return "The file name \"" + name + "\"" + kHolds;
  }
  return {};
}

bool TFtpUploadSession::UploadNow(const std::vector<std::string>& Files) {
  // Cleared before the checks, so a refused call leaves no files of an earlier upload waiting.
  binaryPending_.clear();
  textPending_.clear();
  if (Files.empty()) return false;
  // Nothing goes out when any text of the road could not: the user learns
  // which, before a connection is made.
  if (const std::string refusal = Unsendable(Files); !refusal.empty()) {
    Message(refusal, MB_ICONWARNING);
    // OnFinished is not called for a refusal: the caller learns of it from the return value and
    // the outcome.
    outcome_ = uoFailed;
    return false;
  }
  // Order is kept within each queue, but all binary files go first: with the built-in list, a.txt,
  // b.gif, c.txt are sent as b.gif, a.txt, c.txt.
  for (const std::string& f : Files) (IsBinaryFile(f) ? binaryPending_ : textPending_).push_back(f);
  total_ = static_cast<int>(Files.size());
  started_ = 0;
  if (OnFileProgress) OnFileProgress(0, total_);

  TProfile& profile = *CurrentProfile();
  FtpClient->SetTag(mkNormal);
  FtpClient->HostDirName = profile.HostDirName;
  FtpClient->UserName = profile.Username;
  FtpClient->HostName = profile.HostName;
  FtpClient->PassWord = profile.Password;
  FtpClient->Port = profile.Port;
  Status(Format("Preparing to publish to %s...", profile.HostName));
  if (profile.UseProxyServer) {
    FtpClient->SetConnectionType(ftpProxy);
    FtpClient->ProxyServer = profile.ProxyServer;
  } else {
    FtpClient->SetConnectionType(ftpDirect);
    FtpClient->ProxyServer.clear();
  }
  FtpClient->SetPassive(profile.PassiveMode);
  // This state must be set before the connect. With active_ still false, RequestDone would drop
  // the completion, and clearing outcome_ afterwards would wipe the uoFailed that a refused
  // connect sets.
  active_ = true;
  ++sessionNumber_;
  outcome_ = uoNone;
  sent_.clear();
  return GuardedCall(ftpConnectAsync, &TCustomFtpClient::ConnectAsync);
}

void TFtpUploadSession::Finish(TUploadOutcome Outcome) {
  // Set before the event, so that the handler can read Outcome().
  outcome_ = Outcome;
  if (OnFinished) OnFinished(this);
}

// Brings the session back to idle without setting an outcome. sent_ and total_ are kept, so
// SentFiles() can still be read after the end.
void TFtpUploadSession::ResetSession() {
  TimerTimeout->SetEnabled(false);
  // Must come before the abort: the completion of the aborted request is then ignored instead of
  // starting the next step.
  active_ = false;
  GuardedCall(ftpRqAbort, &TCustomFtpClient::Abort);
  if (OnFileProgress) OnFileProgress(0, total_);
  newFolder_.clear();
  listingPending_ = false;
  FolderDialogActive = false;
  SetBusy(false);
  binaryPending_.clear();
  textPending_.clear();
}

void TFtpUploadSession::Cancel() {
  ResetSession();
  Status("Upload cancelled by the user.");
  Finish(uoCancelled);
}

void TFtpUploadSession::TimedOut() {
  TimerTimeout->SetEnabled(false);
  // The reset comes before the message, so no request is left running while a box waits for the
  // user.
  ResetSession();
  Beep();
  Message("Upload terminated by application due to a network or server-side timeout. Please try again.",
          MB_ICONINFORMATION);
  Finish(uoFailed);
}

// Called again whenever a queue runs empty: binary files first, then text files, then the quit.
// The transfer type is set before each queue, and its completion leads to SendNextFile.
void TFtpUploadSession::StartTransfers() {
  if (!binaryPending_.empty()) GuardedCall(ftpTypeSetAsync, &TCustomFtpClient::TypeBinary);
  else if (!textPending_.empty()) GuardedCall(ftpTypeSetAsync, &TCustomFtpClient::TypeAscii);
  else GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
}

void TFtpUploadSession::SendNextFile() {
  // The client's current transfer type picks the queue, so a file cannot go out in the other
  // queue's type.
  std::vector<std::string>& pending = FtpClient->Binary() ? binaryPending_ : textPending_;
  if (pending.empty()) return StartTransfers();
  sending_ = pending.front();
  // The file leaves the queue before its transfer; sending_ keeps the path until the completion
  // adds it to sent_.
  pending.erase(pending.begin());
  if (OnFileProgress) OnFileProgress(++started_, total_);
  FtpClient->HostFileName = ExtractFileName(sending_);
  FtpClient->LocalFileName = sending_;
  Status("Sending " + FtpClient->HostFileName + "...");
  GuardedCall(ftpPutAsync, &TCustomFtpClient::PutAsync);
}

// Starts a chain of Dir, then Pwd, then OnFolderListing. It leaves the client in binary, which
// does not matter to the files because StartTransfers sets the type again.
void TFtpUploadSession::BuildFolderListing(const std::string& Name) {
  Status("Building directory listing, one moment please...");
  // The old file is deleted first, so a listing that fails cannot leave an earlier folder's
  // content to be shown.
  const std::string listing = ListingFile();
  ::unlink(listing.c_str());
  listingPending_ = true;
  FtpClient->SetBinary(true);
  FtpClient->HostFileName = Name;
  FtpClient->LocalFileName = listing;
  FtpClient->HostDirName.clear();
  GuardedCall(ftpDirAsync, &TCustomFtpClient::DirAsync);
}

// While the folder dialog is active, the completion lists the new folder instead of starting the
// transfers.
void TFtpUploadSession::ChangeFolder(const std::string& Path) {
  Status(Format("Changing folder to %s...", Path));
  FtpClient->HostDirName = Path;
  GuardedCall(ftpCwdAsync, &TCustomFtpClient::Cwd);
}

void TFtpUploadSession::MakeFolder(const std::string& Name) {
  // Kept until the server confirms the folder, since the failure message in RequestFailed names
  // it.
  newFolder_ = Name;
  FtpClient->SetTag(mkMakingFolder);
  Status("Creating new folder...");
  FtpClient->HostFileName = Name;
  GuardedCall(ftpMkdAsync, &TCustomFtpClient::Mkd);
}

// No change of folder is sent: HostPath only goes into the profile, and the files land in the
// connection's current folder. The caller must therefore pass the folder the connection is already
// in.
void TFtpUploadSession::OpenFolder(const std::string& HostPath) {
  if (!FtpClient->Connected()) return;
  FolderDialogActive = false;
  TProfile& profile = *CurrentProfile();
  profile.HostDirName = HostPath;
  profile.Save(profile.Name);
  StartTransfers();
}

void TFtpUploadSession::Disconnect() {
  // Makes the completed quit count as a cancel, however many files were sent.
  FtpClient->SetTag(mkEnding);
  Status("Disconnecting from " + FtpClient->HostName + "...");
  GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
}

void TFtpUploadSession::RequestDone(TFtpRequest RqType, uint16_t Error) {
  // The abort of a reset still completes the request it ended; the road it
  // belonged to is over.
  if (!active_) return;
  if (Error == 0) RequestSucceeded(RqType);
  else RequestFailed(RqType, Error);
}

void TFtpUploadSession::RequestSucceeded(TFtpRequest RqType) {
  // A request can complete without an error and still carry an unwanted reply, so some cases also
  // check the code, such as 250 for a change of folder.
  const int status = FtpClient->StatusCode();
  switch (RqType) {
    case ftpConnectAsync:
      SetBusy(true);
      Status("Connected to " + FtpClient->HostName);
      GuardedCall(ftpPwdAsync, &TCustomFtpClient::Pwd);
      break;
    // Reached when LoginRefused sends a new user name on the open connection: 331 asks for the
    // password, and 230 then confirms the log-in.
    case ftpUserAsync:
      if (status == 331) GuardedCall(ftpPassAsync, &TCustomFtpClient::Pass);
      else GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
      break;
    case ftpPassAsync:
      if (status == 230) GuardedCall(ftpPwdAsync, &TCustomFtpClient::Pwd);
      else GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
      break;
    case ftpPwdAsync:
      // Pwd is asked both after a log-in and after a listing; the flag tells which.
      if (listingPending_) {
        listingPending_ = false;
        // The user now has the turn. A running timer would end the session while the dialog is
        // open.
        TimerTimeout->SetEnabled(false);
        FolderDialogActive = true;
        Status("Select a host folder to publish files");
        if (OnFolderListing) OnFolderListing(FtpClient->DirResult(), ListingFile());
      } else if (!FtpClient->HostDirName.empty()) {
        GuardedCall(ftpCwdAsync, &TCustomFtpClient::Cwd);
      } else {
        StartTransfers();
      }
      break;
    case ftpCwdAsync:
      if (status != 250) {
        GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
      } else if (FolderDialogActive) {
        // A name still waiting in newFolder_ is made first, and that completion asks for the
        // listing.
        if (!newFolder_.empty()) MakeFolder(newFolder_);
        else BuildFolderListing("");
      } else {
        if (!FtpClient->HostDirName.empty()) {
          TProfile& profile = *CurrentProfile();
          profile.HostDirName = FtpClient->HostDirName;
          profile.Save(profile.Name);
        }
        StartTransfers();
      }
      break;
    case ftpDirAsync:
      GuardedCall(ftpPwdAsync, &TCustomFtpClient::Pwd);
      break;
    case ftpMkdAsync:
      // The new folder is made: the listing of the folder it is in shows it.
      if (FtpClient->Tag() == mkMakingFolder) {
        newFolder_.clear();
        FtpClient->SetTag(mkNormal);
        BuildFolderListing("");
      }
      break;
    case ftpPutAsync:
      // Must come before SendNextFile, which overwrites sending_.
      sent_.push_back(sending_);
      SendNextFile();
      break;
    case ftpTypeSetAsync:
      SendNextFile();
      break;
    case ftpQuitAsync: {
      // Only a road on which every file went counts as a success.
      TUploadOutcome outcome = uoFailed;
      // The cancel mark is tested first. Otherwise the count decides, as a quit is also sent after
      // unwanted replies: 2 of 3 files sent is a failure.
      if (FtpClient->Tag() == mkEnding) {
        Status("Upload cancelled by the user.");
        outcome = uoCancelled;
      } else if (static_cast<int>(sent_.size()) == total_) {
        Status("Publish to " + FtpClient->HostName + " successful!");
        outcome = uoSucceeded;
      } else {
        Status(Format("Upload Failed (Error: %d in Request: %s). %s", status, FtpRequestName(RqType),
                      "Check your server profile settings and try again."));
      }
      Beep();
      FtpClient->SetTag(mkNormal);
      // Reset before Finish: if the handler starts another upload, a later reset would abort it
      // and empty its queues.
      ResetSession();
      Finish(outcome);
      break;
    }
    default:
      break;
  }
}

// The handler edits copies, so client and profile stay unchanged when it gives up. An unset
// handler counts as giving up.
void TFtpUploadSession::LoginRefused() {
  std::string user = FtpClient->UserName, password = FtpClient->PassWord;
  if (OnLoginRefused && OnLoginRefused(user, password)) {
    TProfile& profile = *CurrentProfile();
    FtpClient->HostName = profile.HostName;
    FtpClient->UserName = user;
    FtpClient->PassWord = password;
    profile.Username = user;
    profile.Password = password;
    profile.Save(profile.Name);
    GuardedCall(ftpUserAsync, &TCustomFtpClient::User);
  } else {
    // Giving up is reported as a cancel, not as a failure.
    FtpClient->SetTag(mkEnding);
    GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
  }
}

// Some errors leave the session alive, to list a folder, ask for a new log-in or wait for the
// user's next choice. The last branch resets and finishes as failed.
void TFtpUploadSession::RequestFailed(TFtpRequest RqType, uint16_t Error) {
  const bool login = RqType == ftpUserAsync || RqType == ftpPassAsync || RqType == ftpConnectAsync;
  if (Error == 426 && FtpClient->Connected()) {
    BuildFolderListing("");
  } else if (Error == 521) {
    // No request follows, so the timer must stop while the session waits for the folder dialog.
    TimerTimeout->SetEnabled(false);
    Beep();
    if (FtpClient->Tag() == mkMakingFolder && !newFolder_.empty())
      Message("The folder \"" + newFolder_ + "\" could not be created. Please try again.", MB_ICONINFORMATION);
  } else if (Error == 530 && login) {
    // The log-in question may stay open longer than the timeout.
    TimerTimeout->SetEnabled(false);
    Beep();
    LoginRefused();
  } else if (Error == 530) {
    // Outside a log-in a new password is not asked for; the completed quit sets the outcome.
    GuardedCall(ftpQuitAsync, &TCustomFtpClient::Quit);
  } else if (Error == 550 && RqType == ftpCwdAsync) {
    TimerTimeout->SetEnabled(false);
    Beep();
    BuildFolderListing("");
  } else {
    SetBusy(false);
    ResetSession();
    Status(Format("Upload Failed (Error: %d in Request: %s). %s", static_cast<int>(Error), FtpRequestName(RqType),
                  Error == 11001 ? "Please check your internet connection."
                                 : "Check your server profile settings and try again."));
    Finish(uoFailed);
  }
}
