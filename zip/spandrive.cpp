/*
 * Finds where a spanned archive's part belongs on the disk now in a drive, and reads or writes
 * that disk's label and space. A removable drive keeps the volume's root apart from the archive's
 * path below it, so the same path can be joined to another root after DiskChanged. A folder drive
 * answers the same calls from whichever folder is inserted. With no disk in, both give an empty
 * part path and label, and Space fails.
 */
#include "zip/spandrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/shell/shelltypes.h"
#include "platform/shell/volumelabels.h"
#include "platform/shell/volumes.h"

namespace {

const char kBackupPrefix[] = "PKBACK# ";
// A stand-in disk's label, beside the parts on it.
const char kLabelFile[] = ".volume-label";

std::set<std::string> RemovableRoots() {
  std::set<std::string> roots;
  for (const Volume& v : LogicalVolumes())
    if (v.driveType == DRIVE_REMOVABLE) roots.insert(v.root);
  return roots;
}

bool IsMounted(const std::string& root) {
  for (const Volume& v : LogicalVolumes())
    if (v.root == root) return true;
  return false;
}

// Takes at most the first 256 bytes; a file that cannot be opened reads as empty, like a disk
// without a label.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rbe")) {
    char buf[256];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    text.assign(buf, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

// The prefix matches in either case, but exactly three digits must follow: "PKBACK# 012" gives 12,
// while "PKBACK# 12" is too short and gives 0.
int BackupDiskNumber(const std::string& Label) {
  const size_t prefix = sizeof kBackupPrefix - 1;
  if (Label.size() != prefix + 3 || UpperCase(Label.substr(0, prefix)) != kBackupPrefix) return 0;
  int number = 0;
  for (size_t i = prefix; i < Label.size(); ++i) {
    if (Label[i] < '0' || Label[i] > '9') return 0;
    number = number * 10 + (Label[i] - '0');
  }
  return number;
}

// The remainder keeps the number to three digits, the width BackupDiskNumber demands; disk 7
// becomes "PKBACK# 007".
std::string BackupLabel(int Disk) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%03d", kBackupPrefix, Disk % 1000);
  return text;
}

TRemovableDrive::TRemovableDrive(const std::string& ArchivePath) {
  const std::string path = ExpandFileName(ArchivePath);
  root_ = VolumeOfPath(path).root;
  // Drops the root and the slash after it: "/media/a/x/y.zip" on "/media/a" leaves "x/y.zip". The
  // root "/" is itself the slash, so only one character goes.
  relative_ = path.substr(root_ == "/" ? 1 : root_.size() + 1);
  removableRoots_ = RemovableRoots();
}

std::string TRemovableDrive::PartPath() {
  if (!IsMounted(root_)) return {};
  return (root_ == "/" ? std::string() : root_) + "/" + relative_;
}

std::string TRemovableDrive::Label() { return IsMounted(root_) ? VolumeLabel(root_) : std::string(); }

bool TRemovableDrive::SetLabel(const std::string& Label, std::string& Error) {
  return SetVolumeLabel(root_, Label, Error);
}

bool TRemovableDrive::Space(int64_t& Free, int64_t& Total) {
  return IsMounted(root_) && VolumeSpace(root_, Free, Total);
}

// A root that is still mounted is kept, even if other volumes have appeared. Otherwise the first
// removable root absent from the last snapshot is taken; if there is none, root_ stays and
// PartPath remains empty. The snapshot is renewed in every case, so the next change is compared
// with this one.
void TRemovableDrive::DiskChanged() {
  InvalidateVolumes();
  const std::set<std::string> now = RemovableRoots();
  if (!IsMounted(root_)) {
    for (const std::string& root : now)
      if (!removableRoots_.count(root)) {
        root_ = root;
        break;
      }
  }
  removableRoots_ = now;
}

TFolderDrive::TFolderDrive(std::vector<std::string> Folders, std::string PartName)
    : folders_(std::move(Folders)), partName_(std::move(PartName)) {}

// Null for -1 and for any index past the folders; the other methods take that as an empty drive.
const std::string* TFolderDrive::Folder() const {
  return inserted_ >= 0 && inserted_ < Count() ? &folders_[static_cast<size_t>(inserted_)] : nullptr;
}

std::string TFolderDrive::PartPath() { return Folder() ? *Folder() + "/" + partName_ : std::string(); }

std::string TFolderDrive::Label() { return Folder() ? ReadSmallFile(*Folder() + "/" + kLabelFile) : std::string(); }

bool TFolderDrive::SetLabel(const std::string& Label, std::string& Error) {
  if (!Folder()) return Error = "no disk in the drive", false;
  const std::string path = *Folder() + "/" + kLabelFile;
  FILE* f = std::fopen(path.c_str(), "wbe");
  const bool written = f && std::fwrite(Label.data(), 1, Label.size(), f) == Label.size();
  // Buffered bytes may reach the disk only at the close, so a failing fclose counts as a failed
  // write.
  if (f && std::fclose(f) != 0) return Error = path + ": " + SysErrorMessage(errno), false;
  if (!written) Error = path + ": " + SysErrorMessage(errno);
  return written;
}

bool TFolderDrive::Space(int64_t& Free, int64_t& Total) {
  if (!Folder() || !VolumeSpace(*Folder(), Free, Total)) return false;
  if (capacity_ <= 0) return true;
  int64_t used = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(*Folder(), ec))
    if (entry.is_regular_file(ec)) used += static_cast<int64_t>(entry.file_size(ec));
  Total = capacity_;
  // The folder's own files, the label included, use up the capacity: with 1000 given and 300 used,
  // 700 is free, or less if the real volume has less. Files beyond the capacity give 0, not a
  // negative number.
  Free = std::max<int64_t>(0, std::min(Free, capacity_ - used));
  return true;
}

std::unique_ptr<TSpanDrive> RemovableDriveOf(const std::string& ArchivePath) {
  if (VolumeOfPath(ExpandFileName(ArchivePath)).driveType != DRIVE_REMOVABLE) return nullptr;
  return std::make_unique<TRemovableDrive>(ArchivePath);
}
