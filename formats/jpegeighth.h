#pragma once
// A JPEG picture at an eighth of its size on each axis, for thumbnails: each
// 8 x 8 block becomes one pixel, the mean its DC coefficient gives, so the
// entropy-coded data is only walked past, never turned into coefficients.
// Chroma halved both ways (as cameras write it) the codec makes at two samples
// a block from a 2 x 2 transform; so does this reader, from those blocks'
// few low coefficients, so that its pixels are the full codec's at an eighth.
// Takes baseline and extended sequential Huffman files of 8-bit YCbCr in one
// interleaved scan; anything else, or any fault in the data, answers false
// and is left to that codec, which knows every kind and how to recover.

class TBitmap;
class TStream;

// Reads from Stream's position into Bitmap (pf24bit, ceil(width / 8) by
// ceil(height / 8)); false when the file is not one it takes or is broken,
// with Bitmap's contents then unspecified.
bool ReadJpegEighth(TStream& Stream, TBitmap& Bitmap);
