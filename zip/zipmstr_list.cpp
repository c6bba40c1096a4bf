// The component's listing: the archive's directory read into Entries, a
// spanned set read from its disks, the last one first.

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/screen.h"
#include "zip/spandrive.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"

namespace {

// Why a name that exists is no archive to read: a folder, a device, a pipe.
std::string NotAFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return "\n" + path + ": " + (S_ISDIR(st.st_mode) ? SysErrorMessage(EISDIR) : std::string("not a regular file"));
}

// The disks of a spanned set as the directory reader asks for them: the
// user is asked to put each in the drive; a disk labelled for another
// number of the set is not taken.
class TSetReader {
public:
  using TAsk = std::function<int(const std::string&, unsigned)>;
  TSetReader(TSpanDrive* Drive, TAsk Ask, CodePageOpts CodePage, std::function<void(int32_t)> Warn)
      : drive_(Drive), ask_(std::move(Ask)), codePage_(CodePage), warn_(std::move(Warn)) {}

  TZipDirectory Read(std::string Path) {
    for (;;) {
      TStream& archive = Open(Path);
      TZipDirectoryReader reader(archive, codePage_, warn_);
      if (drive_) {
        reader.SetLabelDisk([this] { return BackupDiskNumber(drive_->Label()); });
        reader.SetDiskRequest([this](int Disk, int Count) -> TStream& { return Request(Disk, Count); });
      }
      try {
        return reader.Read();
      } catch (const EZipArchiver& e) {
        const int32_t id = e.StringId();
        if (!drive_ || (id != DS_FirstInSet && id != DS_NotLastInSet && id != DS_FirstFileOnHD)) throw;
        // A part before the last: the last disk holds the directory's end.
        Change((id == DS_FirstFileOnHD ? ZipMessageText(DS_InsertDisk) : e.Message()) +
               ZipMessageText(DS_InDrive, drive_->Name()));
        Path = drive_->PartPath();
      }
    }
  }

private:
  TStream& Open(const std::string& Path) {
    current_.reset();
    try {
      current_ = std::make_unique<TFileStream>(Path, fmOpenRead | fmShareDenyWrite);
    } catch (const EFOpenError&) {
      throw EZipArchiver(DS_NoInFile, true);
    }
    return *current_;
  }

  TStream& Request(int Disk, int Count) {
    current_.reset();  // the disk in the drive may be taken out now
    const bool first = firstRequest_;
    firstRequest_ = false;
    for (bool asked = false;; asked = true) {
      const std::string part = drive_->PartPath();
      const int labelled = BackupDiskNumber(drive_->Label());
      // An unlabelled disk is taken on the user's word.
      if (!part.empty() && FileExists(part) && (labelled == Disk + 1 || (labelled == 0 && asked))) return Open(part);
      Change((first ? ZipMessageText(DS_InsertAVolume, Disk + 1) : ZipMessageText(DS_InsertVolume, Disk + 1, Count)) +
             ZipMessageText(DS_InDrive, drive_->Name()));
    }
  }

  void Change(const std::string& Prompt) {
    current_.reset();
    if (ask_(Prompt, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) throw EZipArchiver(DS_Canceled, true);
    drive_->DiskChanged();
  }

  TSpanDrive* drive_;
  TAsk ask_;
  CodePageOpts codePage_;
  std::function<void(int32_t)> warn_;
  std::unique_ptr<TFileStream> current_;
  bool firstRequest_ = true;
};

}  // namespace

bool TZipArchiver::CheckDrive(const std::string& Folder) {
  struct statvfs fs;
  if (statvfs(Folder.c_str(), &fs) != 0) return false;
  driveFree_ = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
  driveSize_ = static_cast<int64_t>(fs.f_blocks) * static_cast<int64_t>(fs.f_frsize);
  return true;
}

void TZipArchiver::List() {
  directory_ = TZipDirectory{};
  std::unique_ptr<TSpanDrive> own;
  TSpanDrive* drive = SpanDrive;
  if (!drive && !zipFilename_.empty()) drive = (own = RemovableDriveOf(zipFilename_)).get();
  const std::string path = zipFilename_.empty() ? std::string() : SpanDrive ? SpanDrive->PartPath() : zipFilename_;
  const std::string notAFile = path.empty() ? std::string() : NotAFile(path);
  if (path.empty() || (notAFile.empty() && !FileExists(path))) {
    if (OnDirUpdate) OnDirUpdate(this);
    return;
  }
  {
    TScreenCursor hourglass;
    auto fail = [this] {
      zipFilename_.clear();
      directory_ = TZipDirectory{};
    };
    try {
      if (!notAFile.empty()) {
        ShowMsg(DS_FileOpen, notAFile);
        fail();
      } else {
        const std::string dir = ExtractFilePath(ExpandFileName(path));
        if (!CheckDrive(dir.empty() ? "." : dir)) throw EZipArchiver(DS_DriveNoMount, dir);
        TSetReader set(drive, [this](const std::string& Text, unsigned Type) { return Ask(Text, Type); }, CodePage,
                       [this](int32_t id) { ShowMsg(id); });
        directory_ = set.Read(path);
      }
    } catch (const EZipArchiver& e) {
      ShowZipException(e);
      fail();
    } catch (const std::bad_alloc&) {
      ShowMsg(GE_NoMem);
      fail();
    } catch (const std::exception&) {
      ShowMsg(LI_ErrorUnknown);
      fail();
    }
  }
  if (OnDirUpdate) OnDirUpdate(this);
}
