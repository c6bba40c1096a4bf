#pragma once
// Writes a thumbnail gallery into an existing folder without a window: per
// picture a "tn_" thumbnail (GIF or JPEG, never enlarged) and a copy that
// never replaces a file, and the pages of gallerypages.h.

#include <functional>
#include <string>
#include <vector>

#include "browser/gallery/gallerypages.h"

class TRaster;

struct TGalleryEvents {
  // The progress runs from 0 to Max and moves on after every cell.
  std::function<void(int Max)> OnStart;
  std::function<void()> OnStep;
  // "Processing: " and the picture's path, before it is loaded; the place
  // for a window to pump its messages.
  std::function<void(const std::string& Text)> OnStatus;
};

struct TGalleryOutput {
  // Every file written, in the order written.
  std::vector<std::string> Written;
  // The first page's path; empty when no page was written.
  std::string FirstPage;
};

// Writes the gallery of Files (sorted first) with Raster as the work
// picture. A thumbnail is named "tn_" + the picture's name less its
// extension, lower-cased with LowercaseNames; when that name is one of the
// pictures, a name the pages link as a picture or an earlier thumbnail,
// "_2", "_3"... is added before the extension. Raises when the output
// folder does not exist, and with the imaging component's error for a
// picture that cannot be read or a file that cannot be written: the pages
// written until then stay.
TGalleryOutput GenerateGallery(TRaster& Raster, std::vector<std::string> Files, const TGallerySettings& Settings,
                               const TGalleryEvents& Events);
