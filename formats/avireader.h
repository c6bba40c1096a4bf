#pragma once
// The first video stream of a RIFF AVI file, frame by frame, as packed DIBs.
// Frames are found through the file's index, or by walking its movie list
// when it has none. Decoded: uncompressed 8-bit (with the stream's palette
// and its palette changes), 16-, 24- and 32-bit frames, RLE8 frames (runs
// and skips over the previous frame, as the coding means them) and
// Motion-JPEG frames (through the JPEG codec, with the standard Huffman
// tables put in when a frame carries none).
//
// Every size and count a file gives is checked against the file before it
// sizes anything; a chunk claiming more bytes than the file holds ends the
// walk there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/dib.h"

class TBitmap;
class TStream;

class TAviReader {
public:
  // Reads the headers and finds the frames; the stream must outlive the
  // reader. Raises EInvalidGraphic "unable to open AVI file" for a stream
  // that is no AVI, "unable to open AVI stream" when it has no video stream
  // of a kind decoded here.
  explicit TAviReader(TStream& Stream);
  ~TAviReader();
  TAviReader(const TAviReader&) = delete;
  TAviReader& operator=(const TAviReader&) = delete;

  // The frames found in the file (the header's length may claim more).
  int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
  uint32_t Scale() const { return scale_; }
  uint32_t Rate() const { return rate_; }
  // Trunc(1000 x Scale / Rate) ms; 0 for a rate of 0.
  int32_t FrameTime() const;
  const TBitmapInfoHeader& Format() const { return format_; }

  // Frame Index in a bitmap the reader keeps until the next call: 8 bits
  // with the palette of its time for RLE8 frames, else as the packed DIB of
  // the frame reads (PackedDibToBitmap; Motion-JPEG frames 24 bits). Raises
  // EInvalidGraphic for an index outside the frames and for a frame that
  // cannot be decoded.
  const TBitmap& Frame(int32_t Index);
  // The bit count of the frame last decoded: 8 for uncompressed 8-bit and
  // RLE8 frames, the stored depth for the other uncompressed ones, 24 for
  // Motion-JPEG.
  int32_t FrameBits() const { return frameBits_; }

private:
  struct TChunk {
    int64_t Offset = 0;  // of the data
    uint32_t Size = 0;
    uint32_t PaletteChanges = 0;  // palette-change chunks before it
  };
  enum class TCoding { Raw, Rle8, Mjpeg };

  void ReadHeaders();
  void ReadStreamList(int64_t Start, int64_t End, int StreamNumber);
  void FindFrames();
  bool FramesFromIndex(int64_t Start, int64_t End);
  void FramesFromMovie(int64_t Start, int64_t End);
  void AddChunk(uint32_t Id, int64_t Offset, uint32_t Size);
  std::vector<uint8_t> ReadChunk(const TChunk& Chunk);

  // Uncompressed frames as a packed DIB: a 40-byte header, the palette for
  // 8 bits, the rows bottom-up.
  std::vector<uint8_t> IndexedOrRaw(const std::vector<uint8_t>& Data, int32_t Index);
  void DecodeRle8(int32_t Index);
  void DecodeMjpeg(const std::vector<uint8_t>& Data, TBitmap& Bitmap);
  // The stream's palette with the changes before frame Index applied.
  std::vector<uint8_t> PaletteFor(int32_t Index);

  TStream& stream_;
  int64_t size_ = 0;
  int64_t movieStart_ = -1, movieEnd_ = -1;  // the movie list's data
  int64_t indexStart_ = -1, indexEnd_ = -1;  // the idx1 chunk's data
  int videoStream_ = -1;
  uint32_t scale_ = 0, rate_ = 0;
  TBitmapInfoHeader format_;
  TCoding coding_ = TCoding::Raw;
  std::vector<uint8_t> palette_;  // 4 bytes an entry: blue, green, red, 0
  std::vector<TChunk> frames_, paletteChanges_;
  // The frame last decoded; for RLE8 streams also what the next frame
  // changes (rleFrame_ is its index).
  std::unique_ptr<TBitmap> frame_;
  int32_t frameBits_ = 0;
  int32_t rleFrame_ = -1;
};

// The frames of the AVI file Name; raises as TAviReader does, EFOpenError
// when the file cannot be opened.
int32_t AviFileFrameCount(const std::string& Name);
// Whether Head (at least 12 bytes) begins a RIFF AVI file.
bool IsAviHeader(const uint8_t* Head);
