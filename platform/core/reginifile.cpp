/*
 * Presents a registry key as an INI file: the file name is a key, sections are keys below it and
 * idents are their values. The constructor opens the file's key, and that key stays current
 * between calls. Methods that work inside a section make a TSectionScope first, which moves to the
 * section and back, so the registry calls after it act on the section's values.
 */
#include "platform/core/exceptions.h"
#include "platform/core/registry.h"
#include "platform/core/sysutils.h"

// Opens a section below the file's key for the length of one call and puts
// the file's key back afterwards, also when the call raises.
class TRegIniFile::TSectionScope {
public:
  TSectionScope(TRegIniFile& file, const std::string& section, bool create)
      : file_(file), saved_(file.SaveKeyState()) {
    if (!file.fileOpened_) {
      // Without the file's key a write has nowhere to go and raises; a read just finds Opened()
      // false.
      if (create) throw ERegistryException(Format("Failed to create key %s", file.fileName_));
      return;
    }
    // An empty section name means the file's own key, which is already open.
    opened_ = section.empty() || file.OpenKey(section, create);
    if (create && !opened_) throw ERegistryException(Format("Failed to create key %s", section));
  }
  ~TSectionScope() { file_.RestoreKeyState(saved_); }
  TSectionScope(const TSectionScope&) = delete;
  TSectionScope& operator=(const TSectionScope&) = delete;
  // False when the section (or the file's own key) does not exist.
  bool Opened() const { return opened_; }

private:
  TRegIniFile& file_;
  TKeyState saved_;
  bool opened_ = false;
};

// A key that cannot be opened is remembered, so that no later call falls back
// on the root key: reads give their defaults and writes raise.
TRegIniFile::TRegIniFile(const std::string& FileName) : fileName_(FileName) {
  fileOpened_ = OpenKey(FileName, true);
}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) {
  TSectionScope scope(*this, Section, false);
  // The qualified call reaches the registry's one-argument read; the three-argument one here hides
  // it.
  return scope.Opened() && ValueExists(Ident) ? TRegistry::ReadString(Ident) : Default;
}

int32_t TRegIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) {
  TSectionScope scope(*this, Section, false);
  if (!scope.Opened() || !ValueExists(Ident)) return Default;
  // Values may be stored as integers or as text. Text that is not a number gives Default.
  if (GetDataType(Ident) == rdInteger) return TRegistry::ReadInteger(Ident);
  return StrToIntDef(TRegistry::ReadString(Ident), Default);
}

bool TRegIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  // Any number other than 0 is true, and a text such as "yes" gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  TSectionScope scope(*this, Section, true);
  TRegistry::WriteString(Ident, Value);
}

void TRegIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
  // Numbers are stored as text, which ReadInteger turns back into a number.
  WriteString(Section, Ident, IntToStr(Value));
}

void TRegIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TRegIniFile::ReadSection(const std::string& Section, std::vector<std::string>& Strings) {
  TSectionScope scope(*this, Section, false);
  Strings.clear();
  if (scope.Opened()) GetValueNames(Strings);
}

void TRegIniFile::ReadSections(std::vector<std::string>& Strings) {
  // The empty section keeps the scope on the file's key, whose subkeys are the sections.
  TSectionScope scope(*this, "", false);
  Strings.clear();
  if (scope.Opened()) GetKeyNames(Strings);
}

void TRegIniFile::ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) {
  std::vector<std::string> names;
  ReadSection(Section, names);
  Strings.clear();
  // The names are collected first because each ReadString opens and leaves the section by itself.
  for (const std::string& name : names) Strings.push_back(name + "=" + ReadString(Section, name, ""));
}

void TRegIniFile::EraseSection(const std::string& Section) {
  // Without this test the deletion would be resolved against the root key when the file's key
  // could not be opened.
  if (fileOpened_) TRegistry::DeleteKey(Section);
}

void TRegIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  // The section is not created just to delete from it; when it is missing nothing happens.
  TSectionScope scope(*this, Section, false);
  if (scope.Opened()) DeleteValue(Ident);
}
