/*
 * Compares the positions of the last dot and the last slash, so "a.b/c" has no extension.
 */
#include "imaging/rasterio_extension.h"

#include "platform/core/sysutils.h"

std::string LowerCaseExtension(const std::string& FileName) {
  const size_t slash = FileName.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = FileName.rfind('.');
  // A leading dot counts: ".profile" is returned whole.
  if (dot == std::string::npos || dot < nameStart) return "";
  return LowerCase(FileName.substr(dot));
}
