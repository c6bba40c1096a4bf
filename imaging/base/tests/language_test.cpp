/*
 * Checks which of six texts is chosen, both for a fixed language and for the system setting that
 * follows the locale variables. LocaleEnvironment changes those variables for one scope and
 * restores them on leaving it, so the cases do not influence each other. The environment belongs
 * to the whole process, so these tests must not run beside threads that read it.
 */
#include "imaging/base/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::array<std::string, 6> kTexts = {"Open", "Apri", "Öffnen", "Abrir", "Ouvrir", "Abrir (pt)"};

// Sets the locale variables for one case and puts the old ones back.
class LocaleEnvironment {
public:
  LocaleEnvironment(const char* lcAll, const char* lang) {
    for (const char* name : kNames) {
      const char* old = std::getenv(name);
      // Copied into a string at once, because later changes to the environment may invalidate the
      // pointer from getenv.
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    }
    Set("LC_ALL", lcAll);
    // Removed in every case, as it ranks between the other two and a value from the user's shell
    // would override LANG.
    Set("LC_MESSAGES", nullptr);
    Set("LANG", lang);
  }
  ~LocaleEnvironment() {
    // A variable that was absent before is removed again, not left set to an empty text.
    for (size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

private:
  static void Set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST(PickLanguageString, SystemFollowsTheUserLocale) {
  const struct { const char* lcAll; const char* lang; const char* expected; } cases[] = {
      {"fr_FR.UTF-8", nullptr, "Ouvrir"},
      {"de_DE", nullptr, "Öffnen"},
      {"C", "de_DE.UTF-8", "Open"},       // LC_ALL wins over LANG
      {"it_IT.UTF-8", nullptr, "Apri"},
      {"es_ES", nullptr, "Abrir"},
      {"pt_BR.UTF-8", nullptr, "Abrir (pt)"},
      {"nl_NL.UTF-8", nullptr, "Open"},   // a language without a text
      {nullptr, "de_DE.UTF-8", "Öffnen"},
      {nullptr, nullptr, "Open"},
  };
  for (const auto& c : cases) {
    LocaleEnvironment env(c.lcAll, c.lang);
    EXPECT_EQ(PickLanguageString(kTexts, msSystem), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " / " << (c.lang ? c.lang : "-");
  }
}

TEST(PickLanguageString, ExplicitLanguageIgnoresTheLocale) {
  LocaleEnvironment env("fr_FR.UTF-8", nullptr);
  const struct { TMsgLanguage language; const char* expected; } cases[] = {
      {msEnglish, "Open"}, {msItalian, "Apri"}, {msGerman, "Öffnen"},
      {msSpanish, "Abrir"}, {msFrench, "Ouvrir"}, {msPortuguese, "Abrir (pt)"},
  };
  for (const auto& c : cases) {
    // The old contents make a missing assignment visible.
    std::string result = "old";
    PickLanguageString(kTexts, c.language, result);
    EXPECT_EQ(result, c.expected) << c.language;
  }
}

}  // namespace
