#pragma once
// One call of the zip engine: what it was asked, how it reports back.

#include <string>

#include "zip/zipengineabi.h"

// Info-ZIP's exit codes, given with zeaMessage.
enum : int32_t { kZipErrAbort = 9, kZipErrNothing = 12, kZipErrCreate = 15, kZipErrOpen = 18, kZipErrParam = 16 };

class TEngineRun {
 public:
  explicit TEngineRun(const TZipEngineExecParamsV2& params) : params_(params) {}

  const TZipEngineExecParams& Params() const { return params_.Common; }
  const TZipEngineExecParamsV2& Record() const { return params_; }
  bool Flag(int32_t field) const { return field != 0; }

  // Each report returns false once the caller has asked to stop.
  bool Report(TZipEngineAction action, const std::string& text = {}, int64_t sizeOrCount = 0, int32_t errorCode = 0);
  bool Message(const std::string& text, int32_t errorCode = 0) { return Report(zeaMessage, text, 0, errorCode); }
  bool Stopped() const { return stopped_; }
  // The first file that could not be read while the archive was written:
  // the failure is that file's, not the archive's.
  void SourceFailed(const std::string& path) {
    if (failedSource_.empty()) failedSource_ = path;
  }
  const std::string& FailedSource() const { return failedSource_; }

 private:
  const TZipEngineExecParamsV2& params_;
  bool stopped_ = false;
  std::string failedSource_;
};
