#pragma once
// Choice of one of six texts by message language.

#include <array>
#include <string>

enum TMsgLanguage { msSystem, msEnglish, msItalian, msGerman, msSpanish, msFrench, msPortuguese };

// Strings in the order English, Italian, German, Spanish, French, Portuguese;
// msSystem follows the primary language of the user's default locale.
void PickLanguageString(const std::array<std::string, 6>& Strings, TMsgLanguage Language, std::string& Result);
std::string PickLanguageString(const std::array<std::string, 6>& Strings, TMsgLanguage Language);
