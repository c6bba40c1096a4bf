#pragma once
// ImageMagick's decodes of many files at once: starting ImageMagick costs far
// more than decoding a small file, so one mogrify run converts a whole list.

#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace testsupport {

// What `convert FILE OPTIONS ppm:OUT` writes, or why it failed.
struct MagickPpm {
  std::string bytes;
  std::string error;  // empty when bytes hold the PPM
};

// Converts each file (ImageMagick's "name[frame]" picks a frame) as
// `convert FILE OPTIONS ppm:OUT` would, by one mogrify run for the list. A
// file the shared run did not convert is converted alone, so the result, and
// the error, is its own. Options is shell text, the same for every file.
std::vector<MagickPpm> MagickConvertAll(const std::vector<std::string>& Files, const std::string& Options);

// ReferenceDecode of each file, by one ImageMagick run; throws
// std::runtime_error as ReferenceDecode does for the first file ImageMagick
// cannot decode.
std::vector<Image> ReferenceDecodeAll(const std::vector<std::string>& Files);

}  // namespace testsupport
