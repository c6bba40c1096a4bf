#pragma once
// The squares of a thumbnail grid, kept out of the process's memory: of each
// square only the part that differs from its ground colour is kept, three
// bytes a pixel, in an unlinked file of the temporary folder that the page
// cache holds, and read back when the square is drawn. A grid of ten
// thousand squares then costs some tens of bytes a square in memory. When no
// such file can be made or written, squares stay in memory.

#include <cstdint>
#include <vector>

class TBitmap;

class TThumbnailStore {
public:
  TThumbnailStore();
  ~TThumbnailStore();
  TThumbnailStore(const TThumbnailStore&) = delete;
  TThumbnailStore& operator=(const TThumbnailStore&) = delete;

  // The square's index; a square of another pixel format is kept as pf24bit.
  int Add(const TBitmap& Picture);
  int Count() const { return static_cast<int>(entries_.size()); }
  void Clear();
  // The square as it was added (pf24bit); false outside 0..Count()-1 or when
  // its bytes cannot be read back.
  bool Get(int Index, TBitmap& Square) const;
  // True while squares go to the file.
  bool OnDisk() const { return file_ >= 0; }

private:
  struct TEntry {
    int64_t Offset = -1;  // in the file, or -1 when Kept holds the bytes
    int32_t Width = 0, Height = 0;
    int32_t Left = 0, Top = 0, InnerWidth = 0, InnerHeight = 0;
    uint8_t Fill[3] = {};
    std::vector<uint8_t> Kept;
  };

  int file_ = -1;
  int64_t end_ = 0;
  std::vector<TEntry> entries_;
};
