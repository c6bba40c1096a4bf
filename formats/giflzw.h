#pragma once
// The variable-length LZW coding of GIF image data. The codec reaches these
// only through the hook variables of formats/ioparams.h; each program
// stores them there at start-up.

#include <cstdint>

class TStream;

// The widest code the coding uses.
inline constexpr int kMaxCodeWidth = 12;
// The message of EInvalidGraphic for data no coder could have written.
inline constexpr const char* kCorruptedGif = "Corrupted GIF";

// Reads the minimum code size byte and the data sub-blocks up to their
// terminator, and decodes them into Buffer (Height x Width indices, rows top
// to bottom in display order). Data that runs out leaves the rest of Buffer as
// it was. Raises EInvalidGraphic "Corrupted GIF" for impossible codes.
void GifLzwDecode(TStream& Stream, int Height, int Width, bool Interlaced, uint8_t* Buffer);

// The most pixels Bytes bytes of image data can stand for, whatever the
// coder: readers size a frame by it rather than by what its descriptor claims.
int64_t GifLzwMostPixels(int64_t Bytes);

// Writes the minimum code size byte, the coded Buffer in sub-blocks and the
// terminator; the pixels are taken in interlace pass order when Interlaced.
void GifLzwEncode(TStream& Stream, int Height, int Width, bool Interlaced, const uint8_t* Buffer,
                  int BitsPerPixel);
