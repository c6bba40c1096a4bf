#pragma once
// One frame of a GIF file to and from a bitmap, the frame count, and copying a
// GIF file without one of its frames. The LZW coding is reached through the
// parameter record's coder fields, else the global hooks.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/gifcodec_blocks.h"
#include "formats/ioparams.h"

class TBitmap;
class TStream;

// Reads frame P.GifPictureIndex (0 the first) and sets Count to the number of
// frames. HeaderOnly fills P and leaves the pixels alone. A frame index at or
// beyond the count reads nothing but the header fields.
void GifReadStream(TStream& S, TBitmap& B, int32_t& Count, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly);
// The frames of a GIF stream, found in one pass over its blocks and each
// read afterwards from where it starts: reading every frame costs one pass,
// not one a frame. The stream must outlive the reader, which leaves it where
// the pass ended.
class TGifFrameReader {
public:
  // Reads the header and passes over the blocks; the end of the stream
  // counts as the trailer. Raises EInvalidGraphic "unrecognized GIF".
  explicit TGifFrameReader(TStream& S);
  int32_t Count() const { return static_cast<int32_t>(frames_.size()); }
  // The header's fields of P: version, screen, aspect, background, resolution.
  void ReadHeaderFields(TIOParamsVals& P) const;
  // The header's fields and frame Index (0 .. Count - 1) as GifReadStream
  // reads them; false when G aborted.
  bool ReadFrame(int32_t Index, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly);

private:
  struct Frame {
    int64_t descriptor;  // the descriptor's bytes after its separator
    GifGraphicControl control;
  };
  TStream& stream_;
  GifHeader header_;
  GifColorTable global_{};
  std::vector<Frame> frames_;
  int64_t end_ = 0;
};

void GifReadFile(const std::string& Name, TBitmap& B, int32_t& Count, TIOParamsVals& P, TFilterProgress& G);

// Writes B (pf24bit or pf1bit) as a GIF of one frame with P.BitsPerSample bits
// (1..8) a pixel. B itself is never changed.
void GifWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);
void GifWriteFile(const std::string& Name, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G);

// Copies the file without frame Index (-1: every frame) and returns the number
// of frames copied; with Save the copy replaces the file.
int32_t GifRemoveFrame(const std::string& Name, int32_t Index, bool Save);
// The same from the GIF at In's position to Out; -1 counts the frames.
int32_t GifCopyWithoutFrame(TStream& In, TStream& Out, int32_t Index);
