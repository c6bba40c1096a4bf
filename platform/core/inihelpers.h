#pragma once
// One INI value per call: the file is opened for the call and closed again, so
// both programs always see what the other wrote last.

#include <cstdint>
#include <string>

// Default when the key is missing or not a whole number. Errors of the file pass through.
int32_t IniReadInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                       int32_t Default);
// Default also when the key is present with an empty value. Errors of the file pass through.
std::string IniReadString(const std::string& FileName, const std::string& Section, const std::string& Key,
                          const std::string& Default);
// False instead of an exception when the write fails.
bool IniWriteInteger(const std::string& FileName, const std::string& Section, const std::string& Key, int32_t Value);
bool IniWriteString(const std::string& FileName, const std::string& Section, const std::string& Key,
                    const std::string& Value);
// False instead of an exception when the file cannot be written.
bool IniDeleteKey(const std::string& FileName, const std::string& Section, const std::string& Key);
