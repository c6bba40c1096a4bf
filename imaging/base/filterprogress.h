#pragma once
// The progress record of loads, saves and processing operations: the
// handler to tell, the units done and the caller's abort flag.

#include <cstdint>
#include <functional>

#include "platform/core/object.h"

// (Sender, percent done) of a load, save or processing operation.
using TProgressEvent = std::function<void(TObject* Sender, int per)>;

struct TFilterProgress {
  TProgressEvent OnProgress;        // empty: never called
  TObject* ProgressSender = nullptr;
  int32_t RowCounter = 0;           // units done, kept by the codec
  double PercentPerRow = 0;         // 100 / number of units, set by the codec
  const bool* Aborting = nullptr;   // the caller's abort flag
};

// Progress not wanted: no handler, an abort flag that stays false. Routines
// that write into the record take a copy of it.
extern const TFilterProgress NullProgress;

// Calls OnProgress with Trunc(RowCounter x PercentPerRow) when set, then
// answers whether the caller's abort flag is up.
bool ProgressAborted(TFilterProgress& progress);
