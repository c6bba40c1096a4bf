/*
 * Checks the system helpers for integer arithmetic, number parsing, trimming, text comparison,
 * locale, clock, error messages and formatting. Most tests run a table of inputs and expected
 * results through one function, with the limits of the 32-bit range and malformed input among the
 * rows. The locale test changes the process environment and relies on a guard object to put it
 * back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
  // Keeps a missing variable apart from an empty one, so that the destructor can remove it again
  // instead of leaving it empty. The text is copied, because the pointer from getenv may not
  // survive a later setenv.
  LocaleEnvironment() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~LocaleEnvironment() {
    // The saved values follow the order of kNames, so one index serves both.
    for (size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  // A copy would restore the variables a second time when it is destroyed, possibly in the middle
  // of a test.
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  static void Set(const char* name, const std::optional<std::string>& value) {
    // The last argument makes setenv replace a value that is already there.
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }

private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST(SysUtils, MulDivRoundsHalfAwayFromZeroOnA64BitProduct) {
  // 5 * 3 / 2 = 7.5 gives 8, and one negative operand gives -8. The product 65536 * 65536 does not
  // fit in 32 bits although the quotient does. A zero divisor or a quotient outside the range
  // gives -1, as with INT32_MIN * -1, which is one above INT32_MAX. A caller cannot tell that -1
  // from a true result of -1.
  const struct {
    int32_t a, b, c, expected;
  } cases[] = {
      {10, 10, 3, 33},
      {2, 1, 3, 1},
      {1, 1, 3, 0},
      {5, 3, 2, 8},
      {-5, 3, 2, -8},
      {5, -3, 2, -8},
      {5, 3, -2, -8},
      {-5, -3, 2, 8},
      {-5, 3, -2, 8},
      {7, 1, 2, 4},
      {-7, 1, 2, -4},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {65536, 65536, 65536, 65536},
      {INT32_MIN, 1, 1, INT32_MIN},
      {100, 50, 0, -1},
      {0, 0, 0, -1},
      {INT32_MAX, 2, 1, -1},
      {INT32_MIN, -1, 1, -1},
      {INT32_MIN, INT32_MIN, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(SysUtils, RoundIsHalfToEvenAndTruncTowardZero) {
  // The range applies to the result, not to the argument: 2147483647.4 lies above INT32_MAX but is
  // accepted, because both functions bring it back to that limit.
  const struct {
    double x;
    int32_t round, trunc;
  } cases[] = {
      {0.5, 0, 0},     {1.5, 2, 1},     {2.5, 2, 2},   {-0.5, 0, 0},  {-1.5, -2, -1},
      {-2.5, -2, -2},  {2.4999, 2, 2},  {2.5001, 3, 2}, {1.9, 2, 1},   {-1.9, -2, -1},
      {2147483647.4, INT32_MAX, INT32_MAX}, {-2147483648.4, INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
  for (double x : {2147483648.0, -2147483649.0, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_THROW(Round(x), EIntOverflow) << x;
    EXPECT_THROW(Trunc(x), EIntOverflow) << x;
  }
  // The two neighbours are 2147483647 and 2147483648, and the tie goes to the even one, which does
  // not fit. Trunc just drops the fraction.
  EXPECT_THROW(Round(2147483647.5), EIntOverflow) << "its even neighbour is out of range";
  EXPECT_EQ(Trunc(2147483647.5), INT32_MAX);
}

TEST(SysUtils, TryStrToIntReadsDecimalAndBothHexForms) {
  // Hex digits give a 32-bit pattern, so $FFFFFFFF reads as -1, while decimal 2147483648 is
  // refused as too large. A sign may stand before the hex prefix. Spaces are accepted around the
  // number but not inside it or after its sign.
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"123", true, 123},
      {"-17", true, -17},
      {"+5", true, 5},
      {"  42  ", true, 42},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"0x1A", true, 26},
      {"0X1a", true, 26},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"- 5", false, 0},
      {"0x", false, 0},
      {"$", false, 0},
      {"-", false, 0},
  };
  for (const auto& c : cases) {
    // A value that no row expects, so an output written on failure would be noticed.
    int32_t value = 12345;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << "\" leaves the value alone on failure";
  }
  EXPECT_EQ(StrToIntDef("x", -3), -3);
  try {
    StrToInt("x1");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
  }
}

// By default every control character and space goes, a NUL and bytes above
// 127 stay inside; a caller's own set takes off only its characters.
TEST(SysUtils, TrimTakesOffTheBlanksOfItsSet) {
  // The first text is built with its length of 10, since it starts with a NUL. In the fourth row
  // only spaces may go, so the tab inside them stops the trimming on both sides.
  const struct {
    std::string text, blanks, trimmed;
  } cases[] = {
      {std::string("\0\x1F \tab c\r\n", 10), std::string(kSpaceAndControls), "ab c"},
      {" \t\r ", std::string(kSpaceAndControls), ""},
      {"\xA0x\xA0", std::string(kSpaceAndControls), "\xA0x\xA0"},
      {" \t*.jpg\t ", " ", "\t*.jpg\t"},
      {" \tkey\r", " \t", "key\r"},
      {"\r value \r", " \t\r", "value"},
      {"", " ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << c.text;
  // 0x7F is not in the default set, so it stays and also shields the space before it.
  EXPECT_EQ(Trim("\x01 x \x7F"), "x \x7F");
}

TEST(SysUtils, CompareTextIgnoresAsciiCaseAndOrdersBytesUnsigned) {
  // The byte 0xC3 sorts after z, which is 0x7A; compared as signed it would be negative and come
  // first. The last pair differs only in the case of an accented letter and still counts as
  // unequal, by 0xA9 against 0x89.
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0}, {"abc", "ABD", -1}, {"b", "A", 1},    {"a", "ab", -1},
      {"", "", 0},       {"\xC3\xA9", "z", 1}, {"\xC3\xA9", "\xC3\x89", 1},  // no case folding beyond ASCII
  };
  for (const auto& c : cases) {
    int r = CompareText(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so only its sign is tested and not its size.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(SameText(c.a, c.b), c.sign == 0);
  }
}

TEST(SysUtils, PrimaryLanguageComesFromTheLocaleName) {
  // Only the language part counts, in either case; territory, encoding and modifier are ignored.
  // Names without a known language fall back to English.
  const struct {
    const char* locale;
    uint16_t lang;
  } cases[] = {
      {"de_DE.UTF-8", LANG_GERMAN}, {"fr", LANG_FRENCH},       {"FR_fr", LANG_FRENCH},
      {"es_ES@euro", LANG_SPANISH}, {"pt_BR.UTF-8", LANG_PORTUGUESE}, {"it_IT", LANG_ITALIAN},
      {"en_GB", LANG_ENGLISH},      {"C", LANG_ENGLISH},       {"C.UTF-8", LANG_ENGLISH},
      {"POSIX", LANG_ENGLISH},      {"", LANG_ENGLISH},        {"xx_YY", LANG_ENGLISH},
  };
  for (const auto& c : cases) EXPECT_EQ(PrimaryLanguageOfLocale(c.locale), c.lang) << c.locale;
}

TEST(SysUtils, UserDefaultLanguageFollowsTheFirstSetLocaleVariable) {
  using Env = std::optional<std::string>;
  const struct {
    Env lcAll, lcMessages, lang;
    uint16_t expected;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR", "it_IT", LANG_GERMAN},
      {std::nullopt, "fr_FR", "it_IT", LANG_FRENCH},
      {"", "fr_FR", "it_IT", LANG_FRENCH},  // empty counts as unset
      {std::nullopt, std::nullopt, "it_IT", LANG_ITALIAN},
      {std::nullopt, "", "es_ES", LANG_SPANISH},
      {std::nullopt, std::nullopt, std::nullopt, LANG_ENGLISH},
      {"C", "de_DE", std::nullopt, LANG_ENGLISH},
  };
  // Must exist before the first Set, so that it records the values from outside the test.
  LocaleEnvironment restore;
  for (const auto& c : cases) {
    // All three variables are set or removed for each row, so nothing carries over from the row
    // before. In the last row C is a value like any other and hides the German setting behind it.
    LocaleEnvironment::Set("LC_ALL", c.lcAll);
    LocaleEnvironment::Set("LC_MESSAGES", c.lcMessages);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(UserDefaultPrimaryLanguage(), c.expected)
        << c.lcAll.value_or("(unset)") << " " << c.lcMessages.value_or("(unset)") << " " << c.lang.value_or("(unset)");
  }
}

TEST(SysUtils, TickCountNeverGoesBack) {
  uint32_t first = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  uint32_t second = GetTickCount();
  // Unsigned subtraction gives the right distance across the wrap: from 0xFFFFFFF0 to 0x10 it is
  // 32.
  EXPECT_GE(static_cast<uint32_t>(second - first), 20u);  // differences survive the 32-bit wrap
  // A difference below half the range means that timeGetTime is not behind. One millisecond behind
  // would show as 0xFFFFFFFF.
  EXPECT_LT(static_cast<uint32_t>(timeGetTime() - second), 0x80000000u);
}

TEST(SysUtils, SysErrorMessageGivesThePlatformText) {
  EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
  EXPECT_FALSE(SysErrorMessage(987654).empty());
  // Set directly before the call, because other library calls in between could change errno.
  errno = EACCES;
  try {
    RaiseLastOSError();
    ADD_FAILURE() << "no error";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), EACCES);
    EXPECT_NE(e.Message().find("Permission denied"), std::string::npos);
  }
}

TEST(SysUtils, FormatTakesStdStrings) {
  // The string object is passed for %s as it is, without c_str().
  EXPECT_EQ(Format("%s=%d", std::string("w"), 3), "w=3");
  EXPECT_EQ(Format("plain"), "plain");
}
