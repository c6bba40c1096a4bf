#pragma once
// The zip component: hands a list of files and an archive name to the zip
// engine module, loaded by name for each Add, turns the engine's callbacks
// into progress and message events (and carries a cancel back), and reads
// the archive's directory after.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/modules.h"
#include "platform/core/stringlist.h"
#include "zip/zipdirectory.h"
#include "zip/zipengineabi.h"

class TSpanDrive;
struct TSfxPrefix;

enum AddOptsEnum : uint16_t {
  AddDirNames = 1 << 0, AddRecurseDirs = 1 << 1, AddMove = 1 << 2, AddFreshen = 1 << 3, AddUpdate = 1 << 4,
  AddZipTime = 1 << 5, AddForceDOS = 1 << 6, AddHiddenFiles = 1 << 7, AddEncrypt = 1 << 8,
  AddSeparateDirs = 1 << 9, AddDiskSpan = 1 << 10, AddDiskSpanErase = 1 << 11,
};
using AddOpts = uint16_t;  // a set of AddOptsEnum
enum ExtrOptsEnum : uint8_t { ExtrDirNames = 1, ExtrOverWrite = 2, ExtrFreshen = 4, ExtrUpdate = 8, ExtrTest = 16 };
using ExtrOpts = uint8_t;
enum SFXOptsEnum : uint8_t { SFXAskCmdLine = 1, SFXAskFiles = 2, SFXAutoRun = 4, SFXHideOverWriteBox = 8, SFXCheckSize = 16 };
using SFXOpts = uint8_t;
enum OvrOpts { OvrConfirm, OvrAlways, OvrNever };
enum DeleteOpts { htdFinal, htdAllowUndo };

enum ProgressType { ptNewFile, ptProgressStep, ptEndOfBatch, ptTotalFiles, ptTotalSize };

// The component's own progress and message events (named apart from the
// imaging library's progress event).
using TZipProgressEvent =
    std::function<void(TObject* Sender, ProgressType ProgrType, const std::string& Filename, int64_t FileSize)>;
using TZipMessageEvent = std::function<void(TObject* Sender, int ErrCode, const std::string& Message)>;

class TZipArchiver : public TComponent {
public:
  explicit TZipArchiver(TComponent* AOwner);
  ~TZipArchiver() override;

  bool Verbose = false;
  bool Trace = false;
  int AddCompLevel = 9;
  AddOpts AddOptions = 0;
  std::string ExtrBaseDir;
  ExtrOpts ExtrOptions = 0;
  SFXOpts SFXOptions = SFXCheckSize;
  bool Unattended = false;
  std::string Password;
  std::string SFXPath = "ZipSFX.bin";
  OvrOpts SFXOverWriteMode = OvrConfirm;
  std::string SFXCaption = "Self-extracting Archive";
  std::string SFXDefaultDir, SFXCommandLine;
  std::string TempDir;
  int KeepFreeOnDisk1 = 0;
  int MaxVolumeSize = 0;
  int MinFreeVolumeSize = 65536;
  bool ConfirmErase = true;
  CodePageOpts CodePage = cpAuto;
  DeleteOpts HowToDelete = htdAllowUndo;
  // The drive a spanned archive is written to and read from, one disk at a
  // time; none: the volume ZipFilename is on.
  TSpanDrive* SpanDrive = nullptr;
  TNotifyEvent OnDirUpdate;
  TZipProgressEvent OnProgress;
  TZipMessageEvent OnMessage;

  TStringList& FSpecArgs() { return fSpecArgs_; }
  const TStringList& FSpecArgs() const { return fSpecArgs_; }
  void SetFSpecArgs(const TStringList& Value) { fSpecArgs_.Assign(Value); }
  const std::string& ZipFilename() const { return zipFilename_; }
  // Lists the archive (when not at design time).
  void SetZipFilename(const std::string& Value);
  const std::string& DLLDirectory() const { return dllDirectory_; }
  void SetDLLDirectory(const std::string& Value);
  const std::string& VersionInfo() const { return versionInfo_; }
  void SetVersionInfo(const std::string&) {}

  bool IsBusy() const { return isBusy_; }
  bool CancelRequested = false;
  int AddedCount() const { return addedCount_; }
  int LastErrorCode() const { return lastErrorCode_; }
  const std::string& LastMessage() const { return lastMessage_; }
  int64_t TotalSize() const { return totalSize_; }
  const std::vector<ZipDirEntry>& Entries() const { return directory_.Entries; }
  const std::string& ArchiveComment() const { return directory_.ArchiveComment; }
  const TZipDirectory& Directory() const { return directory_; }
  // Free and total bytes of the archive's file system, from the last listing.
  int64_t DriveFree() const { return driveFree_; }
  int64_t DriveSize() const { return driveSize_; }

  void Add();
  void List();
  int GetDllVersion();
  void LoadZipEngine();
  void UnloadZipEngine();
  bool ZipEngineLoaded() const { return module_ != 0; }
  void ShowMsg(int32_t Id, const std::string& Extra = {});
  // Makes ZipFilename (a ".zip") a self-extracting program beside it (".exe"),
  // removes the archive with DeleteWithUndo and names the program in
  // ZipFilename. 0, or the id of the message shown.
  int ConvertToSfx();
  // Deletes the file without asking: to the desktop's trash with
  // htdAllowUndo (for good where no trash can be had), else for good.
  bool DeleteWithUndo(const std::string& FileName);

  // The engine's callback; public so the parameter record can name it.
  static int32_t ZipEngineCallback(TZipEngineCallbackData* Data);

private:
  void AddFiles();
  void RunEngine(const std::string& Target);
  void WriteSpan(const std::string& Archive);
  bool ExeRoad() const;
  bool PrepareExe(const std::string& Temp, TSfxPrefix& Prefix);
  bool SfxTextsFit();
  std::string TempZipName();
  // A message box captioned with the application's title; raises in
  // unattended mode, where nobody answers.
  int Ask(const std::string& Text, unsigned Type);
  void Tell(int32_t Id, const std::string& Text);
  std::string EnginePath() const;
  bool CheckDrive(const std::string& Folder);
  void ShowZipException(const class EZipArchiver& E);
  void Report(int ErrCode, const std::string& Text);
  int32_t OnEngineCallback(const TZipEngineCallbackData& Data);

  TStringList fSpecArgs_;
  std::string zipFilename_;
  std::string dllDirectory_;
  std::string versionInfo_ = "1.52 M";
  bool isBusy_ = false;
  int addedCount_ = 0;
  int lastErrorCode_ = 0;
  std::string lastMessage_;
  int64_t totalSize_ = 0;
  TZipDirectory directory_;
  int64_t driveFree_ = 0, driveSize_ = 0;
  HMODULE module_ = 0;
  TZipEngineExec exec_ = nullptr;
  TGetZipEngineVersion version_ = nullptr;
  uint64_t windowHandle_ = 0;
};
