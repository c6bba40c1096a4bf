#pragma once
// Small runtime services: formatting, numbers, errors, clocks and the user's locale.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sysutils_detail {
template <class T>
auto FormatArg(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) return v.c_str();
  else return v;
}
}  // namespace sysutils_detail

// printf-style formatting into a string; std::string arguments may be given for %s.
template <class... Args>
std::string Format(const char* fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) return fmt;
  else {
    int n = std::snprintf(nullptr, 0, fmt, sysutils_detail::FormatArg(args)...);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, sysutils_detail::FormatArg(args)...);
    return out;
  }
}

std::string IntToStr(int64_t value);
// Decimal, or hexadecimal with a leading '$' (as the class library reads numbers).
bool TryStrToInt(const std::string& text, int32_t& value);
int32_t StrToIntDef(const std::string& text, int32_t defaultValue);
// A number as typed into an edit box: decimal digits after an optional sign,
// nothing around them; Invalid for any other text.
int32_t EditInteger(const std::string& Text, int32_t Invalid);
// Raises EConvertError "'X' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// Spaces and control characters, which the class library's Trim takes off.
inline constexpr std::string_view kSpaceAndControls{
    "\0\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0B\x0C\r\x0E\x0F"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F ",
    33};
// s without the leading and trailing characters of Blanks.
std::string Trim(const std::string& s, std::string_view Blanks = kSpaceAndControls);
std::string UpperCase(const std::string& s);  // ASCII only
std::string LowerCase(const std::string& s);  // ASCII only
// ASCII case-insensitive comparison, as the platform compares names.
int CompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);

// The platform's message for an errno value.
std::string SysErrorMessage(int errorCode);
// Raises EOSError for the current errno.
[[noreturn]] void RaiseLastOSError();

// (a * b) / c on a 64-bit product, rounded half away from zero; -1 when c is 0
// or the result does not fit in 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Milliseconds of a steady clock, wrapping at 32 bits.
uint32_t GetTickCount();
uint32_t timeGetTime();

// Primary language numbers of the platform's locale identifiers.
enum : uint16_t {
  LANG_NEUTRAL = 0x00, LANG_GERMAN = 0x07, LANG_ENGLISH = 0x09, LANG_SPANISH = 0x0a,
  LANG_FRENCH = 0x0c, LANG_ITALIAN = 0x10, LANG_PORTUGUESE = 0x16,
};
// The primary language of the user's default locale, from LC_ALL, LC_MESSAGES
// or LANG (the first that is set); English for "C", "POSIX" and anything unknown.
uint16_t UserDefaultPrimaryLanguage();
// The primary language for one locale name such as "fr_FR.UTF-8".
uint16_t PrimaryLanguageOfLocale(const std::string& locale);

// Round half to even, Trunc toward zero, as the system's arithmetic states them.
// Both raise EIntOverflow when the value does not fit in 32 bits.
int32_t Round(double x);
int32_t Trunc(double x);
