#pragma once
// Values of a registry key opened as an INI file, one call each: an empty
// section is the opened key itself, a missing or unreadable value gives the
// default.

#include <cstdint>
#include <string>

class TRegIniFile;

std::string RegReadString(TRegIniFile& File, const std::string& Section, const std::string& Name,
                          const std::string& Default);
int32_t RegReadInteger(TRegIniFile& File, const std::string& Section, const std::string& Name, int32_t Default);
void RegWriteString(TRegIniFile& File, const std::string& Section, const std::string& Name, const std::string& Value);
void RegWriteInteger(TRegIniFile& File, const std::string& Section, const std::string& Name, int32_t Value);
