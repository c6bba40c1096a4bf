#pragma once
// File-name masks with the platform's rules: '*' any run of characters, '?'
// one character, letters matched without regard to case, "*.*" every name
// (with or without a dot), "*." the names without one. Names are raw bytes;
// '?' takes a whole UTF-8 character where the name has one.

#include <string>

bool MatchesMask(const std::string& Name, const std::string& Mask);
// Masks separated by ';' (blanks around each ignored); true when any matches.
bool MatchesMaskList(const std::string& Name, const std::string& Masks);
