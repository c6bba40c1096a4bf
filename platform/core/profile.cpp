/*
 * Implements the INI calls as whole-file operations: nothing is cached between calls. Reads load
 * the file and parse it into a TIniText, then query that. Writes run through EditIni, which reads,
 * changes and replaces the content in one locked step. Callers making many changes therefore pay
 * for a full rewrite each time.
 */
#include "platform/core/profile.h"

#include <functional>

#include "platform/core/initext.h"
#include "platform/core/lockedfile.h"

namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string FirstNonBlank(const std::string& s) {
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? std::string() : s.substr(i, 1);
}

// Texts that would not read back as written: a line break splits the line,
// '=' ends a key early, and a key looking like a comment or a header vanishes.
bool WritableSection(const std::string& section) {
  return !HasLineBreak(section) && section.find(']') == std::string::npos;
}

bool WritableKey(const std::string& key) {
  // Blanks around a key are trimmed on read, so " ;x" would come back as a comment just as ";x"
  // would; the test looks past them.
  std::string first = FirstNonBlank(key);
  return !HasLineBreak(key) && key.find('=') == std::string::npos && first != ";" && first != "[";
}

// A missing or unreadable file reads as empty.
TIniText ReadIni(const std::string& file) {
  std::string content;
  // Whatever a failed read left in the buffer is dropped, so lookups fall through to their
  // defaults.
  if (ReadFileLocked(file, content) != TLockedRead::lrOk) content.clear();
  return TIniText(std::move(content));
}

bool EditIni(const std::string& file, const std::function<void(TIniText&)>& edit) {
  // Parsing happens inside the callback, on the content handed over under the lock. Parsing a copy
  // read earlier would overwrite changes another process made in between.
  return ReplaceFileLocked(file, TReplaceOptions{}, [&](std::string& content, bool) {
    TIniText text(std::move(content));
    edit(text);
    content = text.Content();
    return true;
  });
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file) {
  std::string value;
  return ReadIni(file).Find(section, key, value) ? value : defaultValue;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string* value,
                               const std::string& file) {
  // Checked before the file is touched, so a refused write neither creates nor rewrites it.
  if (!WritableSection(section) || !WritableKey(key) || (value && HasLineBreak(*value))) return false;
  return EditIni(file, [&](TIniText& text) {
    // A null pointer deletes the key, while a pointer to an empty string still sets it.
    if (value) text.SetValue(section, key, *value);
    else text.DeleteKey(section, key);
  });
}

bool DeletePrivateProfileSection(const std::string& section, const std::string& file) {
  return EditIni(file, [&](TIniText& text) { text.DeleteSection(section); });
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file) {
  return ReadIni(file).SectionNames();
}

std::vector<std::string> GetPrivateProfileSectionKeys(const std::string& section, const std::string& file) {
  std::vector<std::string> keys;
  // Only the names are wanted here; the values are read along with them and ignored.
  for (auto& [key, value] : ReadIni(file).SectionEntries(section)) keys.push_back(key);
  return keys;
}

std::vector<std::string> GetPrivateProfileSection(const std::string& section, const std::string& file) {
  std::vector<std::string> lines;
  for (auto& [key, value] : ReadIni(file).SectionEntries(section)) lines.push_back(key + "=" + value);
  return lines;
}
