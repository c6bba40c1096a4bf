#pragma once
// The extension that chooses a file's format.

#include <string>

// From the last dot of the name part (after the last '/'), dot included and
// lower-cased; "" when the name part has no dot.
std::string LowerCaseExtension(const std::string& FileName);
