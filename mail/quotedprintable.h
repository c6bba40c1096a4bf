#pragma once
// The quoted-printable transfer encoding (RFC 2045) of a text's lines: what
// does not fit 7-bit mail lines (8-bit bytes, control characters, lines over
// 998 bytes) is carried so that the receiver decodes the text byte for byte.

#include <string>
#include <vector>

// Whether Line can go out as it is in a 7bit part.
bool IsSevenBitLine(const std::string& Line);

// One line of text as quoted-printable lines of at most 76 characters, the
// ones before the last ending in a soft line break.
void AppendQuotedPrintable(const std::string& Line, std::vector<std::string>& Out);
