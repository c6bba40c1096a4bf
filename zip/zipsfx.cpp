/*
 * Builds a self-extracting archive by joining a stub program, a fixed-size header and the copied
 * zip data, and can also write the zip data out alone. The stub lookup and the header builder
 * supply what a caller puts in a TSfxPrefix. The writer then assembles everything in a temporary
 * file and renames it over the target only once the size is confirmed.
 */
#include "zip/zipsfx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/scopeexit.h"
#include "platform/core/tempfile.h"
#include "platform/core/sysutils.h"
#include "zip/zipcopy.h"
#include "zip/zipmessages.h"

namespace {

const char kStubName[] = "ZipSFX.bin";

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string SfxHeader(uint8_t Options, int OverWriteMode, const std::string& Caption, const std::string& DefaultDir,
                      const std::string& CommandLine) {
  std::string header = "MPU";
  // Options 0x05 with mode 2 gives 0x05 | 0x40 = 0x45.
  header += static_cast<char>((Options & 0x1F) | (OverWriteMode & 3) << 5);
  for (const std::string* text : {&Caption, &DefaultDir, &CommandLine})
    header += static_cast<char>(std::min<size_t>(text->size(), 255));
  header += Caption + DefaultDir + CommandLine;
  // Seven bytes precede the texts, so texts of at most 249 bytes fill the 256 exactly; anything
  // longer would be cut off here.
  header.resize(kSfxHeaderSize, '\0');
  return header;
}

std::string FindSfxStub(const std::string& StubPath, const std::string& DllDirectory) {
  if (!StubPath.empty() && IsFile(StubPath)) return StubPath;
  const std::string inProgram = ProgramFolder() + kStubName;
  if (IsFile(inProgram)) return inProgram;
  if (!DllDirectory.empty() && IsFile(DllDirectory + "/" + kStubName)) return DllDirectory + "/" + kStubName;
  return {};
}

void WriteSelfExtractor(const TSfxPrefix& Prefix, const std::string& Archive, const TZipDirectory& Directory,
                        const std::string& Target, const std::string& ModeOf) {
  std::string tempName;
  TUniqueFd fd = CreateTempFileBeside(Target, tempName);
  if (!fd.Valid()) throw EZipArchiver(DS_NoOutFile, true);
  // Every throw below removes the temporary file through this guard.
  TScopeExit removeTemp([&] { ::unlink(tempName.c_str()); });

  THandleStream out(fd.Get());
  int64_t written = 0;
  try {
    TFileStream stub(Prefix.StubFile, fmOpenRead | fmShareDenyWrite);
    CopyBytes(stub, out, Prefix.StubBytes, SF_CopyHeader);
  } catch (const EFOpenError&) {
    throw EZipArchiver(SF_CopyHeader, true);
  }
  const auto headerSize = static_cast<int64_t>(Prefix.Header.size());
  if (headerSize && out.Write(Prefix.Header.data(), headerSize) != headerSize) throw EZipArchiver(SF_CopyHeader, true);
  written = Prefix.StubBytes + headerSize;
  TFileStream source(Archive, fmOpenRead | fmShareDenyWrite);
  // Here written is still the position where the zip data starts; adding the copied count makes it
  // the expected file size.
  written += CopyZipData(source, Directory, out, {written, Prefix.StoredBase});

  struct stat st;
  if (fstat(fd.Get(), &st) != 0 || st.st_size != written) throw EZipArchiver(SF_CopyData, true);
  if (stat(ModeOf.c_str(), &st) == 0) fchmod(fd.Get(), st.st_mode & 07777);
  // Syncing before the rename keeps Target from naming data that has not reached the disk.
  if (fsync(fd.Get()) != 0 || ::rename(tempName.c_str(), Target.c_str()) != 0) throw EZipArchiver(DS_WriteError, true);
  removeTemp.Dismiss();
}

void WriteBareArchive(const std::string& Archive, const TZipDirectory& Directory, const std::string& Target) {
  // Archive and Target must differ, because fmCreate empties an existing file.
  TFileStream source(Archive, fmOpenRead | fmShareDenyWrite);
  TFileStream out(Target, fmCreate);
  CopyZipData(source, Directory, out, {});
}
