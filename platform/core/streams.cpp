/*
 * Implements a stream base and its descriptor, file and memory kinds. The base builds position,
 * size, exact transfers and copying on the virtual Read, Write and Seek, so a new kind mainly has
 * to supply those three. Read and Write may move fewer bytes than asked; ReadBuffer and
 * WriteBuffer turn a shortfall into an exception. Descriptor streams leave the position to the
 * system, while memory streams keep it in position_.
 */
#include "platform/core/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

int64_t TStream::Position() { return Seek(0, TSeekOrigin::soCurrent); }

void TStream::SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }

// Seeks to the end and back, so the position is kept. A descriptor that cannot seek, such as a
// pipe, gives -1.
int64_t TStream::Size() {
  int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError(SysConst::SReadError);
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(SysConst::SWriteError);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Only count 0 rewinds the source; a positive count copies from where it stands.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  int64_t total = count;
  // Chunks hold at most 0xF000 (61440) bytes: 100000 bytes go as 61440 and then 38560.
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(count, 0xF000)));
  while (count > 0) {
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
  return total;
}

int64_t THandleStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::read(handle_, p + done, static_cast<size_t>(std::min<int64_t>(count - done, 1 << 30)));
    // A signal came before any byte moved; stopping here would pass for the end of the data.
    if (n < 0 && errno == EINTR) continue;
    // End of data and errors both end the loop, so the caller sees just a short count.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::write(handle_, p + done, static_cast<size_t>(std::min<int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(handle_, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

void THandleStream::SetSize(int64_t newSize) {
  int64_t pos = Position();
  if (::ftruncate(handle_, static_cast<off_t>(newSize)) != 0) RaiseLastOSError();
  // ftruncate leaves the offset alone, so one past the new end is pulled back: at 100, cutting to
  // 40 gives 40.
  if (pos > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : THandleStream(-1), fileName_(fileName) {
  // Compared whole and first, since fmCreate has the access bits set as well.
  if (mode == fmCreate) {
    handle_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (handle_ < 0) throw EFCreateError(Format(SysConst::SFCreateError, fileName, SysErrorMessage(errno)));
  } else {
    // The mask drops the share bits: fmOpenRead | fmShareDenyWrite is 0x20, which leaves 0 and
    // opens read-only.
    int access = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    handle_ = ::open(fileName.c_str(), access | O_CLOEXEC);
    if (handle_ < 0) throw EFOpenError(Format(SysConst::SFOpenError, fileName, SysErrorMessage(errno)));
    struct stat st;
    // A folder opens on Linux but cannot be read as a file.
    if (::fstat(handle_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(handle_);
      // A throwing constructor does not run its own class's destructor, hence the close by hand
      // above.
      throw EFOpenError(Format(SysConst::SFOpenError, fileName, SysErrorMessage(EISDIR)));
    }
  }
}

TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || position_ >= Size()) return 0;
  int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = position_ + count;
  // Grows before the copy, as resizing may move the storage. A gap left by seeking past the end
  // becomes zeros: size 4, position 6 and 3 bytes written give size 9.
  if (end > Size()) SetSize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning: position_ = offset; break;
    case TSeekOrigin::soCurrent: position_ += offset; break;
    case TSeekOrigin::soEnd: position_ = Size() + offset; break;
  }
  // A position before the start is cut to 0, whereas one past the end is allowed.
  if (position_ < 0) position_ = 0;
  return position_;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  try {
    data_.resize(static_cast<size_t>(newSize));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
  data_.clear();
  // clear alone would keep the memory reserved.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  int64_t n = stream.Size();
  SetSize(n);
  if (n > 0) stream.ReadBuffer(data_.data(), n);
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) {
  if (!data_.empty()) stream.WriteBuffer(data_.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}
