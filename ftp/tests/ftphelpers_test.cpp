// The string, registry and drawing helpers of the FTP dialogs, each against
// a table of its rules.

#include <gtest/gtest.h>

#include "ftp/hyperstr.h"
#include "ftp/regutils.h"
#include "ftp/routines.h"
#include "platform/core/programfolders.h"
#include "platform/core/registry.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Checks the string scanners, the token reader, the locale separators, the folder title and the
// free, centring and registry helpers against literal tables. Most tests loop over rows of input
// and expected value with EXPECT checks, so one wrong row does not hide the ones after it, and the
// row's input goes into the failure message. Positions in the string tests count from 1, and 0
// stands for "nothing found" or "no more". Tests that depend on the environment set it with
// ScopedEnv before they call the helper.
TEST(HyperStr, IsDigitsOrBlanks) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {{"", false}, {" ", true}, {"0123456789", true}, {" 12 3 ", true}, {"12a", false},
               {"\t1", false}, {"-1", false}, {"1.5", false}, {"\xd9\xa3", false}};
  // An empty text is no match although a lone blank is one. A tab does not count as a blank, and
  // digits outside ASCII are refused.
  for (const auto& c : cases) EXPECT_EQ(IsDigitsOrBlanks(c.text), c.expected) << c.text;
}

TEST(HyperStr, ScanPosForward) {
  const struct {
    const char* text;
    const char* pattern;
    // A negative start means "ignore case from that position": -2 finds "A?C" at 4 because the
    // match at 1 lies before 2. Start 0 acts like 1, and "?" stands for one character.
    int start, expected;
  } cases[] = {
      {"abcabc", "bc", 1, 2},   {"abcabc", "bc", 3, 5},  {"abcabc", "bc", 6, 0},   {"abcabc", "bc", 0, 2},
      {"abcabc", "b?a", 1, 2},  {"abcabc", "???", 4, 4}, {"abcabc", "????", 4, 0}, {"abcABC", "ABC", 1, 4},
      {"abcABC", "ABC", -1, 1}, {"abcABC", "A?C", -2, 4}, {"ab", "", 1, 0},        {"ab", "abc", 1, 0},
      {"ab", "b", 99, 0},       {"ab", "b", -99, 0},     {"x.y", "?", 2, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanPosForward(c.text, c.pattern, c.start), c.expected) << c.text << " " << c.pattern << " " << c.start;
}

TEST(HyperStr, ScanPosBackward) {
  const struct {
    const char* text;
    const char* pattern;
    // The whole match has to end at or before limit: with 5, the "bc" at 5 to 6 is out and the one
    // at 2 is found. A limit of 0 searches the entire text.
    int limit, expected;
  } cases[] = {{"abcabc", "bc", 0, 5}, {"abcabc", "bc", 6, 5}, {"abcabc", "bc", 5, 2}, {"abcabc", "bc", 3, 2},
               {"abcabc", "bc", 2, 0}, {"abcabc", "abc", 99, 4}, {"abc", "", 0, 0},    {"abc", "ABC", 0, 0},
               {"a/b/c/", "/", 0, 6}, {"a/b/c/", "/", 5, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(ScanPosBackward(c.text, c.pattern, c.limit), c.expected) << c.text << " " << c.pattern << " " << c.limit;
}

TEST(HyperStr, GetNextTokenWalksTheTokensQuotesAndAll) {
  const struct {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;  // until Position is 0
  } cases[] = {
      {"/pub/html/", "/", {"", "pub", "html"}},
      {"/pub/html", "/", {"", "pub", "html"}},
      {"a,b;c", ",;", {"a", "b", "c"}},
      {"one \"two three\" four", " ", {"one", "\"two three\"", "four"}},
      {"\"open, quote", ",", {"\"open, quote"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> tokens;
    std::string token = "stale";
    // Position becomes 0 with the last token, so a token is kept if it has text or if more
    // follows. That keeps the empty middle of "a,,b" but adds nothing for an empty text.
    for (int position = 1; position != 0;) {
      GetNextToken(c.text, c.delimiters, position, token);
      if (position != 0 || !token.empty()) tokens.push_back(token);
    }
    EXPECT_EQ(tokens, c.tokens);
  }
  // Position 4 is one past the end of "abc". The "stale" text shows that the token is emptied and
  // not merely left alone.
  for (int outside : {-1, 0, 4}) {
    int position = outside;
    std::string token = "stale";
    GetNextToken("abc", ",", position, token);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(token, "");
  }
}

TEST(HyperStr, SeparatorsOfALocaleThatNamesNoneAreTheDefaults) {
  // The C locale defines no thousands separator, so the comma expected below can only come from
  // the helper's defaults.
  ScopedEnv locale("LC_ALL", "C");
  const TLocaleSeparators& s = LocaleSeparators();
  EXPECT_EQ(s.Decimal, ".");
  EXPECT_EQ(s.Time, ":");
  EXPECT_EQ(s.Date, "/");
  EXPECT_EQ(s.Thousands, ",");
}

TEST(Routines, ProgramFolderAsATitle) {
  const struct {
    const char* folder;
    const char* title;
  } cases[] = {{"/opt/my APP/bin.x", "/Opt/My App/Bin.x/"},
               {"/usr/lib/lumora/", "/Usr/Lib/Lumora/"},
               {"/a b/c d e", "/A B/C D E/"},
               {"/x/\xc3\xa9t\xc3\xa9", "/X/\xc3\xa9t\xc3\xa9/"}};
  for (const auto& c : cases) {
    // A new word starts after a slash, blank or dot, and its remaining letters become small, so
    // "APP" turns into "App". The closing slash is added only where it is missing, and bytes
    // beyond ASCII stay as they are.
    ScopedEnv programDir("LUMORA_PROGRAM_DIR", c.folder);
    EXPECT_EQ(ProgramFolder(true), c.title);
    EXPECT_EQ(ProgramFolder(false), ProgramFolder());
  }
}

// The variable reads nullptr while the object goes.
class TWatched : public TComponent {
public:
  TWatched(TComponent* AOwner, TWatched** Variable) : TComponent(AOwner), variable_(Variable) {}
  // Deleting first and clearing afterwards would leave the old address in the variable here, and
  // seenClear would be false.
  ~TWatched() override { seenClear = *variable_ == nullptr; }
  // Static, because the test reads it after the object is gone.
  static inline bool seenClear = false;

private:
  TWatched** variable_;
};

TEST(Routines, FreeAndClearClearsFirst) {
  TWatched* watched = nullptr;
  // The constructor only stores the variable's address, so it does not matter that watched is
  // still null at that moment.
  watched = new TWatched(nullptr, &watched);
  FreeAndClear(watched);
  EXPECT_EQ(watched, nullptr);
  EXPECT_TRUE(TWatched::seenClear);
  FreeAndClear(watched);  // nothing held: nothing happens
  auto* plain = new std::string("x");
  FreeAndClear(plain);
  EXPECT_EQ(plain, nullptr);
}

TEST(Routines, VCenterTopRoundsTowardZero) {
  const struct {
    TRect rect;
    int height, expected;
  } cases[] = {{{0, 0, 10, 20}, 10, 5}, {{0, 0, 10, 20}, 11, 4}, {{0, 3, 10, 8}, 2, 4},
               {{0, 0, 10, 4}, 9, -2}, {{0, -10, 10, -3}, 0, -6}, {{0, 0, 10, 20}, 20, 0}};
  // Top and Bottom are added before halving: (-10 - 3 - 0) / 2 is -6, where rounding down would
  // give -7. Likewise (0 + 4 - 9) / 2 is -2.
  for (const auto& c : cases) EXPECT_EQ(VCenterTop(c.rect, c.height), c.expected) << c.rect.Top << " " << c.height;
  TBitmap bitmap;
  bitmap.SetSize(40, 40);
  TCanvas& canvas = bitmap.Canvas();
  const TRect row{0, 7, 40, 30};
  EXPECT_EQ(VCenterTextTop(row, canvas, "Ag"), (7 + 30 - canvas.TextHeight("Ag")) / 2);
}

TEST(RegUtils, AnEmptySectionIsTheKeyItself) {
  // Declared before the ScopedEnv, so the folder outlives the setting that points into it.
  TempDir home;
  ScopedEnv config("XDG_CONFIG_HOME", home.File("config").c_str());
  TRegIniFile file("Software\\Lumora Test\\RegUtils");
  RegWriteString(file, "", "Top", "top value");
  RegWriteInteger(file, "", "Count", -12);
  RegWriteString(file, "Sub\\Deeper", "Text", "deep");
  RegWriteInteger(file, "Sub", "Number", 2147483647);
  RegWriteString(file, "Sub", "NotANumber", "12x");

  // Reads through TRegistry instead of the helpers, which shows that the values lie in the key
  // itself and that the integer is stored as text.
  TRegistry raw;
  ASSERT_TRUE(raw.OpenKey("\\Software\\Lumora Test\\RegUtils", false));
  EXPECT_EQ(raw.ReadString("Top"), "top value");
  EXPECT_EQ(raw.ReadString("Count"), "-12");
  const struct {
    const char *section, *name;
    int32_t fallback, expected;
  } integers[] = {{"", "Count", 7, -12},          {"Sub", "Number", 7, 2147483647}, {"Sub", "NotANumber", 7, 7},
                  {"Sub", "Missing", 7, 7},       {"Nowhere", "Count", 7, 7},        {"", "Number", 0, 0}};
  // "12x" yields the fallback 7 and not a partial 12.
  for (const auto& c : integers)
    EXPECT_EQ(RegReadInteger(file, c.section, c.name, c.fallback), c.expected) << c.section << "/" << c.name;
  const struct {
    const char *section, *name, *fallback, *expected;
  } strings[] = {{"", "Top", "d", "top value"}, {"Sub\\Deeper", "Text", "d", "deep"}, {"Sub", "Text", "d", "d"},
                 {"", "Count", "d", "-12"},     {"Nowhere", "Top", "d", "d"}};
  // "Text" was written to Sub\Deeper, so asking Sub for it gives the default: subkeys are not
  // searched.
  for (const auto& c : strings)
    EXPECT_EQ(RegReadString(file, c.section, c.name, c.fallback), c.expected) << c.section << "/" << c.name;
}

}  // namespace
