/*
 * Hands each engine event to the caller's callback and remembers an answer of -1, after which
 * nothing more is reported.
 */
#include "zip/engine/enginerun.h"

#include <algorithm>
#include <cstring>

bool TEngineRun::Report(TZipEngineAction action, const std::string& text, int64_t sizeOrCount, int32_t errorCode) {
  if (stopped_) return false;
  if (!params_.Common.Callback) return true;
  TZipEngineCallbackData data{};
  data.Caller = params_.Common.Caller;
  data.Action = action;
  data.ErrorCode = errorCode;
  data.SizeOrCount = sizeOrCount;
  // Longer text is cut, leaving the last byte as the terminating zero.
  const size_t n = std::min(text.size(), sizeof data.Text - 1);
  std::memcpy(data.Text, text.data(), n);
  if (params_.Common.Callback(&data) == -1) stopped_ = true;
  return !stopped_;
}
