#pragma once
// The class library's INI-file object over the profile functions: every read
// goes to the file and every write goes straight to disk.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"

class TIniFile : public TObject {
public:
  explicit TIniFile(const std::string& FileName) : fileName_(FileName) {}
  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  // A value starting "0x" or "$" is hexadecimal; Default when missing or not a whole number.
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  // Writes raise EIniFileException "Unable to write to <file>" when they fail.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  void ReadSection(const std::string& Section, std::vector<std::string>& Strings) const;
  void ReadSections(std::vector<std::string>& Strings) const;
  void ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) const;
  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;

  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);
  // Nothing is buffered, so there is nothing to flush.
  void UpdateFile() {}

private:
  [[noreturn]] void RaiseWriteError() const;

  std::string fileName_;
};
