#pragma once
// The block structure of GIF files shared by the reader, the writer and frame
// removal. Reads never run past the end of the stream: a stream that ends
// counts as ending with the trailer.

#include <array>
#include <cstdint>

#include "formats/gifsubblocks.h"
#include "imaging/base/rsrgb.h"

class TStream;

constexpr uint8_t kGifExtensionIntroducer = 0x21;
constexpr uint8_t kGifImageSeparator = 0x2C;
constexpr uint8_t kGifTrailer = 0x3B;
constexpr uint8_t kGifGraphicControlLabel = 0xF9;
constexpr int kGifHeaderBytes = 13;       // signature, version and logical screen descriptor
constexpr int kGifDescriptorBytes = 9;    // image descriptor after its separator
constexpr const char* kGifUnrecognized = "unrecognized GIF";

using GifHeader = std::array<uint8_t, kGifHeaderBytes>;
// Every index reaches an entry: those the file does not give are black.
using GifColorTable = std::array<TRsRGB, 256>;

// Reads the 13 header bytes; raises EInvalidGraphic "unrecognized GIF" unless
// they are all there and begin with "GIF".
GifHeader ReadGifHeader(TStream& S);

// The next byte, or -1 at the end of the stream.
int ReadGifByte(TStream& S);

// Entries of a colour table whose packed byte holds the size in bits 0-2.
int GifTableEntries(uint8_t Packed);
// Reads Entries entries (red, green, blue in the file) into a zero-filled
// table stored blue, green, red.
GifColorTable ReadGifColorTable(TStream& S, int Entries);

// A frame's graphic control: what it reads with; all zero without one.
struct GifGraphicControl {
  uint8_t packed = 0;
  uint16_t delay = 0;
  uint8_t transparentIndex = 0;
};
// Reads the block after the label (block size, 4 data bytes, sub-blocks).
GifGraphicControl ReadGifGraphicControl(TStream& S);

// Walks the blocks behind the header and global table up to the trailer (the
// stream's end counts as the trailer). Extension(label) reads what follows
// its label, Image() what follows its separator; either returns false to stop.
template <class OnExtension, class OnImage>
void WalkGifBlocks(TStream& S, OnExtension&& Extension, OnImage&& Image) {
  for (;;) {
    const int introducer = ReadGifByte(S);
    if (introducer < 0 || introducer == kGifTrailer) return;
    if (introducer == kGifExtensionIntroducer) {
      const int label = ReadGifByte(S);
      if (label < 0 || !Extension(static_cast<uint8_t>(label))) return;
    } else if (introducer == kGifImageSeparator && !Image()) {
      return;
    }
  }
}

// Skips a frame's image data: the code size byte and its sub-blocks.
void SkipGifImageData(TStream& S);
