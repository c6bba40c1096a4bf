#pragma once
// The parameter record of one engine call, with the copies of the strings
// it points to, all owned for as long as the call runs.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "zip/zipengineabi.h"

class TZipArchiver;

class TZipExecRecord {
public:
  // Engines above version 150 get the record with the array of file names;
  // older ones the one with up to 4,097 file-name addresses.
  TZipExecRecord(const TZipArchiver& Zip, uint64_t WindowHandle, int32_t EngineVersion, const std::string& ArchiveName);

  TZipEngineExecParams* Params() { return v2_ ? &v2_->Common : &v1_->Common; }
  bool Extended() const { return v2_ != nullptr; }
  const TZipEngineExecParamsV1& Short() const { return *v1_; }
  const TZipEngineExecParamsV2& Long() const { return *v2_; }

private:
  void FillCommon(TZipEngineExecParams& p, const TZipArchiver& Zip, uint64_t WindowHandle, int32_t SpecCount);

  std::vector<std::string> specs_;
  std::string archiveName_, tempDir_;
  std::array<char, 81> password_{};
  std::vector<TZipFileSpec> specArray_;
  std::unique_ptr<TZipEngineExecParamsV1> v1_;
  std::unique_ptr<TZipEngineExecParamsV2> v2_;
};
