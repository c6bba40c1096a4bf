#pragma once
// Whole-file reads and replacements that several processes may do at once:
// reads hold a shared lock, read-modify-write an exclusive lock on the file
// itself, and a replacement goes through a temporary file and a rename.

#include <sys/types.h>

#include <functional>
#include <string>

enum class TLockedRead { lrOk, lrMissing, lrFailed };

// Reads the file under a shared lock. A missing file gives lrMissing and empty content.
TLockedRead ReadFileLocked(const std::string& path, std::string& content);

struct TReplaceOptions {
  mode_t CreateMode = 0666;  // for a file that does not exist yet (umask applies)
  bool ForceMode = false;    // give the file CreateMode even when it exists
};

// Opens (creating) the file, locks it exclusively, and hands its content to
// `change` with `existed` telling whether the file was there with content.
// When `change` returns true and altered the content, the new content is
// written to a temporary file beside it, synced and renamed over it, keeping
// the file's mode. Returns false when the file cannot be opened, locked or
// replaced; exceptions of `change` pass through and leave the file unchanged.
bool ReplaceFileLocked(const std::string& path, const TReplaceOptions& options,
                       const std::function<bool(std::string& content, bool existed)>& change);
