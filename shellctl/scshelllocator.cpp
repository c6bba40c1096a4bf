/*
 * Holds a folder either as a special-folder number or as its own copy of an item list, with kind_
 * telling which. For a special folder pidl_ is just a cache that GetPidl fills on first use; for
 * lkPidl a nil pidl_ means the Desktop. The setters and Assign report changes through OnChange,
 * while ReadPidl replaces the value silently.
 */
#include "shellctl/scshelllocator.h"

#include <vector>

#include "platform/shell/itemrecord.h"
#include "platform/shell/shellapi.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shellnaming.h"

namespace {
// Limits what a size field in a stream can make ReadPidl allocate to 1,048,576 bytes.
constexpr uint32_t kLargestStreamedPidl = 1u << 20;
}  // namespace

TScShellLocator::~TScShellLocator() { FreePidl(); }

void TScShellLocator::FreePidl() {
  ShellFree(pidl_);
  pidl_ = nullptr;
}

void TScShellLocator::Changed() {
  if (OnChange) OnChange(this);
}

PCIDL TScShellLocator::GetPidl() {
  if (kind_ == lkSpecialFolder && !pidl_) SHGetSpecialFolderLocation(0, csidl_, &pidl_);
  return pidl_;
}

void TScShellLocator::SetPidl(PCIDL pidl) {
  bool desktop = !pidl || PidlSize(pidl) <= 2;
  // Worked out before FreePidl, as the comparison needs the old list. Leaving a special folder
  // counts as a change even when the new list names the same place.
  bool changed = kind_ == lkSpecialFolder;
  if (pidl_) {
    int order = ComparePidls(pidl_, pidl);
    changed = changed || (order != 0 && order != kComparePidlsFailed);
  } else {
    // Nil and the empty list are both the Desktop.
    changed = changed || !desktop;
  }
  FreePidl();
  kind_ = lkPidl;
  if (!desktop) pidl_ = CopyPidl(nullptr, pidl);
  if (changed) Changed();
}

void TScShellLocator::SetSpecialFolder(uint8_t csidl) {
  if (kind_ == lkSpecialFolder && csidl_ == csidl) return;
  FreePidl();
  kind_ = lkSpecialFolder;
  csidl_ = csidl;
  Changed();
}

std::string TScShellLocator::GetPath() { return PidlToPath(GetPidl()); }

void TScShellLocator::SetPath(const std::string& path) {
  PIDL pidl = nullptr;
  if (FAILED(PathToPidl(path, &pidl))) {
    // A path that cannot be resolved selects the Desktop.
    SetPidl(nullptr);
    return;
  }
  SetPidl(pidl);
  // SetPidl has stored a copy, so the list from PathToPidl is released here.
  ShellFree(pidl);
}

bool TScShellLocator::IsEqual(const TScShellLocator& Other) const {
  // Different kinds are never equal, even if both lead to the same folder.
  if (kind_ != Other.kind_) return false;
  if (this == &Other) return true;
  if (kind_ == lkPidl) return ComparePidls(pidl_, Other.pidl_) == 0;
  return csidl_ == Other.csidl_;
}

void TScShellLocator::Assign(const TScShellLocator* Source) {
  if (!Source) {
    if (!pidl_) return;
    FreePidl();
    kind_ = lkPidl;
    Changed();
    return;
  }
  // This also catches assignment to itself, where FreePidl would destroy the list about to be
  // copied.
  if (IsEqual(*Source)) return;
  FreePidl();
  kind_ = Source->kind_;
  if (kind_ == lkSpecialFolder) csidl_ = Source->csidl_;
  else if (Source->pidl_) pidl_ = CopyPidl(nullptr, Source->pidl_);
  Changed();
}

void TScShellLocator::Assign(const TPersistent& Source) {
  if (auto* locator = dynamic_cast<const TScShellLocator*>(&Source)) Assign(locator);
  else TPersistent::Assign(Source);
}

void TScShellLocator::ReadPidl(TStream& stream) {
  uint8_t kind = 0;
  stream.ReadBuffer(&kind, 1);
  FreePidl();
  if (kind != lkPidl) {
    stream.ReadBuffer(&csidl_, 1);
    kind_ = lkSpecialFolder;
    return;
  }
  uint32_t size = 0;
  stream.ReadBuffer(&size, 4);
  kind_ = lkPidl;
  // WritePidl stores a nil list as size 0. It comes back as special folder 0, the Desktop, so the
  // kind changes over a round trip.
  if (size == 0) {
    kind_ = lkSpecialFolder;
    csidl_ = 0;
    return;
  }
  if (size < 2 || size > kLargestStreamedPidl) return;
  std::vector<uint8_t> bytes(size);
  stream.ReadBuffer(bytes.data(), size);
  // The list must fill its stated size exactly: one that ends after 14 of 20 bytes is refused,
  // which leaves the locator at the Desktop.
  if (!IsValidIdList(bytes.data(), size) || PidlSize(reinterpret_cast<PCIDL>(bytes.data())) != size) return;
  if (size > 2) pidl_ = CopyPidl(nullptr, reinterpret_cast<PCIDL>(bytes.data()));
}

void TScShellLocator::WritePidl(TStream& stream) const {
  uint8_t kind = kind_;
  stream.WriteBuffer(&kind, 1);
  if (kind_ == lkSpecialFolder) {
    stream.WriteBuffer(&csidl_, 1);
    return;
  }
  // A 14-byte list takes 19 bytes in the stream: the kind, four bytes of size and the list with
  // its terminator.
  uint32_t size = static_cast<uint32_t>(PidlSize(pidl_));
  stream.WriteBuffer(&size, 4);
  if (size) stream.WriteBuffer(pidl_, size);
}
