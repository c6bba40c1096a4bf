#pragma once
// The platform's profile (INI file) functions over a file on disk.
//
// Sections and keys compare case-insensitively (ASCII); the first matching
// section and, within it, the first matching key win. Blanks around keys and
// values are trimmed and one pair of enclosing quotes (" or ') is dropped on
// read; lines starting with ';' are comments. Writes change the first match in
// place and keep every other line byte for byte, under an exclusive lock on
// the file, replacing it through a temporary file. A missing file reads as
// empty; writing creates it.

#include <string>
#include <vector>

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file);

// Sets the key's value; a null value deletes the key. Refused (false, nothing
// changed) when a text holds CR or LF, the key holds '=' or starts with ';' or
// '[', or the section holds ']'; false too when the file cannot be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string* value,
                               const std::string& file);
// Removes the first matching section with all its lines.
bool DeletePrivateProfileSection(const std::string& section, const std::string& file);

// Section names in file order, each name once.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file);
// The keys of the section in file order, each key once.
std::vector<std::string> GetPrivateProfileSectionKeys(const std::string& section, const std::string& file);
// "key=value" for each key of the section, with the value as a read gives it.
std::vector<std::string> GetPrivateProfileSection(const std::string& section, const std::string& file);
