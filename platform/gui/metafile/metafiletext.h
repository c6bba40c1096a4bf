#pragma once
// Strings of metafile records as UTF-8: WMF's 8-bit text is taken as the
// Western Windows code page, EMF's wide text is UTF-16 (little-endian).

#include <cstdint>
#include <span>
#include <string>

// Up to the first NUL.
std::string AnsiToUtf8(std::span<const uint8_t> Bytes);
// Count UTF-16 units, up to the first NUL; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::span<const uint8_t> Bytes, size_t Count);
