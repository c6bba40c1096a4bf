#pragma once
// Writing a file so that a failure never costs the one it replaces.

#include <functional>
#include <string>

// Write fills a temporary file in the same folder as FileName (through the
// name it is given); the temporary file replaces FileName only when Write
// returned and Aborted is still false. Otherwise it is removed and an
// existing file stays byte for byte as it was; Write's exception passes on.
// The new file keeps the mode of the one it replaces (a new one gets the
// mode a plain create would give), and a symbolic link is written through.
// Raises EFCreateError when no temporary file can be made or put in place.
void SafeSaveFile(const std::string& FileName, const std::function<void(const std::string& TempName)>& Write,
                  const bool& Aborted);
