/*
 * Carries out an add from the component's properties: it checks the request, loads the engine
 * module if need be, and runs it on a parameter record. The engine reports back through a static
 * callback, which turns its calls into events and answers with a cancel. A plain archive is
 * written by the engine in place; a spanned set or a self-extractor is zipped into a temporary
 * archive first and copied to its final form after. addedCount_ links the steps: without a
 * positive count nothing is copied or listed.
 */
#include "zip/zipmstr.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "zip/spandrive.h"
#include "zip/spanwriter.h"
#include "zip/zipexecrecord.h"
#include "zip/zipmessages.h"
#include "zip/zipsfx.h"

namespace {

const char kEngineName[] = "ZIPENGINE.DLL";

// The components alive now: the engine's callback serves no other caller.
std::mutex liveMutex;
// Built on the first call. Callers hold liveMutex for as long as they use the set.
std::set<const TZipArchiver*>& LiveArchivers() {
  static std::set<const TZipArchiver*> live;
  return live;
}

}  // namespace

TZipArchiver::TZipArchiver(TComponent* AOwner) : TComponent(AOwner) {
  if (Application) windowHandle_ = Application->Handle();
  std::lock_guard lock(liveMutex);
  LiveArchivers().insert(this);
}

TZipArchiver::~TZipArchiver() {
  {
    // The component leaves the set before the module is freed, so a callback that comes later
    // finds no caller and is answered with -1.
    std::lock_guard lock(liveMutex);
    LiveArchivers().erase(this);
  }
  UnloadZipEngine();
}

void TZipArchiver::SetZipFilename(const std::string& Value) {
  // List empties zipFilename_ when the archive can't be read, so the name may be gone on return. A
  // file that doesn't exist keeps its name, which lets Add create it.
  zipFilename_ = Value;
  List();
}

void TZipArchiver::SetDLLDirectory(const std::string& Value) {
  dllDirectory_ = Value;
  // EnginePath puts in its own slash, so one at the end is dropped: "/opt/zip/" is kept as
  // "/opt/zip".
  if (!dllDirectory_.empty() && (dllDirectory_.back() == '/' || dllDirectory_.back() == '\\')) dllDirectory_.pop_back();
}

void TZipArchiver::Report(int ErrCode, const std::string& Text) {
  if (OnMessage) OnMessage(this, ErrCode, Text);
}

// The event gets code 0 here; the id itself is found in lastErrorCode_.
void TZipArchiver::ShowMsg(int32_t Id, const std::string& Extra) {
  const std::string text = ZipMessageText(Id) + Extra;
  lastMessage_ = text;
  lastErrorCode_ = Id;
  if (!Unattended) MessageBox(0, text, Application ? Application->Title() : std::string(), MB_OK);
  Report(0, text);
}

int TZipArchiver::Ask(const std::string& Text, unsigned Type) {
  if (Unattended) throw EZipArchiver(DS_UnattSpan, true);
  return MessageBox(0, Text, Application ? Application->Title() : std::string(), Type);
}

void TZipArchiver::Tell(int32_t Id, const std::string& Text) {
  lastMessage_ = Text;
  lastErrorCode_ = Id;
  if (!Unattended) MessageBox(0, Text, Application ? Application->Title() : std::string(), MB_OK);
  Report(0, Text);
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
    // A directory without the engine is no error: the bare name is returned then, and LoadLibrary
    // does the looking.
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
  // Either both entry points are there or the module is given up, so after LoadZipEngine callers
  // need to test module_ alone before calling through the pointers.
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
  // A module that was loaded before the call stays loaded; one loaded just for this question is
  // freed again. RunEngine does the same.
  const bool loadedHere = !module_;
  LoadZipEngine();
  const int version = module_ ? version_() : 0;
  if (loadedHere) UnloadZipEngine();
  return version;
}

void TZipArchiver::Add() {
  // The engine's callback pumps window messages, so a click could call Add again while the engine
  // is still at work.
  if (isBusy_) return;
  addedCount_ = 0;
  AddFiles();
  // The list is used up by a failed run too; it must be filled again before the next Add.
  fSpecArgs_.Clear();
  if (addedCount_ > 0) List();
}

void TZipArchiver::AddFiles() {
  // These checks stand before isBusy_ is set, so their early returns leave the component idle.
  if (fSpecArgs_.Count() == 0) return ShowMsg(AD_NothingToZip);
  if (zipFilename_.empty()) return ShowMsg(GE_NoZipSpecified);
  if (Unattended && (AddOptions & AddEncrypt) && Password.empty()) return ShowMsg(AD_UnattPassword);
  const bool span = AddOptions & (AddDiskSpan | AddDiskSpanErase);
  if (span) {
    if (AddOptions & (AddFreshen | AddUpdate)) return ShowMsg(AD_NoFreshenUpdate);
    if (UpperCase(ExtractFileExt(zipFilename_)) == ".EXE") return ShowMsg(DS_NoExeSpan);
    if (Unattended) return ShowMsg(DS_UnattSpan);
  }
  isBusy_ = true;
  CancelRequested = false;
  // Runs on early returns and exceptions alike. Clearing CancelRequested keeps an old cancel from
  // stopping the next run.
  TScopeExit idle([this] {
    CancelRequested = false;
    isBusy_ = false;
  });

  // A spanned archive, and a self-extractor, are zipped whole into a
  // temporary archive first.
  const bool exe = !span && ExeRoad();
  if (!span && !exe) return RunEngine(zipFilename_);
  const std::string temp = TempZipName();
  if (temp.empty()) return ShowMsg(DS_NoTempFile);
  // Being declared after idle, this runs before it: the temporary archive is gone by the time the
  // component counts as idle.
  TScopeExit removeTemp([&temp] { ::unlink(temp.c_str()); });
  if (span && Verbose) Report(0, "Temporary zipfile: " + temp);
  TSfxPrefix prefix;
  // Must come before the engine runs: for an existing program it puts the present archive into
  // temp, which the engine then adds to.
  if (exe && !PrepareExe(temp, prefix)) return;
  RunEngine(temp);
  // Nothing has been written to zipFilename_ yet on this road, so a failed or cancelled run leaves
  // the target as it was.
  if (addedCount_ <= 0) return;
  try {
    if (span) {
      WriteSpan(temp);
    } else {
      TFileStream archive(temp, fmOpenRead | fmShareDenyWrite);
      TZipDirectoryReader reader(archive, cpNone, [](int32_t) {});
      const TZipDirectory directory = reader.Read();
      WriteSelfExtractor(prefix, temp, directory, zipFilename_, FileExists(zipFilename_) ? zipFilename_ : temp);
    }
  } catch (const EZipArchiver& e) {
    // The engine did add files, but they never reached the target; zero tells Add not to list and
    // AddedCount() not to claim them.
    addedCount_ = 0;
    ShowZipException(e);
  } catch (const std::exception& e) {
    addedCount_ = 0;
    ShowMsg(span ? DS_UnknownSpan : SF_CopyData, "\n" + std::string(e.what()));
  }
}

void TZipArchiver::RunEngine(const std::string& Target) {
  const bool loadedHere = !module_;
  LoadZipEngine();
  if (!module_) return;
  try {
    // The record lives inside the try block, so it is destroyed before the module may be unloaded
    // below.
    TZipExecRecord record(*this, windowHandle_, version_(), Target);
    addedCount_ = exec_(record.Params());
  } catch (...) {
    addedCount_ = 0;
    ShowMsg(GE_FatalZip);
  }
  if (loadedHere) UnloadZipEngine();
}

// A name made as the system makes temporary names, in TempDir or else in the
// user's private temporary folder, and removed again: the engine makes the file.
std::string TZipArchiver::TempZipName() {
  std::string folder = TempDir.empty() ? PrivateTempFolder() : TempDir;
  if (folder.back() != '/') folder += '/';
  std::string name = folder + "zipXXXXXX";
  // mkstemp writes the chosen letters over the six X's, so it needs the string's own buffer. An
  // empty result tells AddFiles that no file could be made.
  const int fd = mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  ::unlink(name.c_str());
  return name;
}

void TZipArchiver::WriteSpan(const std::string& Archive) {
  std::unique_ptr<TSpanDrive> own;
  TSpanDrive* drive = SpanDrive;
  // own keeps a drive made here alive until the set is written; one given in SpanDrive is not
  // deleted.
  if (!drive) drive = (own = std::make_unique<TRemovableDrive>(zipFilename_)).get();
  TSpanLimits limits;
  limits.KeepFreeOnDisk1 = KeepFreeOnDisk1;
  limits.MaxVolumeSize = MaxVolumeSize;
  limits.MinFreeVolumeSize = MinFreeVolumeSize;
  TSpanUser user;
  user.Ask = [this](const std::string& Text, unsigned Type) { return Ask(Text, Type); };
  user.Tell = [this](int32_t Id, const std::string& Text) { Tell(Id, Text); };
  user.Tick = [this] {
    if (Application) Application->ProcessMessages();
    // The exception leaves WriteSpannedArchive and is caught in AddFiles, which sets the count to
    // zero and shows the message.
    if (CancelRequested) throw EZipArchiver(DS_Canceled, true);
  };
  WriteSpannedArchive(Archive, *drive, limits, user);
}

int32_t TZipArchiver::ZipEngineCallback(TZipEngineCallbackData* Data) {
  if (!Data) return 0;
  TZipArchiver* zip = nullptr;
  {
    // The lock covers just the lookup. Event handlers run after it is released, so one that
    // creates another archiver doesn't block on this mutex. Data->Caller is compared as an address
    // and not followed until it is found.
    std::lock_guard lock(liveMutex);
    const auto it = LiveArchivers().find(static_cast<const TZipArchiver*>(Data->Caller));
    if (it != LiveArchivers().end()) zip = const_cast<TZipArchiver*>(*it);
  }
  // Anything else answers "stop": no engine works for a caller it cannot report to.
  return zip ? zip->OnEngineCallback(*Data) : -1;
}

int32_t TZipArchiver::OnEngineCallback(const TZipEngineCallbackData& Data) {
  // The length is bounded by the array, since a text that fills it may have no terminating zero.
  const std::string text(Data.Text, strnlen(Data.Text, sizeof Data.Text));
  auto progress = [&](ProgressType type, const std::string& name, int64_t size) {
    if (OnProgress) OnProgress(this, type, name, size);
  };
  switch (Data.Action) {
    case zeaNewFile:
      progress(ptNewFile, BackslashToSlash(text), Data.SizeOrCount);
      break;
    case zeaProgressStep:
      progress(ptProgressStep, {}, Data.SizeOrCount);
      break;
    case zeaEndOfBatch:
      progress(ptEndOfBatch, {}, 0);
      break;
    case zeaMessage: {
      std::string message = BackslashToSlash(text);
      // Cuts trailing blanks: in "Done  " the last other character is at 3, so erasing starts at
      // 4. For a blank text npos + 1 wraps to 0 and the whole string goes.
      message.erase(message.find_last_not_of(' ') + 1);
      lastMessage_ = message;
      // Just the low byte is kept, 0x0203 giving 3, while the event gets the full code. A message
      // with code 0 leaves the earlier error standing.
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
    // An unknown action raises no event but still gets the cancel answer below.
    default:
      break;
  }
  // Lets the dialog's Cancel button be pressed while the engine works.
  if (Application) Application->ProcessMessages();
  return CancelRequested ? -1 : 0;
}
