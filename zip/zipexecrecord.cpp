/*
 * Builds the parameter record for one engine call from the archiver's settings, in the layout the
 * engine's version takes. The constructor first copies the strings into members, then allocates
 * one of the two layouts, and FillCommon writes the leading part both share. The record holds bare
 * addresses into those members, so each string must be complete before its address is taken and
 * stay unchanged until the call is over.
 */
#include "zip/zipexecrecord.h"

#include <algorithm>
#include <cstring>

#include "zip/zipmstr.h"

namespace {

int32_t Bool(bool value) { return value ? -1 : 0; }

}  // namespace

TZipExecRecord::TZipExecRecord(const TZipArchiver& Zip, uint64_t WindowHandle, int32_t EngineVersion,
                               const std::string& ArchiveName)
    : archiveName_(ArchiveName), tempDir_(Zip.TempDir) {
  for (int i = 0; i < Zip.FSpecArgs().Count(); ++i) specs_.push_back(Zip.FSpecArgs()[i]);
  // At most 80 characters are copied, so the last of the 81 zeroed bytes remains as the
  // terminator: a 100-character password is cut to its first 80.
  const size_t n = std::min(Zip.Password.size(), password_.size() - 1);
  std::memcpy(password_.data(), Zip.Password.data(), n);

  if (EngineVersion > 150) {
    v2_ = std::make_unique<TZipEngineExecParamsV2>();
    const auto count = static_cast<int32_t>(specs_.size());
    FillCommon(v2_->Common, Zip, WindowHandle, count);
    v2_->TempDir = tempDir_.empty() ? nullptr : tempDir_.c_str();
    specArray_.resize(specs_.size());
    for (size_t i = 0; i < specs_.size(); ++i) specArray_[i].FileSpec = specs_[i].c_str();
    v2_->FileSpecs = specArray_.empty() ? nullptr : specArray_.data();
    v2_->Seven = 7;
  } else {
    v1_ = std::make_unique<TZipEngineExecParamsV1>();
    // The array has a fixed size, so 5,000 specs go in as 4,097. SpecCount gets the same capped
    // number and so matches the slots filled below.
    const auto count = static_cast<int32_t>(std::min<size_t>(specs_.size(), kZipMaxSpecsV1));
    FillCommon(v1_->Common, Zip, WindowHandle, count);
    v1_->Seven = 7;
    for (int32_t i = 0; i < count; ++i) v1_->FileSpecs[i] = specs_[static_cast<size_t>(i)].c_str();
  }
}

void TZipExecRecord::FillCommon(TZipEngineExecParams& p, const TZipArchiver& Zip, uint64_t WindowHandle,
                                int32_t SpecCount) {
  const AddOpts o = Zip.AddOptions;
  p.Handle = Zip.Unattended ? 0 : WindowHandle;
  p.Caller = const_cast<TZipArchiver*>(&Zip);
  p.Version = kZipInterfaceVersion;
  p.Callback = &TZipArchiver::ZipEngineCallback;
  p.Trace = Bool(Zip.Trace);
  p.Password = password_.data();
  p.Encrypt = Bool(o & AddEncrypt);
  p.HiddenFiles = Bool(o & AddHiddenFiles);
  p.NoSeparateDirs = Bool(!(o & AddSeparateDirs));
  p.Verbose = Bool(Zip.Verbose || Zip.Trace);
  p.AlwaysTrue38 = -1;
  p.Level = Zip.AddCompLevel;
  p.JunkDirNames = Bool(!(o & AddDirNames));
  p.Recurse = static_cast<int16_t>((o & AddRecurseDirs) ? -1 : 0);
  p.AlwaysTrue50 = -1;
  p.ForceDOS = Bool(o & AddForceDOS);
  p.Move = Bool(o & AddMove);
  p.Update = Bool(o & AddUpdate);
  // Update wins when both options are set, so the engine sees at most one of these two flags.
  p.Freshen = Bool((o & AddFreshen) && !(o & AddUpdate));
  p.ZipTime = Bool(o & AddZipTime);
  p.SpecCount = SpecCount;
  p.ZipFileName = archiveName_.c_str();
}
