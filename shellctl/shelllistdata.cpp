/*
 * Holds the folder a list shows and answers questions about its items, asking the shell on demand.
 * An item's data owns its relative list and joins it to the folder's absolute list for calls that
 * need the full one; name and standard detail texts are cached until ClearCache. All items refer
 * to one shared source for folder, details and allocator, so their data must be destroyed before
 * the source is. Details come from the folder's own interface if it has one, else from file
 * information.
 */
#include "shellctl/shelllistdata.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/shell/folderdetails.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/shellmalloc.h"
#include "platform/shell/volumes.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shconsts.h"
#include "shellctl/shelldetails.h"
#include "shellctl/shellnaming.h"

namespace {

constexpr uint32_t kItemAttributeMask = 0xF00F0037;

// Kilobytes rounded up, with thousands separators: "20KB".
std::string KilobytesText(uint64_t bytes) {
  // Dividing before rounding avoids the overflow that adding 1023 first could cause. 20000 bytes
  // give 19 with a remainder, hence 20; 0 bytes stay 0.
  const std::string digits = std::to_string(bytes / 1024 + (bytes % 1024 != 0));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 and one before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return Format(ShConstText(ShConsts::SSizeKB).c_str(), grouped);
}

template <class T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

// The allocator is held for the source's whole life, across Open and Close, because item lists are
// freed through it.
TScShellListSource::TScShellListSource() { SHGetMalloc(&allocator_); }

TScShellListSource::~TScShellListSource() {
  // Close frees the folder's list through the allocator, so it must run before the allocator is
  // released.
  Close();
  ReleaseAndClear(allocator_);
}

void TScShellListSource::Open(IShellFolder* folder, PCIDL folderPidl) {
  // Copied before Close, because the list passed in may be the one Close frees.
  PIDL copy = folderPidl ? CopyPidl(allocator_, folderPidl) : nullptr;
  Close();
  pidl_ = copy;
  folder_ = folder;
  if (folder_) folder_->AddRef();
  details_ = folder_ ? GetShellDetails(folder_) : nullptr;
  path_ = pidl_ ? PidlToPath(pidl_) : std::string();
}

void TScShellListSource::Close() {
  ReleaseAndClear(details_);
  ReleaseAndClear(folder_);
  if (pidl_ && allocator_) allocator_->Free(pidl_);
  pidl_ = nullptr;
  path_.clear();
}

TScShListData::TScShListData(TScShellListSource& source, PIDL relPidl) : source_(source), relPidl_(relPidl) {}

TScShListData::~TScShListData() {
  ClearCache();
  if (source_.Allocator()) source_.Allocator()->Free(relPidl_);
}

PCIDL TScShListData::GetAbsIdList() {
  // Built once and kept. The pointer belongs to this object and is valid until ClearCache,
  // SetRelPidl or destruction.
  if (!absPidl_) absPidl_ = ConcatPidls(source_.Allocator(), source_.FolderPidl(), relPidl_);
  return absPidl_;
}

std::string TScShListData::GetPath() {
  std::string path;
  if (!SHGetPathFromIDList(GetAbsIdList(), path)) path.clear();
  return path;
}

std::string TScShListData::GetFileName() {
  return ExtractFileName(GetPath());
}

uint32_t TScShListData::GetAttributes() {
  // The call reads this as the attributes wanted and overwrites it with those the item has. The
  // mask must keep every bit tested by IsFolder, CanRename and LoadDetails. On failure 0 is
  // returned, so those tests all say no.
  uint32_t attributes = kItemAttributeMask;
  PCIDL items[] = {relPidl_};
  if (!source_.Folder() || FAILED(source_.Folder()->GetAttributesOf(1, items, &attributes))) return 0;
  return attributes;
}

bool TScShListData::IsFolder() { return (GetAttributes() & SFGAO_FOLDER) != 0; }

bool TScShListData::IsLink() {
  // Decided by the file name, not by the link attribute. "A.LNK" counts as a link; a virtual item
  // has no path, so its empty name does not.
  const std::string name = GetFileName();
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& ch : extension)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return extension == ".lnk";
}

bool TScShListData::CanRename() { return (GetAttributes() & SFGAO_CANRENAME) != 0; }

const std::string& TScShListData::GetDisplayName() {
  if (!hasDisplayName_) {
    SHFILEINFO info;
    if (SHGetFileInfo(GetAbsIdList(), 0, &info, SHGFI_PIDL | SHGFI_DISPLAYNAME)) displayName_ = info.szDisplayName;
    // Set even if the shell gave no name, so a failed lookup is not repeated until ClearCache.
    hasDisplayName_ = true;
  }
  return displayName_;
}

void TScShListData::SetRelPidl(PIDL relPidl) {
  // The cached absolute list and texts derive from the old relative list and must go with it. The
  // new list must be a different one, since the old one is freed here.
  ClearCache();
  if (source_.Allocator()) source_.Allocator()->Free(relPidl_);
  relPidl_ = relPidl;
}

void TScShListData::ClearCache() {
  if (absPidl_ && source_.Allocator()) source_.Allocator()->Free(absPidl_);
  absPidl_ = nullptr;
  displayName_.clear();
  hasDisplayName_ = false;
  detailsLoaded_ = false;
  size_.clear();
  type_.clear();
  modified_.clear();
}

std::string TScShListData::GetDetail(int column) {
  if (column <= 0) return {};
  if (IShellDetails* details = source_.Details()) {
    SHELLDETAILS detail;
    std::string text;
    if (SUCCEEDED(details->GetDetailsOf(relPidl_, static_cast<uint32_t>(column), &detail))) {
      // The item's list is passed because the returned string may be an offset into it. The text
      // must be copied out before the structure is freed.
      StrRetToString(relPidl_, detail.str, text);
      StrRetFree(detail.str);
    }
    return text;
  }
  LoadDetails();
  switch (column) {
    case 1: return size_;
    case 2: return type_;
    case 3: return modified_;
    default: return {};
  }
}

void TScShListData::LoadDetails() {
  if (detailsLoaded_) return;
  // Set before the work, so an item whose file cannot be read is not asked again for each column
  // drawn.
  detailsLoaded_ = true;
  const uint32_t attributes = GetAttributes();
  if (!(attributes & SFGAO_FILESYSTEM)) {
    type_ = ShConstText(ShConsts::SSystemFolder);
  } else {
    SHFILEINFO info;
    if (SHGetFileInfo(GetAbsIdList(), 0, &info, SHGFI_PIDL | SHGFI_TYPENAME)) type_ = info.szTypeName;
  }
  // A volume root has no size or date of its own worth showing.
  const std::string path = GetPath();
  struct stat st;
  // An early return leaves size and date empty but keeps the type found above. lstat describes a
  // symbolic link itself, not its target.
  if (path.empty() || GetDriveType(path) != DRIVE_NO_ROOT_DIR || lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) size_ = KilobytesText(static_cast<uint64_t>(st.st_size));
  // Time in nanoseconds: 2 seconds and 5 nanoseconds become 2000000005.
  int64_t written = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A file without a last-write time shows when it was made.
  struct statx made;
  if (written == 0 && statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &made) == 0 &&
      (made.stx_mask & STATX_BTIME))
    written = static_cast<int64_t>(made.stx_btime.tv_sec) * 1000000000 + made.stx_btime.tv_nsec;
  modified_ = FormatModified(written);
}
