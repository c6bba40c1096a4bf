/*
 * Passes each call straight to the TRegIniFile it is given, with no checks or conversions of its
 * own; the caller opens the file and keeps ownership, as nothing here opens or closes it.
 */
#include "ftp/regutils.h"

#include "platform/core/registry.h"

std::string RegReadString(TRegIniFile& File, const std::string& Section, const std::string& Name,
                          const std::string& Default) {
  return File.ReadString(Section, Name, Default);
}

int32_t RegReadInteger(TRegIniFile& File, const std::string& Section, const std::string& Name, int32_t Default) {
  return File.ReadInteger(Section, Name, Default);
}

void RegWriteString(TRegIniFile& File, const std::string& Section, const std::string& Name, const std::string& Value) {
  File.WriteString(Section, Name, Value);
}

void RegWriteInteger(TRegIniFile& File, const std::string& Section, const std::string& Name, int32_t Value) {
  File.WriteInteger(Section, Name, Value);
}
