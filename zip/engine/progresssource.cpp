/*
 * Feeds one file to libzip through a callback source, so that progress goes out and a stop comes
 * in while the archive is written. NewProgressSource puts a state object on the heap, and libzip
 * drives it through SourceCallback until ZIP_SOURCE_FREE deletes it. The run and the pending file
 * are held by reference and must outlive the source, because libzip reads the data only when the
 * archive is closed.
 */
#include "zip/engine/progresssource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct TSourceState {
  TEngineRun& run;
  const TPendingFile& file;
  int fd = -1;
  int64_t read = 0;
  zip_error_t error;

  TSourceState(TEngineRun& r, const TPendingFile& f) : run(r), file(f) { zip_error_init(&error); }
  ~TSourceState() {
    if (fd >= 0) ::close(fd);
    zip_error_fini(&error);
  }

  // A cancel is not recorded as a failed source, so the caller can tell a stop from an unreadable
  // file. libzip fetches the error kept here with ZIP_SOURCE_ERROR.
  zip_int64_t Fail(int zipError, int systemError = 0) {
    if (zipError != ZIP_ER_CANCELLED) run.SourceFailed(file.path);
    zip_error_set(&error, zipError, systemError);
    return -1;
  }

  zip_int64_t Open() {
    if (!run.Report(zeaNewFile, file.path, file.size)) return Fail(ZIP_ER_CANCELLED);
    fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(ZIP_ER_OPEN, errno);
    read = 0;
    return 0;
  }

  zip_int64_t Read(void* data, zip_uint64_t length) {
    ssize_t n;
    do n = ::read(fd, data, length);
    while (n < 0 && errno == EINTR);
    if (n < 0) return Fail(ZIP_ER_READ, errno);
    const int64_t before = read / kZipProgressBlock;
    read += n;
    // One read may cross no block boundary or several: going from half a block to two and a half
    // reports twice. A last partial block reports nothing.
    for (int64_t step = before; step < read / kZipProgressBlock; ++step)
      if (!run.Report(zeaProgressStep, {}, file.size)) return Fail(ZIP_ER_CANCELLED);
    return n;
  }

  zip_int64_t Stat(void* data, zip_uint64_t length) {
    if (length < sizeof(zip_stat_t)) return Fail(ZIP_ER_INVAL);
    auto* st = static_cast<zip_stat_t*>(data);
    zip_stat_init(st);
    st->size = static_cast<zip_uint64_t>(file.size);
    st->mtime = file.mtime;
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }

  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

zip_int64_t SourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* state = static_cast<TSourceState*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      return state->Open();
    case ZIP_SOURCE_READ:
      return state->Read(data, length);
    case ZIP_SOURCE_CLOSE:
      state->Close();
      return 0;
    case ZIP_SOURCE_STAT:
      return state->Stat(data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&state->error, data, length);
    case ZIP_SOURCE_FREE:
      delete state;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return state->Fail(ZIP_ER_OPNOTSUPP);
  }
}

}  // namespace

zip_source_t* NewProgressSource(zip_t* archive, TEngineRun& run, const TPendingFile& file) {
  auto* state = new TSourceState(run, file);
  zip_source_t* source = zip_source_function(archive, SourceCallback, state);
  // With no source made, ZIP_SOURCE_FREE will never come, so the state is deleted here.
  if (!source) delete state;
  return source;
}
