/*
 * Keeps bitmaps losslessly as a ground colour plus the smallest rectangle of pixels that differ
 * from it. Add trims a square and appends the rectangle's bytes at end_, or holds them in the
 * entry when the file takes none; Get paints the ground and lays the rectangle back. An index is a
 * position in entries_ and holds until Clear, which drops the entries, empties the file and starts
 * again at offset 0.
 */
#include "browser/thumbs/thumbnailstore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/graphics/bitmap.h"

namespace {

// $TMPDIR, else /var/tmp: a folder on disk rather than the /tmp that is
// often memory itself.
std::string StoreFolder() {
  // An unset, empty or relative value falls back to the fixed folder.
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir == '/' ? dir : "/var/tmp";
}

int OpenUnlinkedFile() {
  const std::string folder = StoreFolder();
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, gone at once.
  std::string name = folder + "/lumora-thumbs-XXXXXX";
  // mkostemp writes the chosen name into the string itself, so unlink removes the right file. The
  // open descriptor keeps the storage alive until it is closed.
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

// All Size bytes at Offset through Io (pread or pwrite), across short counts
// and interruptions.
template <typename TByte, typename TIo>
bool TransferAll(int Fd, TByte* Data, size_t Size, int64_t Offset, TIo Io) {
  while (Size > 0) {
    const ssize_t n = Io(Fd, Data, Size, Offset);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure: the file ended early or nothing was written, and going on could loop
    // forever.
    if (n <= 0) return false;
    Data += n;
    Size -= static_cast<size_t>(n);
    Offset += n;
  }
  return true;
}

bool WriteAll(int Fd, const uint8_t* Data, size_t Size, int64_t Offset) {
  return TransferAll(Fd, Data, Size, Offset, pwrite);
}

bool ReadAll(int Fd, uint8_t* Data, size_t Size, int64_t Offset) {
  return TransferAll(Fd, Data, Size, Offset, pread);
}

}  // namespace

TThumbnailStore::TThumbnailStore() : file_(OpenUnlinkedFile()) {}

TThumbnailStore::~TThumbnailStore() {
  if (file_ >= 0) close(file_);
}

int TThumbnailStore::Add(const TBitmap& Picture) {
  TBitmap converted;
  if (Picture.PixelFormat() != pf24bit) {
    converted.Assign(Picture);
    converted.SetPixelFormat(pf24bit);
  }
  const TBitmap& Square = Picture.PixelFormat() == pf24bit ? Picture : converted;
  TEntry entry;
  const int w = Square.Width(), h = Square.Height();
  entry.Width = w;
  entry.Height = h;
  // The top left pixel stands for the ground. A poor guess costs space but not correctness, since
  // every differing pixel is stored.
  if (w > 0 && h > 0) std::memcpy(entry.Fill, Square.ScanLine(0), 3);
  // The smallest rectangle holding every pixel not of the ground colour.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = Square.ScanLine(y);
    for (int x = 0; x < w; ++x)
      if (std::memcmp(row + 3 * x, entry.Fill, 3) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  // A square of one colour, or an empty one, has right still at -1 and stores no bytes. Columns 10
  // to 69 and rows 17 to 61 give 60x45, or 8100 bytes instead of the 19200 of a full 80x80 square.
  if (right >= 0) {
    entry.Left = left;
    entry.Top = top;
    entry.InnerWidth = right - left + 1;
    entry.InnerHeight = bottom - top + 1;
    const size_t rowBytes = 3 * static_cast<size_t>(entry.InnerWidth);
    std::vector<uint8_t> bytes(rowBytes * static_cast<size_t>(entry.InnerHeight));
    // Rows are packed without the bitmap's row padding, and Get relies on the same layout.
    for (int y = 0; y < entry.InnerHeight; ++y)
      std::memcpy(bytes.data() + rowBytes * static_cast<size_t>(y), Square.ScanLine(top + y) + 3 * left, rowBytes);
    // end_ moves only after a complete write, so the next Add overwrites the remains of a failed
    // one.
    if (file_ >= 0 && WriteAll(file_, bytes.data(), bytes.size(), end_)) {
      entry.Offset = end_;
      end_ += static_cast<int64_t>(bytes.size());
    } else {
      entry.Kept = std::move(bytes);
    }
  }
  entries_.push_back(std::move(entry));
  return Count() - 1;
}

void TThumbnailStore::Clear() {
  entries_.clear();
  // The page cache lets go of the old squares with the file's length.
  if (file_ >= 0 && ftruncate(file_, 0) != 0) {
    close(file_);
    file_ = OpenUnlinkedFile();
  }
  end_ = 0;
}

bool TThumbnailStore::Get(int Index, TBitmap& Square) const {
  if (Index < 0 || Index >= Count()) return false;
  const TEntry& entry = entries_[static_cast<size_t>(Index)];
  const size_t rowBytes = 3 * static_cast<size_t>(entry.InnerWidth);
  std::vector<uint8_t> read;
  const uint8_t* bytes = entry.Kept.data();
  // Reading comes before any change to Square, so a failed read leaves the caller's bitmap as it
  // was. An entry without a rectangle skips the read and has no rows to lay down below.
  if (entry.Offset >= 0) {
    read.resize(rowBytes * static_cast<size_t>(entry.InnerHeight));
    if (!ReadAll(file_, read.data(), read.size(), entry.Offset)) return false;
    bytes = read.data();
  }
  Square.SetPixelFormat(pf24bit);
  Square.SetSize(entry.Width, entry.Height);
  for (int y = 0; y < entry.Height; ++y) {
    uint8_t* row = Square.ScanLine(y);
    for (int x = 0; x < entry.Width; ++x) std::memcpy(row + 3 * x, entry.Fill, 3);
  }
  for (int y = 0; y < entry.InnerHeight; ++y)
    std::memcpy(Square.ScanLine(entry.Top + y) + 3 * entry.Left, bytes + rowBytes * static_cast<size_t>(y), rowBytes);
  return true;
}
