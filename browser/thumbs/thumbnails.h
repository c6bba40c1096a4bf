#pragma once
// Loading pictures for the thumbnail grid and the preview, and making the
// 80x80 thumbnail squares from them. No windows: the test tools and the
// benchmarks make their squares with this same code.

#include <cstdint>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"

// Picture type codes by the lower-cased extension of a path (or of an
// extension given alone, dot included).
enum : uint8_t {
  itGIF = 0,
  itJPEG = 1,
  itBMP = 2,
  itAVI = 3,  // never returned
  itPNG = 4,
  itNone = 5,
  itICO = 6,
  itCUR = 7,
  itPCX = 8,
};
uint8_t ImageTypeOfFile(const std::string& PathOrExt);

// Fills Bitmap with the file's picture; false when the file is missing, the
// code loads nothing or the load fails (nothing is reported).
bool LoadImageToBitmap(const std::string& FileName, TBitmap& Bitmap, uint8_t Code);

// The whole percentage that fits Size into Box and the size it gives,
// computed exactly in integers: p = min(100 Box.cx div cx, 100 Box.cy div cy),
// fitted = (cx p div 100, cy p div 100). An axis of size 0 gives 0.
int ThumbFitPercent(const TSize& Size, const TSize& Box, TSize& Fitted);
// The size a picture of Size is shrunk to for a Side x Side square: by whole
// percent into Side + 1; a picture so long that this leaves an axis empty
// (wider or taller than 100 squares) fits the square exactly instead.
TSize ThumbFittedSize(const TSize& Size, int Side);

// Makes Thumb a Side x Side pf24bit square on white holding Picture: a
// picture larger than Side + 1 on either axis is shrunk to ThumbFittedSize
// (area averaging) and centred, with division toward zero, so
// that one larger than the square is cut evenly. Work is scratch space,
// reused between calls.
void MakeThumbnail(const TBitmap& Picture, TBitmap& Work, TBitmap& Thumb, int Side);
// The same for a Picture decoded at a reduced scale of a picture of FullSize:
// the square's geometry is the full picture's.
void MakeThumbnail(const TBitmap& Picture, const TSize& FullSize, TBitmap& Work, TBitmap& Thumb, int Side);

// LoadImageToBitmap for a thumbnail of Side: a JPEG is decoded at the
// smallest scale (down to 1/8) that still gives twice the thumbnail's size,
// most of a build's time for camera photos otherwise. FullSize is the
// picture's real size.
bool LoadThumbnailPicture(const std::string& FileName, uint8_t Code, int Side, TBitmap& Bitmap, TSize& FullSize);

// The bitmaps a run of thumbnails reuses from one file to the next.
struct TThumbnailScratch {
  TBitmap Picture, Work;
};
// The grid's Side x Side square for a file: its picture loaded for a
// thumbnail (LoadThumbnailPicture, the code by its extension) and made into
// the square (MakeThumbnail); false when the file gives no picture.
bool MakeFileThumbnail(const std::string& FileName, int Side, TThumbnailScratch& Scratch, TBitmap& Thumb);
