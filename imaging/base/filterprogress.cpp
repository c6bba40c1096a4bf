/*
 * Reports the percentage done to the handler before reading the abort flag, so a flag raised
 * inside the handler counts at once.
 */
#include "imaging/base/filterprogress.h"

#include "platform/core/sysutils.h"

namespace {
const bool kNeverAbort = false;
}

const TFilterProgress NullProgress{{}, nullptr, 0, 0.0, &kNeverAbort};

bool ProgressAborted(TFilterProgress& progress) {
  if (progress.OnProgress)
    progress.OnProgress(progress.ProgressSender, Trunc(progress.RowCounter * progress.PercentPerRow));
  return progress.Aborting && *progress.Aborting;
}
