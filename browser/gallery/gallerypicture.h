#pragma once
// Loading a gallery picture for its thumbnail: a large JPEG is decoded at a
// reduced scale, since only its thumbnail is kept, and the picture is
// shrunk by the gallery's fitting rule from the bitmap it was loaded into.

#include <string>

#include "platform/graphics/geometry.h"

class TBitmap;
class TRaster;

// Loads Path into Raster for a Width x Height thumbnail and answers the
// picture's full size. A JPEG at least 8 times its thumbnail on both axes
// is decoded at an eighth, or a quarter where an eighth would leave less
// than twice the thumbnail, so that shrinking it still averages many
// pixels into each; anything else is loaded whole. Raises as the raster's
// load does.
TSize LoadGalleryPicture(TRaster& Raster, const std::string& Path, int Width, int Height);

// Shrinks Picture, a picture of FullSize loaded whole or at a reduced
// scale, into Width x Height with its proportions kept, to a 24-bit bitmap
// in place: by whole percent, exactly where that leaves an axis empty. A
// picture smaller than its fitted size both ways stays as it is.
void FitThumbnail(TBitmap& Picture, const TSize& FullSize, int Width, int Height);
