#pragma once
// The data sub-blocks of a GIF frame as one run of bytes, for both LZW
// decoders: the stream is read in large blocks and the chain walked in
// memory, so a frame costs a few reads, not two a sub-block, and no more
// memory than one block. The data are handed out where they were read,
// never moved.

#include <cstdint>
#include <memory>
#include <span>

class TStream;

class TGifDataReader {
public:
  // The stream stands at the first length byte.
  explicit TGifDataReader(TStream& Stream);
  TGifDataReader(const TGifDataReader&) = delete;
  TGifDataReader& operator=(const TGifDataReader&) = delete;

  // The next data bytes (at most one sub-block), valid until the next call;
  // empty once the terminator or the stream's end is reached.
  std::span<const uint8_t> Next();
  // Passes over what is left of the chain and leaves the stream after its
  // terminator, or at its end.
  void Finish();
  // The stream ended before the terminator (the last block may be cut).
  bool EndedEarly() const { return done_ && !terminated_; }

private:
  // Reads the next block of the stream; false at its end.
  bool Refill();

  TStream& stream_;
  std::unique_ptr<uint8_t[]> buffer_;
  int64_t remaining_;  // stream bytes not yet read
  int64_t read_;       // bytes the next read asks for
  int64_t at_ = 0, end_ = 0;  // the unread part of the buffer
  int64_t blockLeft_ = 0;
  bool terminated_ = false, done_ = false;
};

// Skips data sub-blocks up to and including the zero-length terminator.
void SkipGifSubBlocks(TStream& Stream);
