#pragma once
// The road of an FTP upload as the upload dialog drives it, without the
// dialog: log in with the current server profile, change to its folder,
// send the binary files in TYPE I and the others in TYPE A, and quit; a
// folder that does not exist is listed so the user can choose or make one,
// a refused log-in asks again. The dialog (and netprobe) hear what happens
// through the events below.

#include <functional>
#include <string>
#include <vector>

#include "ftp/ftpclient.h"
#include "platform/core/component.h"

class TTimer;

enum TUploadOutcome { uoNone, uoSucceeded, uoCancelled, uoFailed };

class TFtpUploadSession : public TComponent {
public:
  explicit TFtpUploadSession(TComponent* AOwner);
  ~TFtpUploadSession() override;

  TFtpClient* FtpClient;
  TTimer* TimerTimeout;

  // The status line, the busy state (Cancel on, profiles off), the count of
  // files started against all of them.
  std::function<void(const std::string& Text)> OnStatus;
  std::function<void(bool Busy)> OnBusy;
  std::function<void(int Position, int Max)> OnFileProgress;
  // A box to show (MB_ICONWARNING, MB_ICONINFORMATION); message boxes when unset.
  std::function<void(const std::string& Text, UINT Type)> OnMessage;
  // A listing of the host's folder is ready: the host-folder dialog shows it.
  std::function<void(const std::string& HostPath, const std::string& ListingFile)> OnFolderListing;
  // The server refused the log-in: false to give up, else the new user and password.
  std::function<bool(std::string& User, std::string& Password)> OnLoginRefused;
  std::function<void()> OnBeep;
  // The road ended (outcome set).
  TNotifyEvent OnFinished;

  // Every file type the programs read or write as images goes in binary,
  // whatever the extension list says.
  void SetImageExtensions(std::vector<std::string> Extensions) { imageExtensions_ = std::move(Extensions); }
  bool IsBinaryFile(const std::string& Path);

  // Starts the upload of Files with the current profile; false when there
  // is nothing to send, a name or a setting holds CR, LF or NUL (after
  // saying which), or the first request was refused.
  bool UploadNow(const std::vector<std::string>& Files);
  // Counts the uploads started; a question asked during one is about that one.
  unsigned SessionNumber() const { return sessionNumber_; }
  // From UploadNow until the road ends.
  bool Running() const { return active_; }
  // The user's Cancel: the session ends at once.
  void Cancel();
  void ResetSession();
  bool Busy() const { return busy_; }

  // The host-folder dialog's requests.
  void BuildFolderListing(const std::string& Name);
  void ChangeFolder(const std::string& Path);
  void MakeFolder(const std::string& Name);
  // "Open": the profile's folder becomes HostPath and the files go there.
  void OpenFolder(const std::string& HostPath);
  // "Cancel" of the host-folder dialog.
  void Disconnect();
  bool FolderDialogActive = false;

  // Where listings go: the program folder, else the user's data folder.
  static std::string ListingFile();

  TUploadOutcome Outcome() const { return outcome_; }
  // The files whose transfer the server confirmed, in order.
  const std::vector<std::string>& SentFiles() const { return sent_; }

private:
  enum TMarker { mkNormal = 0, mkMakingFolder = 1, mkEnding = 10 };

  // Why the road cannot run with these files and the current profile; "" when it can.
  static std::string Unsendable(const std::vector<std::string>& Files);
  bool GuardedCall(TFtpRequest Request, void (TCustomFtpClient::*Method)());
  void Status(const std::string& Text);
  void Message(const std::string& Text, UINT Type);
  void Beep();
  void SetBusy(bool Busy);
  void StartTransfers();
  void SendNextFile();
  void Finish(TUploadOutcome Outcome);
  void RequestDone(TFtpRequest RqType, uint16_t Error);
  void RequestSucceeded(TFtpRequest RqType);
  void RequestFailed(TFtpRequest RqType, uint16_t Error);
  void LoginRefused();
  void TimedOut();

  std::vector<std::string> imageExtensions_, binaryExtensions_;
  std::vector<std::string> binaryPending_, textPending_;
  std::string sending_;
  std::string newFolder_;
  bool listingPending_ = false;
  bool busy_ = false;
  // Completions that come after a reset belong to a session that ended.
  bool active_ = false;
  int total_ = 0, started_ = 0;
  unsigned sessionNumber_ = 0;
  TUploadOutcome outcome_ = uoNone;
  std::vector<std::string> sent_;
};
