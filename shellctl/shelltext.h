#pragma once
// Text helpers of the shell controls. Texts are UTF-8: a byte of a
// multi-byte character never equals an ASCII character, so byte tests on
// separators stay exact.

#include <string>
#include <vector>

// Appends ch unless text is empty or already ends with it.
std::string IncludeTrailingChar(const std::string& text, char ch);
// Appends the character at the 1-based position to result (all its bytes)
// and moves the position past it.
void AppendNextChar(int& position, const std::string& text, std::string& result);
// Substitutes %1..%n of format with the strings (as the platform's message
// formatting does: %% a percent sign, %n a line break, %0 the end); an
// insert beyond the strings is left empty. An empty format gives "". More
// than 50 strings raise "FormatStrPos: Too many substitution strings".
std::string FormatStrPos(const std::string& format, const std::vector<std::string>& strings);
