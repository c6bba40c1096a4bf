/*
 * Implements registry keys and values over a hive loaded afresh for the calls that need it.
 * Resolve turns a key name into a list of parts below rootKey_, Open keeps that list in key_, and
 * value calls find the key again from it. Reads search a local copy from LoadForReading; edits run
 * as a callback inside ModifyHive, whose bool result tells whether they took. As key_ holds a path
 * and no pointer, an open key may vanish between calls: lookups then find nothing and writes
 * raise.
 */
#include "platform/core/registry.h"

#include <cstring>

#include "platform/core/classesdesktop.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {

[[noreturn]] void RaiseInvalidType(const std::string& name) {
  throw ERegistryException(Format("Invalid data type for '%s'", name));
}

[[noreturn]] void RaiseSetDataFailed(const std::string& name) {
  throw ERegistryException(Format("Failed to set data for '%s'", name));
}

bool IsString(uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The hive as reads see it: in the classes root, a top-level key the hive
// lacks may come from the desktop.
THive LoadForReading(HKEY root, const std::vector<std::string>& path) {
  THive hive = LoadHive();
  THiveKey* top = hive.Root(root);
  // The desktop key goes into the local copy only. An empty path adds nothing, so listing the
  // classes root shows just the hive's own keys.
  if (root == HKEY_CLASSES_ROOT && top && !path.empty() && !top->FindSubKey(path[0])) AddDesktopClass(*top, path[0]);
  return hive;
}

std::string LittleEndian32(int32_t value) {
  std::string data(4, '\0');
  // Unsigned, so the shift brings in zeros for negative numbers too: 258 gives 02 01 00 00 and -2
  // gives FE FF FF FF.
  uint32_t u = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k, u >>= 8) data[k] = static_cast<char>(u & 0xff);
  return data;
}

}  // namespace

void TRegistry::SetRootKey(HKEY Value) {
  // key_.path is relative to the root, so keeping it would make it name a key of the new root.
  CloseKey();
  rootKey_ = Value;
}

std::string TRegistry::CurrentPath() const {
  std::string path;
  for (const std::string& part : key_.path) path += (path.empty() ? "" : "\\") + part;
  return path;
}

// With Software open, "App\Sub" gives {Software, App, Sub}, "\App" gives {App} and an empty Key
// gives Software itself. On false, path may already hold the parts before the bad one.
bool TRegistry::Resolve(const std::string& Key, std::vector<std::string>& path) const {
  const bool absolute = !Key.empty() && Key[0] == '\\';
  path = absolute || !key_.open ? std::vector<std::string>() : key_.path;
  // Empty parts (a trailing or doubled backslash) name nothing and are passed over.
  for (size_t start = absolute ? 1 : 0; start <= Key.size();) {
    // For the last part find returns npos, which min cuts to the size; start then becomes size + 1
    // and ends the loop.
    size_t sep = std::min(Key.find('\\', start), Key.size());
    std::string part = Key.substr(start, sep - start);
    if (!part.empty()) {
      if (!ValidKeyName(part)) return false;
      path.push_back(part);
    }
    start = sep + 1;
  }
  return true;
}

bool TRegistry::Open(const std::string& Key, bool CanCreate, bool ReadOnly) {
  std::vector<std::string> path;
  if (!Resolve(Key, path)) return false;
  bool found = CanCreate ? ModifyHive([&](THive& hive) { return hive.Create(rootKey_, path) != nullptr; })
                         : LoadForReading(rootKey_, path).Find(rootKey_, path) != nullptr;
  if (!found) return false;
  // Set only after the key was found or made, which keeps the earlier key on failure. PutValue and
  // DeleteValue check the readOnly flag.
  key_ = TKeyState{true, ReadOnly, std::move(path)};
  return true;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) { return Open(Key, CanCreate, false); }

bool TRegistry::OpenKeyReadOnly(const std::string& Key) { return Open(Key, false, true); }

void TRegistry::CloseKey() { key_ = TKeyState{}; }

bool TRegistry::CreateKey(const std::string& Key) {
  std::vector<std::string> path;
  if (!Resolve(Key, path) || !ModifyHive([&](THive& hive) { return hive.Create(rootKey_, path) != nullptr; }))
    throw ERegistryException(Format("Failed to create key %s", Key));
  return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  // A name is required: an empty one would take the open key itself.
  std::vector<std::string> path;
  // A name of backslashes alone is refused too, as it would resolve to the root.
  if (Key.find_first_not_of('\\') == std::string::npos || !Resolve(Key, path)) return false;
  if (!ModifyHive([&](THive& hive) { return hive.Delete(rootKey_, path); })) return false;
  // Only a top-level class is published, from a hive loaded again after the delete.
  if (rootKey_ == HKEY_CLASSES_ROOT && path.size() == 1) PublishClassesDelete(LoadHive(), path[0]);
  return true;
}

bool TRegistry::KeyExists(const std::string& Key) const {
  std::vector<std::string> path;
  return Resolve(Key, path) && LoadForReading(rootKey_, path).Find(rootKey_, path) != nullptr;
}

bool TRegistry::FindValue(const std::string& Name, THiveValue& value) const {
  THive hive = LoadForReading(rootKey_, key_.path);
  const THiveKey* key = hive.Find(rootKey_, key_.path);
  const THiveValue* found = key ? key->FindValue(Name) : nullptr;
  // Copied out because found points into the local hive; on a miss value stays unchanged.
  if (found) value = *found;
  return found != nullptr;
}

bool TRegistry::ValueExists(const std::string& Name) const {
  THiveValue value;
  return FindValue(Name, value);
}

bool TRegistry::DeleteValue(const std::string& Name) {
  if (key_.readOnly) return false;
  return ModifyHive([&](THive& hive) {
    THiveKey* key = hive.Find(rootKey_, key_.path);
    return key && key->DeleteValue(Name);
  });
}

bool TRegistry::HasSubKeys() const {
  THive hive = LoadForReading(rootKey_, key_.path);
  const THiveKey* key = hive.Find(rootKey_, key_.path);
  return key && !key->SubKeys.empty();
}

void TRegistry::GetKeyNames(std::vector<std::string>& Strings) const {
  Strings.clear();
  THive hive = LoadForReading(rootKey_, key_.path);
  if (const THiveKey* key = hive.Find(rootKey_, key_.path))
    for (const auto& sub : key->SubKeys) Strings.push_back(sub->Name);
}

void TRegistry::GetValueNames(std::vector<std::string>& Strings) const {
  Strings.clear();
  THive hive = LoadForReading(rootKey_, key_.path);
  if (const THiveKey* key = hive.Find(rootKey_, key_.path))
    for (const THiveValue& v : key->Values) Strings.push_back(v.Name);
}

TRegDataType TRegistry::GetDataType(const std::string& Name) const {
  THiveValue v;
  if (!FindValue(Name, v)) return rdUnknown;
  switch (v.Type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
  }
  // Other stored types report the same as a missing value.
  return rdUnknown;
}

int TRegistry::GetDataSize(const std::string& Name) const {
  THiveValue v;
  if (!FindValue(Name, v)) return -1;
  // The platform counts a string's terminating NUL.
  return static_cast<int>(v.Data.size()) + (IsString(v.Type) ? 1 : 0);
}

std::string TRegistry::ReadString(const std::string& Name) const {
  THiveValue v;
  if (!FindValue(Name, v)) return {};
  if (!IsString(v.Type)) RaiseInvalidType(Name);
  // An expandable string comes back as stored, with its variables unexpanded.
  return v.Data;
}

int32_t TRegistry::ReadInteger(const std::string& Name) const {
  THiveValue v;
  if (!FindValue(Name, v) || v.Type != REG_DWORD || v.Data.size() != 4) RaiseInvalidType(Name);
  uint32_t n = 0;
  // Takes the highest byte first, undoing LittleEndian32: 02 01 00 00 runs through 0, 0 and 1 to
  // 258. The size test above keeps the index in range, and the unsigned cast keeps a byte from
  // 0x80 up from sign-extending over the others.
  for (int k = 3; k >= 0; --k) n = n << 8 | static_cast<unsigned char>(v.Data[k]);
  return static_cast<int32_t>(n);
}

bool TRegistry::ReadBool(const std::string& Name) const { return ReadInteger(Name) != 0; }

int TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) const {
  THiveValue v;
  // Excludes strings and integers instead of asking for REG_BINARY, so other types pass. A
  // negative BufSize is caught before the cast, which would make it a huge limit.
  if (!FindValue(Name, v) || IsString(v.Type) || v.Type == REG_DWORD || BufSize < 0 ||
      v.Data.size() > static_cast<size_t>(BufSize))
    RaiseInvalidType(Name);
  if (!v.Data.empty()) std::memcpy(Buffer, v.Data.data(), v.Data.size());
  return static_cast<int>(v.Data.size());
}

void TRegistry::PutValue(const std::string& Name, uint32_t Type, std::string Data) {
  // A key removed since it was opened is not brought back by a write.
  bool written = !key_.readOnly && ModifyHive([&](THive& hive) {
    THiveKey* key = hive.Find(rootKey_, key_.path);
    if (key) key->SetValue(Name, Type, std::move(Data));
    return key != nullptr;
  });
  if (!written) RaiseSetDataFailed(Name);
  // In the classes root, writing a key's unnamed value also publishes the class, from a hive that
  // already holds the change.
  if (rootKey_ == HKEY_CLASSES_ROOT && Name.empty()) PublishClassesWrite(LoadHive(), key_.path);
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) { PutValue(Name, REG_SZ, Value); }

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  PutValue(Name, REG_EXPAND_SZ, Value);
}

void TRegistry::WriteInteger(const std::string& Name, int32_t Value) {
  PutValue(Name, REG_DWORD, LittleEndian32(Value));
}

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize) {
  // A null Buffer is accepted with size 0, which stores an empty value.
  if (BufSize < 0 || (BufSize > 0 && !Buffer)) RaiseSetDataFailed(Name);
  std::string data;
  if (BufSize > 0) data.assign(static_cast<const char*>(Buffer), static_cast<size_t>(BufSize));
  PutValue(Name, REG_BINARY, std::move(data));
}
