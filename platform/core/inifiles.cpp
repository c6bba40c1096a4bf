/*
 * Gives typed access to the sections and entries of one INI file. Integers and booleans pass
 * through the string methods, which hand the file name to the profile functions on each call.
 * Failed writes and deletions all end in the same exception, while reads fall back on the caller's
 * default.
 */
#include "platform/core/inifiles.h"

#include "platform/core/exceptions.h"
#include "platform/core/profile.h"
#include "platform/core/sysutils.h"

void TIniFile::RaiseWriteError() const { throw EIniFileException(Format("Unable to write to %s", fileName_)); }

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
  return GetPrivateProfileString(Section, Ident, Default, fileName_);
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const {
  // A missing entry arrives as empty text, which is no number, so it yields Default just as
  // unreadable digits do.
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  // Any number but 0 counts as true; text that is no number leaves the default in force.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  // The value goes in by address because a null pointer in its place means deletion, as DeleteKey
  // uses it.
  if (!WritePrivateProfileString(Section, Ident, &Value, fileName_)) RaiseWriteError();
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  // Written as digits because ReadBool reads an integer.
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::ReadSection(const std::string& Section, std::vector<std::string>& Strings) const {
  // The list is replaced, not appended to; the same holds for the two methods below.
  Strings = GetPrivateProfileSectionKeys(Section, fileName_);
}

void TIniFile::ReadSections(std::vector<std::string>& Strings) const {
  Strings = GetPrivateProfileSectionNames(fileName_);
}

void TIniFile::ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) const {
  Strings = GetPrivateProfileSection(Section, fileName_);
}

bool TIniFile::SectionExists(const std::string& Section) const {
  for (const std::string& name : GetPrivateProfileSectionNames(fileName_))
    if (SameText(name, Trim(Section))) return true;
  return false;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  for (const std::string& key : GetPrivateProfileSectionKeys(Section, fileName_))
    if (SameText(key, Trim(Ident))) return true;
  return false;
}

void TIniFile::EraseSection(const std::string& Section) {
  if (!DeletePrivateProfileSection(Section, fileName_)) RaiseWriteError();
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  if (!WritePrivateProfileString(Section, Ident, nullptr, fileName_)) RaiseWriteError();
}
