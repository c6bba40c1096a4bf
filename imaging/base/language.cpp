/*
 * Turns a message language into an index into six texts and copies out the text found there, after
 * replacing msSystem by a language derived from the user's locale.
 */
#include "imaging/base/language.h"

#include "platform/core/sysutils.h"

namespace {
TMsgLanguage SystemLanguage() {
  switch (UserDefaultPrimaryLanguage()) {
    case LANG_GERMAN: return msGerman;
    case LANG_SPANISH: return msSpanish;
    case LANG_FRENCH: return msFrench;
    case LANG_ITALIAN: return msItalian;
    case LANG_PORTUGUESE: return msPortuguese;
    // Because no case returns msSystem, the index worked out from this result cannot be negative.
    default: return msEnglish;
  }
}
}  // namespace

void PickLanguageString(const std::array<std::string, 6>& Strings, TMsgLanguage Language, std::string& Result) {
  if (Language == msSystem) Language = SystemLanguage();
  // Relies on the enumerators standing in the order of the texts: msGerman is 3 and msEnglish 1,
  // giving index 2.
  int index = static_cast<int>(Language) - static_cast<int>(msEnglish);
  // A value outside the enumeration falls back to English.
  if (index < 0 || index >= static_cast<int>(Strings.size())) index = 0;
  Result = Strings[static_cast<size_t>(index)];
}

std::string PickLanguageString(const std::array<std::string, 6>& Strings, TMsgLanguage Language) {
  std::string result;
  PickLanguageString(Strings, Language, result);
  return result;
}
