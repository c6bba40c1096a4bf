#pragma once
// Texts that came through fixed-size buffers end at their first NUL.

#include <string>

// The first MaxLen characters of Text (all of it when shorter), cut at the first NUL.
std::string LeftStr(const std::string& Text, int MaxLen);
// Drops everything from the first NUL character on.
void TrimAtNul(std::string& Text);
