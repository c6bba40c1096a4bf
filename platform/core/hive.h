#pragma once
// The per-user registry hive: a tree of keys with typed values under three
// roots, kept in one text file (XdgConfigHome()/lumora/registry, mode 0600)
// that is read and written whole under a lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum HKEY : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
};

// The platform's value types.
enum : uint32_t { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_MULTI_SZ = 7 };

struct THiveValue {
  std::string Name;  // empty: the key's default value
  uint32_t Type = REG_NONE;
  std::string Data;  // strings without terminator, REG_DWORD as 4 little-endian bytes
};

// Names keep the case they were created with and compare case-insensitively.
class THiveKey {
public:
  explicit THiveKey(std::string name) : Name(std::move(name)) {}
  std::string Name;
  std::vector<THiveValue> Values;                    // in the order they were added
  std::vector<std::unique_ptr<THiveKey>> SubKeys;    // sorted by name

  const THiveValue* FindValue(const std::string& name) const;
  void SetValue(const std::string& name, uint32_t type, std::string data);
  bool DeleteValue(const std::string& name);
  THiveKey* FindSubKey(const std::string& name) const;
  THiveKey& AddSubKey(const std::string& name);  // the existing one when present
  bool DeleteSubKey(const std::string& name);
};

class THive {
public:
  THive();
  // The root's name as the file writes it, "" for an unknown handle.
  static std::string RootName(HKEY root);
  THiveKey* Root(HKEY root);
  const THiveKey* Root(HKEY root) const { return const_cast<THive*>(this)->Root(root); }
  THiveKey* Find(HKEY root, const std::vector<std::string>& path);
  // Adds the missing keys along the path; null for an invalid name or a path
  // deeper than 512 levels.
  THiveKey* Create(HKEY root, const std::vector<std::string>& path);
  // Removes the key with everything below it; the root itself cannot go.
  bool Delete(HKEY root, const std::vector<std::string>& path);

  // A new user's hive with the platform's standard values.
  static THive Seeded();

private:
  THiveKey classesRoot_, currentUser_, localMachine_;
};

// A key name part holds no backslash and no control character.
bool ValidKeyName(const std::string& name);

std::string HiveFileName();
// The hive as the file has it: a missing file gives the seeded hive, an
// unreadable one an empty hive; lines that do not parse are skipped.
THive LoadHive();
// Reloads the hive under an exclusive lock, applies `change` and saves it when
// `change` returns true. False when `change` declines or the file cannot be
// written; raises ERegistryException when the file is damaged, so that a
// write never drops what it could not read.
bool ModifyHive(const std::function<bool(THive&)>& change);
