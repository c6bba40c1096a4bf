// The component's self-extractor and deletion: converting an archive into a
// self-extracting program, adding to one, and deleting the archive it
// replaces.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/shell/trash.h"
#include "zip/zipmessages.h"
#include "zip/zipmstr.h"
#include "zip/zipsfx.h"

namespace {

// The stream is closed on return, before callers have the same file copied. Failures come out as
// exceptions.
TZipDirectory ReadArchive(const std::string& Path) {
  TFileStream archive(Path, fmOpenRead | fmShareDenyWrite);
  TZipDirectoryReader reader(archive, cpNone, [](int32_t) {});
  return reader.Read();
}

int64_t FileSize(const std::string& Path) {
  struct stat st;
  return stat(Path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

bool TZipArchiver::SfxTextsFit() {
  const size_t sum = SFXCaption.size() + SFXDefaultDir.size() + SFXCommandLine.size();
  // The sum is in bytes and must stay below the limit; a sum equal to it is refused.
  if (sum < kSfxTextsLimit) return true;
  ShowMsg(SF_StringTooLong, "\r\nSFXCaption + SFXDefaultDir + SFXCommandLine = " + std::to_string(sum));
  return false;
}

// An ".exe" archive is a self-extractor to be made, or one already made.
bool TZipArchiver::ExeRoad() const {
  // An existing program qualifies by what the last listing left in directory_: data in front of
  // the archive, or a structure warning. Otherwise AddFiles lets the engine write to the file
  // directly.
  if (UpperCase(ExtractFileExt(zipFilename_)) != ".EXE") return false;
  return !FileExists(zipFilename_) || directory_.ZipDataStart > 0 || directory_.StructureWarning;
}

// The stub a new self-extractor gets, or the one the program has; Temp then
// holds the archive the engine adds to.
bool TZipArchiver::PrepareExe(const std::string& Temp, TSfxPrefix& Prefix) {
  if (FileExists(zipFilename_)) {
    try {
      const TZipDirectory d = ReadArchive(zipFilename_);
      Prefix.StubFile = zipFilename_;
      // StoredBase below depends on how the offsets were counted. With the data at 50000 and the
      // directory really at 80000, a stored offset of 80000 gives 50000 - 0 = 50000, and a stored
      // 30000 gives 50000 - 50000 = 0.
      Prefix.StubBytes = d.ZipDataStart;
      // The program's offsets stay counted as they were.
      Prefix.StoredBase = d.ZipDataStart - (d.RealCentralOffset - static_cast<int64_t>(d.StoredCentralOffset));
      WriteBareArchive(zipFilename_, d, Temp);
      return true;
    } catch (const EZipArchiver& e) {
      ShowZipException(e);
    } catch (const std::exception& e) {
      ShowMsg(SF_CopyData, "\n" + std::string(e.what()));
    }
    // The message has been shown by now, so AddFiles just returns.
    return false;
  }
  // The texts matter for a new program alone; the branch above leaves Prefix.Header unset.
  if (!SfxTextsFit()) return false;
  Prefix.StubFile = FindSfxStub(SFXPath, dllDirectory_);
  if (Prefix.StubFile.empty()) return ShowMsg(SF_NoZipSFXBin), false;
  Prefix.StubBytes = FileSize(Prefix.StubFile);
  Prefix.StoredBase = Prefix.StubBytes;
  Prefix.Header = SfxHeader(SFXOptions, SFXOverWriteMode, SFXCaption, SFXDefaultDir, SFXCommandLine);
  return Prefix.StubBytes >= 0 || (ShowMsg(SF_NoZipSFXBin), false);
}

int TZipArchiver::ConvertToSfx() {
  if (!SfxTextsFit()) return SF_StringTooLong;
  TSfxPrefix prefix;
  prefix.StubFile = FindSfxStub(SFXPath, dllDirectory_);
  if (prefix.StubFile.empty()) return ShowMsg(SF_NoZipSFXBin), SF_NoZipSFXBin;
  if (UpperCase(ExtractFileExt(zipFilename_)) != ".ZIP") return ShowMsg(SF_InputIsNoZip), SF_InputIsNoZip;
  prefix.StubBytes = FileSize(prefix.StubFile);
  prefix.StoredBase = prefix.StubBytes;
  prefix.Header = SfxHeader(SFXOptions, SFXOverWriteMode, SFXCaption, SFXDefaultDir, SFXCommandLine);
  const std::string exe = ChangeFileExt(zipFilename_, ".exe");
  try {
    const TZipDirectory d = ReadArchive(zipFilename_);
    // A single program can't take the place of a set spread over several disks.
    if (d.Spanned) return ShowMsg(SF_InputIsNoZip), SF_InputIsNoZip;
    WriteSelfExtractor(prefix, zipFilename_, d, exe, zipFilename_);
  } catch (const EZipArchiver& e) {
    ShowZipException(e);
    return e.StringId();
  } catch (const EFOpenError&) {
    // Handlers are tried in order, so this one has to stand before the general one to report an
    // archive that can't be opened as no zip.
    ShowMsg(SF_InputIsNoZip);
    return SF_InputIsNoZip;
  } catch (const std::exception& e) {
    ShowMsg(SF_CopyData, "\n" + std::string(e.what()));
    return SF_CopyData;
  }
  // Deleting waits until the program is written; the failures above return with the archive still
  // in place.
  DeleteWithUndo(zipFilename_);
  // Also lists the new program, so the directory matches the new name.
  SetZipFilename(exe);
  return 0;
}

bool TZipArchiver::DeleteWithUndo(const std::string& FileName) {
  if (HowToDelete == htdAllowUndo) {
    const int error = MoveToTrash(FileName);
    if (error == 0) return true;
    // Just a missing trash leads on to deleting for good. After another error the file stays, as
    // the user was promised an undo.
    if (error != ENOTSUP) return false;
  }
  return ::unlink(FileName.c_str()) == 0;
}
