#pragma once
// The class library's registry objects over the per-user hive. Nothing is
// cached: every call loads the hive, every write saves it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/hive.h"
#include "platform/core/object.h"

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
public:
  TRegistry() = default;

  HKEY RootKey() const { return rootKey_; }
  // Closes the current key.
  void SetRootKey(HKEY Value);
  // The open key's path below the root, "" when none is open.
  std::string CurrentPath() const;

  // A leading '\' starts at the root, anything else at the open key. A failed
  // open leaves the current key as it was.
  bool OpenKey(const std::string& Key, bool CanCreate);
  bool OpenKeyReadOnly(const std::string& Key);
  void CloseKey();
  // Raises ERegistryException "Failed to create key <Key>" when it cannot.
  bool CreateKey(const std::string& Key);
  // Removes the key with all its subkeys.
  bool DeleteKey(const std::string& Key);
  bool KeyExists(const std::string& Key) const;

  // Values of the open key, or of the root key when none is open.
  bool ValueExists(const std::string& Name) const;
  bool DeleteValue(const std::string& Name);
  bool HasSubKeys() const;
  void GetKeyNames(std::vector<std::string>& Strings) const;
  void GetValueNames(std::vector<std::string>& Strings) const;
  TRegDataType GetDataType(const std::string& Name) const;
  // Bytes of the value (strings with their terminator), -1 when missing.
  int GetDataSize(const std::string& Name) const;

  // A missing value reads ""; a value of another type raises ERegistryException.
  std::string ReadString(const std::string& Name) const;
  // A missing or non-integer value raises ERegistryException "Invalid data type for '<Name>'".
  int32_t ReadInteger(const std::string& Name) const;
  bool ReadBool(const std::string& Name) const;
  // Copies the value into Buffer and returns its size; raises when the value
  // is missing, not binary, or larger than BufSize.
  int ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) const;
  // Writes raise ERegistryException "Failed to set data for '<Name>'" when they fail.
  void WriteString(const std::string& Name, const std::string& Value);
  void WriteExpandString(const std::string& Name, const std::string& Value);
  void WriteInteger(const std::string& Name, int32_t Value);
  void WriteBool(const std::string& Name, bool Value);
  void WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize);

protected:
  struct TKeyState {
    bool open = false, readOnly = false;
    std::vector<std::string> path;
  };
  TKeyState SaveKeyState() const { return key_; }
  void RestoreKeyState(const TKeyState& state) { key_ = state; }

private:
  // The path below the root that Key names, or false when it is not a valid name.
  bool Resolve(const std::string& Key, std::vector<std::string>& path) const;
  bool Open(const std::string& Key, bool CanCreate, bool ReadOnly);
  // The value of the current key, or nothing (type REG_NONE, found false).
  bool FindValue(const std::string& Name, THiveValue& value) const;
  void PutValue(const std::string& Name, uint32_t Type, std::string Data);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  TKeyState key_;
};

// The registry used as an INI file: the key is the file, a subkey is a
// section (an empty section is the key itself), a value is an entry. Integers
// and Booleans are stored as decimal text.
class TRegIniFile : public TRegistry {
public:
  // Opens (creating) HKEY_CURRENT_USER\FileName.
  explicit TRegIniFile(const std::string& FileName);
  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
  // Default when missing or not a whole number.
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  // The value names of a section; the subkeys of the key; "name=value" lines.
  void ReadSection(const std::string& Section, std::vector<std::string>& Strings);
  void ReadSections(std::vector<std::string>& Strings);
  void ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings);
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);

private:
  class TSectionScope;


  std::string fileName_;
  bool fileOpened_ = false;
};
