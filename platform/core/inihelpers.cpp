/*
 * Wraps TIniFile in free functions that each build a temporary object for a single read, write or
 * deletion, so nothing is kept between calls. Reads let exceptions through, while the functions
 * that change the file turn a std::exception into false.
 */
#include "platform/core/inihelpers.h"

#include <exception>

#include "platform/core/inifiles.h"

int32_t IniReadInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                       int32_t Default) {
  return TIniFile(FileName).ReadInteger(Section, Key, Default);
}

std::string IniReadString(const std::string& FileName, const std::string& Section, const std::string& Key,
                          const std::string& Default) {
  std::string value = TIniFile(FileName).ReadString(Section, Key, Default);
  // An entry written as "Key=" counts as unset here, so a caller with a non-empty Default never
  // gets an empty string.
  return value.empty() ? Default : value;
}

bool IniWriteInteger(const std::string& FileName, const std::string& Section, const std::string& Key, int32_t Value) {
  try {
    TIniFile(FileName).WriteInteger(Section, Key, Value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IniWriteString(const std::string& FileName, const std::string& Section, const std::string& Key,
                    const std::string& Value) {
  try {
    TIniFile(FileName).WriteString(Section, Key, Value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IniDeleteKey(const std::string& FileName, const std::string& Section, const std::string& Key) {
  try {
    TIniFile(FileName).DeleteKey(Section, Key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
