// The zip engine module: adds files to an archive over libzip, reporting to
// the zip component's callback. libzip writes a new archive beside the old
// one and puts it in place only when all went well, so a failed or stopped
// run leaves an earlier archive as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zip/engine/enginerun.h"
#include "zip/engine/filelist.h"
#include "zip/engine/progresssource.h"

namespace {

constexpr int32_t kEngineVersion = 160;

std::vector<std::string> Specs(const TZipEngineExecParamsV2& p) {
  std::vector<std::string> specs;
  for (int32_t i = 0; p.FileSpecs && i < p.Common.SpecCount; ++i)
    if (p.FileSpecs[i].FileSpec) specs.emplace_back(p.FileSpecs[i].FileSpec);
  return specs;
}

std::string ZipErrorText(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// With Update a file goes in when it is new or newer than its entry; with
// Freshen only when its entry exists and is older.
bool Wanted(TEngineRun& run, zip_t* archive, const TPendingFile& file) {
  const bool update = run.Flag(run.Params().Update), freshen = run.Flag(run.Params().Freshen);
  if (!update && !freshen) return true;
  zip_stat_t st;
  const bool present = zip_stat(archive, file.entryName.c_str(), 0, &st) == 0;
  if (!present) return update;
  return !(st.valid & ZIP_STAT_MTIME) || file.mtime > st.mtime;
}

class TAddition {
 public:
  TAddition(TEngineRun& run, zip_t* archive) : run_(run), archive_(archive) {}

  bool Add(const TPendingFile& file) {
    zip_int64_t index;
    if (file.path.empty()) {
      index = zip_dir_add(archive_, file.entryName.c_str(), ZIP_FL_ENC_GUESS);
    } else {
      zip_source_t* source = NewProgressSource(archive_, run_, file);
      index = source ? zip_file_add(archive_, file.entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) : -1;
      if (source && index < 0) zip_source_free(source);
    }
    if (index < 0) return run_.Message(file.entryName + ": " + ZipErrorText(archive_), kZipErrCreate), false;
    const auto at = static_cast<zip_uint64_t>(index);
    zip_file_set_mtime(archive_, at, file.mtime, 0);
    if (file.path.empty()) return true;
    // An empty file is stored, as Info-ZIP does: there is nothing to deflate.
    const int level = file.size == 0 ? 0 : std::clamp(run_.Params().Level, 0, 9);
    if (zip_set_file_compression(archive_, at, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, level) != 0)
      return run_.Message(file.entryName + ": " + ZipErrorText(archive_), kZipErrParam), false;
    if (run_.Flag(run_.Params().Encrypt) &&
        zip_file_set_encryption(archive_, at, ZIP_EM_TRAD_PKWARE, run_.Params().Password) != 0)
      return run_.Message(file.entryName + ": " + ZipErrorText(archive_), kZipErrParam), false;
    return true;
  }

 private:
  TEngineRun& run_;
  zip_t* archive_;
};

void SetArchiveTime(const char* archive, const std::vector<TPendingFile>& added) {
  time_t newest = 0;
  for (const TPendingFile& f : added) newest = std::max(newest, f.mtime);
  if (newest == 0) return;
  struct timespec times[2] = {{newest, 0}, {newest, 0}};
  utimensat(AT_FDCWD, archive, times, 0);
}

int32_t Run(TEngineRun& run) {
  const TZipEngineExecParams& p = run.Params();
  if (!p.ZipFileName || !*p.ZipFileName) return run.Message("no archive named", kZipErrParam), 0;
  if (run.Flag(p.Encrypt) && (!p.Password || !*p.Password)) return run.Message("no password given", kZipErrParam), 0;

  std::vector<TPendingFile> files = CollectFiles(run, Specs(run.Record()));
  int64_t total = 0;
  for (const TPendingFile& f : files) total += f.size;
  if (!run.Report(zeaTotalFiles, {}, static_cast<int64_t>(files.size())) || !run.Report(zeaTotalSize, {}, total))
    return 0;

  int error = 0;
  zip_t* archive = zip_open(p.ZipFileName, ZIP_CREATE, &error);
  if (!archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    run.Message(std::string(p.ZipFileName) + ": " + zip_error_strerror(&e), kZipErrCreate);
    zip_error_fini(&e);
    return 0;
  }
  TAddition addition(run, archive);
  std::vector<TPendingFile> added;
  for (const TPendingFile& f : files)
    if (Wanted(run, archive, f) && addition.Add(f)) added.push_back(f);
  if (added.empty()) {
    zip_discard(archive);
    run.Message("nothing to do", kZipErrNothing);
    return 0;
  }
  if (zip_close(archive) != 0) {
    if (run.Stopped()) {
      run.Message("cancelled: the archive is unchanged", kZipErrAbort);
    } else {
      const std::string failed = run.FailedSource().empty() ? std::string(p.ZipFileName) : run.FailedSource();
      run.Message(failed + ": " + ZipErrorText(archive) + "; the archive was not written", kZipErrCreate);
    }
    zip_discard(archive);
    return 0;
  }
  if (run.Flag(p.Move))
    for (const TPendingFile& f : added)
      if (!f.path.empty() && ::unlink(f.path.c_str()) != 0) run.Message(f.path + ": could not be removed", kZipErrOpen);
  if (run.Flag(p.ZipTime)) SetArchiveTime(p.ZipFileName, added);
  run.Report(zeaEndOfBatch);
  const auto count = std::count_if(added.begin(), added.end(), [](const TPendingFile& f) { return !f.path.empty(); });
  return static_cast<int32_t>(count);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t GetZipEngineVersion() { return kEngineVersion; }

extern "C" __attribute__((visibility("default"))) int32_t ZipEngineExec(TZipEngineExecParams* params) {
  // Only the record of engines above 150 is understood here, as the
  // component builds it for our version.
  if (!params) return 0;
  TEngineRun run(*reinterpret_cast<TZipEngineExecParamsV2*>(params));
  try {
    return Run(run);
  } catch (const std::exception& e) {
    run.Message(e.what(), kZipErrAbort);
    return 0;
  }
}
