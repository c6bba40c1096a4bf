#pragma once
// Windows icon (ICO) and cursor (CUR) files: one image of the directory.

#include "formats/ioparams.h"

class TBitmap;
class TIcon;
class TStream;

// Read the image IcoImageIndex (CurImageIndex) of the file at the stream's
// position; an index outside the directory changes nothing. Cursors also give
// their hot spot. Raise EInvalidGraphic "unrecognized ICO" ("unrecognized
// CUR") for an image without any bit depth or a missing directory entry.
void IcoReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, bool H);
void CurReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, bool H);

// Whether the stream holds an icon (cursor) directory; the position is restored.
bool IcoProbe(TStream& S);
bool CurProbe(TStream& S);

// The first image of ICO data with its AND mask: TIcon's stream hook.
void LoadIconFromIcoStream(TIcon& Icon, TStream& S);
