#pragma once
// Writing a whole archive onto the disks of a drive, part after part: the
// first part starts with the spanning signature, no header is split between
// two disks, each entry's disk and offset (and the directory's) are
// rewritten for where they land, and each disk is labelled "PKBACK# nnn".
// The user is asked for every disk, and before overwriting a file or a disk
// that was already written.

#include <cstdint>
#include <functional>
#include <string>

#include "zip/spandrive.h"

struct TSpanLimits {
  int64_t KeepFreeOnDisk1 = 0;  // bytes left free on the first disk
  int64_t MaxVolumeSize = 0;  // largest part; 0 for the whole disk
  int64_t MinFreeVolumeSize = 65536;  // smallest free space a disk must offer
};

struct TSpanUser {
  // A message box with the given buttons; returns the button pressed.
  std::function<int(const std::string& Text, unsigned Type)> Ask;
  // A message of the table, with extra text, not a question.
  std::function<void(int32_t Id, const std::string& Extra)> Tell;
  // Between blocks: lets the user cancel (raise to stop).
  std::function<void()> Tick;
};

// Raises EZipArchiver when the archive cannot be read, a disk cannot be
// written or the user cancels; the disks written so far then hold an
// incomplete set.
void WriteSpannedArchive(const std::string& Archive, TSpanDrive& Drive, const TSpanLimits& Limits,
                         const TSpanUser& User);
