#include "zip/zipmstr.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <new>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"
#include "zip/zipexecrecord.h"
#include "zip/zipmessages.h"

namespace {

const char kEngineName[] = "ZIPENGINE.DLL";

}  // namespace

TZipArchiver::TZipArchiver(TComponent* AOwner) : TComponent(AOwner) {
  if (Application) windowHandle_ = Application->Handle();
}

TZipArchiver::~TZipArchiver() { UnloadZipEngine(); }

void TZipArchiver::SetZipFilename(const std::string& Value) {
  zipFilename_ = Value;
  List();
}

void TZipArchiver::SetDLLDirectory(const std::string& Value) {
  dllDirectory_ = Value;
  if (!dllDirectory_.empty() && (dllDirectory_.back() == '/' || dllDirectory_.back() == '\\')) dllDirectory_.pop_back();
}

void TZipArchiver::Report(int ErrCode, const std::string& Text) {
  if (OnMessage) OnMessage(this, ErrCode, Text);
}

void TZipArchiver::ShowMsg(int32_t Id, const std::string& Extra) {
  const std::string text = ZipMessageText(Id) + Extra;
  lastMessage_ = text;
  lastErrorCode_ = Id;
  if (!Unattended) MessageBox(0, text, Application ? Application->Title() : std::string(), MB_OK);
  Report(0, text);
}

void TZipArchiver::ShowZipException(const EZipArchiver& E) {
  lastMessage_ = E.Message();
  lastErrorCode_ = E.StringId();
  if (E.DisplayMessage() && !Unattended)
    MessageBox(0, E.Message(), Application ? Application->Title() : std::string(), MB_OK);
  Report(0, E.Message());
}

std::string TZipArchiver::EnginePath() const {
  if (!dllDirectory_.empty()) {
    const std::string path = dllDirectory_ + '/' + kEngineName;
    if (FileExists(ModuleFileName(path))) return path;
  }
  return kEngineName;
}

void TZipArchiver::LoadZipEngine() {
  if (module_) return;
  module_ = LoadLibrary(EnginePath());
  if (!module_) {
    ShowMsg(LZ_NoZipDll, "\n" + ModuleLoadError());
    return;
  }
  if (Trace) ShowMsg(LZ_ZipDllLoaded);
  exec_ = reinterpret_cast<TZipEngineExec>(GetProcAddress(module_, "ZipEngineExec"));
  version_ = reinterpret_cast<TGetZipEngineVersion>(GetProcAddress(module_, "GetZipEngineVersion"));
  if (!exec_ || !version_) {
    ShowMsg(!exec_ ? LZ_NoZipDllExec : LZ_NoZipDllVers);
    UnloadZipEngine();
  }
}

void TZipArchiver::UnloadZipEngine() {
  if (module_) FreeLibrary(module_);
  module_ = 0;
  exec_ = nullptr;
  version_ = nullptr;
}

int TZipArchiver::GetDllVersion() {
  const bool loadedHere = !module_;
  LoadZipEngine();
  const int version = module_ ? version_() : 0;
  if (loadedHere) UnloadZipEngine();
  return version;
}

void TZipArchiver::Add() {
  if (isBusy_) return;
  addedCount_ = 0;
  AddFiles();
  fSpecArgs_.Clear();
  if (addedCount_ > 0) List();
}

void TZipArchiver::AddFiles() {
  if (fSpecArgs_.Count() == 0) return ShowMsg(AD_NothingToZip);
  if (zipFilename_.empty()) return ShowMsg(GE_NoZipSpecified);
  if (Unattended && (AddOptions & AddEncrypt) && Password.empty()) return ShowMsg(AD_UnattPassword);
  // Archives in parts go to removable disks, which this platform does not
  // have: a spanned Add writes the archive whole, after the same checks.
  if (AddOptions & (AddDiskSpan | AddDiskSpanErase)) {
    if (AddOptions & (AddFreshen | AddUpdate)) return ShowMsg(AD_NoFreshenUpdate);
    if (UpperCase(ExtractFileExt(zipFilename_)) == ".EXE") return ShowMsg(DS_NoExeSpan);
  }
  isBusy_ = true;
  CancelRequested = false;
  const bool loadedHere = !module_;
  LoadZipEngine();
  if (module_) {
    try {
      TZipExecRecord record(*this, windowHandle_, version_(), zipFilename_);
      addedCount_ = exec_(record.Params());
    } catch (...) {
      addedCount_ = 0;
      ShowMsg(GE_FatalZip);
    }
    if (loadedHere) UnloadZipEngine();
  }
  CancelRequested = false;
  isBusy_ = false;
}

int32_t TZipArchiver::ZipEngineCallback(TZipEngineCallbackData* Data) {
  auto* zip = Data ? static_cast<TZipArchiver*>(Data->Caller) : nullptr;
  return zip ? zip->OnEngineCallback(*Data) : 0;
}

int32_t TZipArchiver::OnEngineCallback(const TZipEngineCallbackData& Data) {
  const std::string text(Data.Text, strnlen(Data.Text, sizeof Data.Text));
  auto progress = [&](ProgressType type, const std::string& name, int64_t size) {
    if (OnProgress) OnProgress(this, type, name, size);
  };
  switch (Data.Action) {
    case zeaNewFile:
      progress(ptNewFile, SlashToBackslash(text), Data.SizeOrCount);
      break;
    case zeaProgressStep:
      progress(ptProgressStep, {}, Data.SizeOrCount);
      break;
    case zeaEndOfBatch:
      progress(ptEndOfBatch, {}, 0);
      break;
    case zeaMessage: {
      std::string message = SlashToBackslash(text);
      message.erase(message.find_last_not_of(' ') + 1);
      lastMessage_ = message;
      if (Data.ErrorCode != 0) lastErrorCode_ = Data.ErrorCode & 0xFF;
      Report(Data.ErrorCode, message);
      break;
    }
    case zeaTotalFiles:
      progress(ptTotalFiles, {}, Data.SizeOrCount);
      break;
    case zeaTotalSize:
      totalSize_ = Data.SizeOrCount;
      progress(ptTotalSize, {}, Data.SizeOrCount);
      break;
    default:
      break;
  }
  // Lets the dialog's Cancel button be pressed while the engine works.
  if (Application) Application->ProcessMessages();
  return CancelRequested ? -1 : 0;
}

bool TZipArchiver::CheckDrive(const std::string& Folder) {
  struct statvfs fs;
  if (statvfs(Folder.c_str(), &fs) != 0) return false;
  driveFree_ = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
  driveSize_ = static_cast<int64_t>(fs.f_blocks) * static_cast<int64_t>(fs.f_frsize);
  return true;
}

void TZipArchiver::List() {
  directory_ = TZipDirectory{};
  if (zipFilename_.empty() || !FileExists(zipFilename_)) {
    if (OnDirUpdate) OnDirUpdate(this);
    return;
  }
  {
    TScreenCursor hourglass;
    try {
      const std::string folder = ExtractFilePath(ExpandFileName(zipFilename_));
      if (!CheckDrive(folder.empty() ? "." : folder)) throw EZipArchiver(DS_DriveNoMount, folder);
      std::unique_ptr<TFileStream> archive;
      try {
        archive = std::make_unique<TFileStream>(zipFilename_, fmOpenRead | fmShareDenyWrite);
      } catch (const EFOpenError&) {
        throw EZipArchiver(DS_NoInFile, true);
      }
      TZipDirectoryReader reader(*archive, CodePage, [this](int32_t id) { ShowMsg(id); });
      directory_ = reader.Read();
    } catch (const EZipArchiver& e) {
      ShowZipException(e);
      zipFilename_.clear();
      directory_ = TZipDirectory{};
    } catch (const std::bad_alloc&) {
      ShowMsg(GE_NoMem);
      zipFilename_.clear();
      directory_ = TZipDirectory{};
    } catch (const std::exception&) {
      ShowMsg(LI_ErrorUnknown);
      zipFilename_.clear();
      directory_ = TZipDirectory{};
    }
  }
  if (OnDirUpdate) OnDirUpdate(this);
}
