/*
 * Copies a finished zip archive onto a series of disks, rewriting its directory for where each
 * piece lands. WriteSpannedArchive first reads the directory and measures the largest piece that
 * may not be split, then copies the entries in file order and writes the central headers and end
 * records. TPartWriter decides where bytes go: it asks for disks, checks them, and moves on when
 * one is full. The disk and offset it returns for each local header are what the new central
 * header stores, so all entries must be placed before the directory is written.
 */
#include "zip/spanwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <numeric>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/byteorder.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/core/uniquefd.h"
#include "platform/gui/dialogs/msgbox.h"
#include "zip/zipdirectory.h"
#include "zip/zipmessages.h"
#include "zip/ziprecords.h"

namespace {

using namespace zipformat;

// Entry data is read in pieces of 1 MiB, and the user can cancel after each piece.
constexpr int64_t kBlock = 1 << 20;

EZipArchiver Failure(int32_t id, const std::string& path, int error) {
  EZipArchiver e(id, true);
  e.SetMessage(e.Message() + "\n" + path + ": " + SysErrorMessage(error));
  return e;
}

// The parts as they are written: one disk after the other, each asked for.
class TPartWriter {
public:
  // The disk already in the drive only gives a first guess at the part size, for the count in the
  // first prompt; Prepare measures each disk again. Drive, limits and user are kept as references
  // and must outlive the writer.
  TPartWriter(TSpanDrive& Drive, const TSpanLimits& Limits, const TSpanUser& User, int64_t Total, int64_t Largest)
      : drive_(Drive), limits_(Limits), user_(User), remaining_(Total), largest_(Largest) {
    int64_t free = 0, size = 0;
    if (drive_.Space(free, size)) guess_ = PartSize(Usable(free, 0));
  }

  // Counted from 0, as the zip records store it; prompts and labels show one more.
  uint32_t Disk() const { return static_cast<uint32_t>(disk_); }
  int64_t Offset() const { return written_; }

  // A record that stays whole on one disk, made for where it lands; returns
  // where that is. A disk fuller than it said takes the record back and the
  // next disk gets it.
  std::pair<uint32_t, int64_t> WriteWhole(const std::function<std::string(uint32_t Disk, int64_t Offset)>& Make) {
    // Make may run several times for one record, because its bytes can depend on the disk and
    // offset. It must give the right result on each call, not just the first.
    for (;;) {
      const std::string bytes = Make(Disk(), Offset());
      const auto size = static_cast<int64_t>(bytes.size());
      if (!Fits(size)) {
        NextDisk();
        continue;
      }
      const std::pair<uint32_t, int64_t> at{Disk(), Offset()};
      if (Put(bytes.data(), size) == size) return at;
      // Cuts off the half-written record. If 20 of 50 bytes went in at offset 1000, the part goes
      // back to 1000 bytes and the 20 count as remaining again. Setting the capacity to the same
      // offset makes Fits refuse this disk on the next round.
      if (ftruncate(fd_.Get(), at.second) != 0 || lseek(fd_.Get(), at.second, SEEK_SET) != at.second)
        throw Failure(DS_WriteError, path_, errno);
      remaining_ += written_ - at.second;
      capacity_ = written_ = at.second;
    }
  }

  // Bytes that may run on from one disk to the next.
  void WriteData(const char* Data, int64_t Count) {
    while (Count > 0) {
      // With 100 bytes of room and 250 to write, 100 go here and 150 on the next disk.
      if (!Fits(1)) NextDisk();
      const int64_t put = Put(Data, std::min(Count, capacity_ - written_));
      if (put == 0) capacity_ = written_;  // full before its time: the rest goes on the next disk
      Data += put;
      Count -= put;
    }
  }

  void Finish() { Close(); }

  // The old part is synced and closed before the prompt, so the disk may be taken out when the
  // user sees it. The prompt repeats until Prepare accepts a disk; Cancel leaves by an exception.
  void NextDisk() {
    Close();
    ++disk_;
    for (;;) {
      // This disk plus the further ones at the guessed size. On the first disk, 2500 bytes left at
      // 1000 a part give 1 + 2499 / 1000 = 3; the one taken off keeps 2000 bytes at 2 disks.
      const int total = disk_ + 1 + static_cast<int>(guess_ > 0 ? std::max<int64_t>(0, remaining_ - 1) / guess_ : 0);
      const std::string prompt = ZipMessageText(DS_InsertVolume, disk_ + 1, std::max(total, disk_ + 1)) +
                                 ZipMessageText(DS_InDrive, drive_.Name());
      if (user_.Ask(prompt, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) throw EZipArchiver(DS_Canceled, true);
      drive_.DiskChanged();
      if (Prepare()) return;
    }
  }

private:
  // The free space a disk offers the set: on the first, less what is to be kept free there.
  int64_t Usable(int64_t free, int disk) const { return disk == 0 ? free - limits_.KeepFreeOnDisk1 : free; }
  int64_t PartSize(int64_t usable) const {
    return limits_.MaxVolumeSize > 0 ? std::min(usable, limits_.MaxVolumeSize) : usable;
  }

  // Before the first disk no file is open, so nothing fits.
  bool Fits(int64_t Count) const { return fd_.Valid() && capacity_ - written_ >= Count; }

  // Writes what the disk takes: fewer bytes than Count only when it takes no more.
  int64_t Put(const char* Data, int64_t Count) {
    // Only a full disk or a part at its file size limit ends the loop early; other errors raise.
    // The counters take just the bytes that went in, so callers can carry on from the returned
    // count.
    int64_t done = 0;
    while (done < Count) {
      const ssize_t n = ::write(fd_.Get(), Data + done, static_cast<size_t>(Count - done));
      if (n < 0 && errno == EINTR) continue;
      // A full disk, or a part past what its file system holds in one file.
      if (n < 0 && (errno == ENOSPC || errno == EFBIG)) break;
      if (n <= 0) throw Failure(DS_WriteError, path_, n < 0 ? errno : EIO);
      done += n;
    }
    written_ += done;
    remaining_ -= done;
    return done;
  }

  // Takes the disk now in the drive when it may be written; false to ask again.
  bool Prepare() {
    path_ = drive_.PartPath();
    if (path_.empty()) {
      user_.Tell(DS_DriveNoMount, ZipMessageText(DS_DriveNoMount, drive_.Name()));
      return false;
    }
    struct stat st {};
    // lstat looks at a link itself, not its target, in keeping with the unlink further down.
    // Device and inode identify a part of this set even when it is reached by another path.
    const bool exists = lstat(path_.c_str(), &st) == 0;
    // A part of this very set is never overwritten: the set would be lost.
    if (exists && parts_.count({st.st_dev, st.st_ino})) return false;
    const int labelled = BackupDiskNumber(drive_.Label());
    // A lower number suggests a disk already used: label 2 when the fourth disk is wanted asks
    // first, while 4 or more does not.
    if (labelled > 0 && labelled < disk_ + 1 &&
        user_.Ask(ZipMessageText(DS_AskPrevFile, labelled), MB_YESNO | MB_ICONWARNING) != IDYES)
      return false;
    if (exists && user_.Ask(ZipMessageText(DS_AskDeleteFile, path_), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    // The label and the part's folder first: the space they take is not the part's.
    std::string error;
    // A disk that takes no label can still hold a part, so this is told once for the whole set and
    // writing goes on.
    if (!drive_.SetLabel(BackupLabel(disk_ + 1), error) && !labelWarned_) {
      labelWarned_ = true;
      user_.Tell(DS_NoVolume, ZipMessageText(DS_NoVolume) + "\n" + error);
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    int64_t free = 0, size = 0;
    if (!drive_.Space(free, size)) {
      user_.Tell(DS_DriveNoMount, ZipMessageText(DS_DriveNoMount, drive_.Name()));
      return false;
    }
    // The file about to be replaced gives its space back, so its size counts as free. A link's
    // target is not removed, so only a regular file counts.
    const int64_t usable = Usable(free + (exists && S_ISREG(st.st_mode) ? st.st_size : 0), disk_);
    const int64_t capacity = PartSize(usable);
    // A part must be able to hold the largest unsplittable record; otherwise WriteWhole would ask
    // for one disk after another and never place it.
    if (usable < limits_.MinFreeVolumeSize || capacity < largest_) {
      user_.Tell(DS_NoDiskSpace, ZipMessageText(DS_NoDiskSpace));
      return false;
    }
    if (exists) ::unlink(path_.c_str());  // a link there is replaced, not followed
    // O_EXCL makes the open fail if something has appeared at the path since the unlink.
    fd_.Reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd_.Valid() || fstat(fd_.Get(), &st) != 0) {
      user_.Tell(DS_NoOutFile, Failure(DS_NoOutFile, path_, errno).Message());
      fd_.Reset();
      return false;
    }
    parts_.insert({st.st_dev, st.st_ino});
    written_ = 0;
    capacity_ = guess_ = capacity;
    // Only the first part starts with the signature, so the first local header lands at offset 4
    // there.
    if (disk_ == 0) {
      uint8_t signature[4];
      StoreLE32(signature, kSpanSignature);
      if (Put(reinterpret_cast<const char*>(signature), 4) != 4) throw Failure(DS_WriteError, path_, ENOSPC);
    }
    return true;
  }

  // Release comes first so that a raised failure cannot lead to a second close. The fsync error is
  // saved because close may change errno.
  void Close() {
    if (!fd_.Valid()) return;
    const int fd = fd_.Release();
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !synced) throw Failure(DS_WriteError, path_, synced ? errno : error);
  }

  TSpanDrive& drive_;
  const TSpanLimits& limits_;
  const TSpanUser& user_;
  // Bytes still to be written, used only to estimate the number of disks.
  int64_t remaining_;
  int64_t largest_;
  int64_t guess_ = 0;
  int disk_ = -1;
  std::string path_;
  TUniqueFd fd_;
  // Bytes in the current part, which is also the next offset in it, and the most the part may
  // hold. Lowering the capacity to the bytes written marks the disk as full.
  int64_t written_ = 0, capacity_ = 0;
  std::set<std::pair<dev_t, ino_t>> parts_;
  bool labelWarned_ = false;
};

}  // namespace

void WriteSpannedArchive(const std::string& Archive, TSpanDrive& Drive, const TSpanLimits& Limits,
                         const TSpanUser& User) {
  TFileStream in(Archive, fmOpenRead | fmShareDenyWrite);
  TZipDirectoryReader reader(in, cpNone, [](int32_t) {});
  const TZipDirectory d = reader.Read();
  const std::vector<TRawCentralEntry> entries =
      ReadRawCentralEntries(in, d.RealCentralOffset, d.CentralEnd, d.Entries.size());
  // How far the entries lie from their stored offsets, as when other data precedes the archive. A
  // directory stored at 5000 but found at 5100 gives 100, so an entry stored at 0 is read at 100.
  const int64_t shift = d.RealCentralOffset - static_cast<int64_t>(d.StoredCentralOffset);
  auto local = [&](size_t i) { return static_cast<int64_t>(entries[i].Entry.RelOffLocalHdr) + shift; };

  // Each entry's local header, which stays whole on one disk.
  std::vector<int64_t> headerSize(entries.size());
  int64_t largest = kZip64EndSize + kZip64LocatorSize + kEndSize + static_cast<int64_t>(d.ArchiveComment.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t h[kLocalSize];
    if (in.Seek(local(i), TSeekOrigin::soBeginning) != local(i) || in.Read(h, kLocalSize) != kLocalSize)
      throw EZipArchiver(DS_LOHBadRead, true);
    if (LoadLE32(h) != kLocalSignature) throw EZipArchiver(DS_LOHWrongSig, true);
    // The two fields are the lengths of the name and the extra data: 8 and 20 give kLocalSize +
    // 28. They are read from the local header because its extra data may differ from the central
    // one's.
    headerSize[i] = kLocalSize + LoadLE16(h + 26) + LoadLE16(h + 28);
    const TRawCentralEntry& e = entries[i];
    const auto central = static_cast<int64_t>(kCentralSize + e.Name.size() + e.Extra.size() + e.Comment.size() + 32);
    largest = std::max({largest, headerSize[i], central});
  }

  // The 4 added bytes are the spanning signature. The total may be inexact, since it serves only
  // the disk count in the prompts.
  TPartWriter out(Drive, Limits, User, in.Size() + 4, largest);
  out.NextDisk();
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The directory may list entries in another order than they lie in the file. Sorting by position
  // makes the next entry's start the end of this one.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return local(a) < local(b); });
  std::vector<std::pair<uint32_t, int64_t>> placed(entries.size());
  std::string block;
  // Each call overwrites the same buffer, so a result is good only until the next call.
  auto read = [&](int64_t n) -> const std::string& {
    block.resize(static_cast<size_t>(n));
    if (in.Read(block.data(), n) != n) throw EZipArchiver(LI_ReadZipError, true);
    return block;
  };
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    // With entries at 0 and 500 and the directory at 900, the first runs to 500 and the last to
    // 900. Whatever follows the compressed data, such as a data descriptor, is copied with it.
    const int64_t end = k + 1 < order.size() ? local(order[k + 1]) : d.RealCentralOffset;
    in.Seek(local(i), TSeekOrigin::soBeginning);
    const std::string header = read(headerSize[i]);
    // Stored under the directory index, not the sorted one, because the loop below walks the
    // directory in its own order.
    placed[i] = out.WriteWhole([&](uint32_t, int64_t) { return header; });
    for (int64_t left = end - local(i) - headerSize[i]; left > 0;) {
      const int64_t n = std::min(left, kBlock);
      out.WriteData(read(n).data(), n);
      left -= n;
      if (User.Tick) User.Tick();
    }
  }

  TZipEndValues v;
  v.TotalEntries = entries.size();
  v.Zip64 = d.Zip64;
  v.Comment = d.ArchiveComment;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TRawCentralEntry& e = entries[i];
    const std::string header = EncodeCentralHeader(e.Entry, e.Name, e.Extra, e.Comment,
                                                   static_cast<uint64_t>(placed[i].second), placed[i].first);
    const auto at = out.WriteWhole([&](uint32_t, int64_t) { return header; });
    if (i == 0) {
      v.CentralDisk = at.first;
      v.CentralOffset = static_cast<uint64_t>(at.second);
    }
    // The count starts again when a header lands on a new disk. Three headers on disk 1 and two on
    // disk 2 end with disk 2 and a count of 2.
    if (at.first != v.ThisDisk) v.EntriesHere = 0;
    v.ThisDisk = at.first;
    ++v.EntriesHere;
    v.CentralSize += header.size();
  }
  // Kept aside because the function below changes both fields and may run again for another disk.
  const uint32_t lastCentral = v.ThisDisk;
  const uint64_t onLastCentral = v.EntriesHere;
  out.WriteWhole([&](uint32_t disk, int64_t offset) {
    if (entries.empty()) {
      v.CentralDisk = disk;
      v.CentralOffset = static_cast<uint64_t>(offset);
    }
    v.ThisDisk = disk;
    // If the end records move to a disk after the last central header, that disk holds no
    // directory entries and the count is 0.
    v.EntriesHere = disk == lastCentral ? onLastCentral : 0;
    return EncodeEndRecords(v, static_cast<uint64_t>(offset));
  });
  // The last part is closed explicitly so that a failed sync raises instead of passing unnoticed.
  out.Finish();
}
