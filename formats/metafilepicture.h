#pragma once
// Windows metafiles (.wmf, .emf) are played by the platform's Qt drawing
// half. The codecs reach them only through these two entry points, defined
// in formats/metafile (the player) or formats/nometafile (for a process that
// loads no Qt, which refuses metafiles), so that decoding other formats never
// maps Qt's libraries.

#include <functional>
#include <memory>
#include <string>

class TGraphic;
class TBitmap;

// The picture class TPicture makes for .wmf and .emf files: the platform's
// metafile, which keeps the records and plays them at whatever size it is
// drawn, so a thumbnail panel shows the drawing rather than a blank.
std::unique_ptr<TGraphic> NewMetafile();

// Loads the metafile file and plays it into Bitmap, made pf24bit one pixel
// smaller each way than the metafile's size. Width and Height > 0 give that
// size; one of them > 0 gives that side, the other kept in proportion; else
// the metafile's own size. Prepare runs once the bitmap has its size, before
// the records are played (it fills the ground). Returns whether it was an
// enhanced metafile. Raises EInvalidGraphic.
bool PlayMetafileFile(const std::string& FileName, int Width, int Height, TBitmap& Bitmap,
                      const std::function<void()>& Prepare);
