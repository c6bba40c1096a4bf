#pragma once
// Renaming that never overwrites: an existing target makes it fail with EEXIST.

#include <string>

// 0, or the errno of the failure.
int RenameNoReplace(const std::string& from, const std::string& to);
