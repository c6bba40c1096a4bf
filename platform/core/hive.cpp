/*
 * Keeps a tree of registry keys in memory and carries it to and from its file. Lookups and changes
 * walk from one of the fixed roots down through sorted subkeys, comparing names without regard to
 * case. Reading tolerates a missing or damaged file, while a change reloads the tree inside the
 * locked replacement and refuses damaged text. Pointers to keys and values belong to the tree and
 * must not outlive it.
 */
#include "platform/core/hive.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/hiveformat.h"
#include "platform/core/lockedfile.h"
#include "platform/core/sysutils.h"
#include "platform/core/xdgdirs.h"

// The pointer leads into the vector of values, so adding or deleting a value of this key can
// invalidate it.
const THiveValue* THiveKey::FindValue(const std::string& name) const {
  for (const THiveValue& v : Values)
    if (SameText(v.Name, name)) return &v;
  return nullptr;
}

// An existing value keeps its position and the spelling of its name; only type and data are
// replaced.
void THiveKey::SetValue(const std::string& name, uint32_t type, std::string data) {
  auto it = std::find_if(Values.begin(), Values.end(), [&](const THiveValue& v) { return SameText(v.Name, name); });
  if (it == Values.end()) it = Values.insert(Values.end(), THiveValue{name, type, {}});
  it->Type = type;
  it->Data = std::move(data);
}

bool THiveKey::DeleteValue(const std::string& name) {
  auto it = std::find_if(Values.begin(), Values.end(), [&](const THiveValue& v) { return SameText(v.Name, name); });
  if (it == Values.end()) return false;
  Values.erase(it);
  return true;
}

namespace {
// The binary search depends on SubKeys being sorted by CompareText. It yields the place where the
// name belongs, so callers still have to check whether the key found there has that name.
auto SubKeyPosition(const std::vector<std::unique_ptr<THiveKey>>& keys, const std::string& name) {
  return std::lower_bound(keys.begin(), keys.end(), name,
                          [](const std::unique_ptr<THiveKey>& k, const std::string& n) { return CompareText(k->Name, n) < 0; });
}
}  // namespace

THiveKey* THiveKey::FindSubKey(const std::string& name) const {
  auto it = SubKeyPosition(SubKeys, name);
  return it != SubKeys.end() && SameText((*it)->Name, name) ? it->get() : nullptr;
}

THiveKey& THiveKey::AddSubKey(const std::string& name) {
  auto it = SubKeyPosition(SubKeys, name);
  if (it != SubKeys.end() && SameText((*it)->Name, name)) return **it;
  // Inserting at the position found keeps the order. The keys are held by pointer, so references
  // to siblings survive the vector's growth.
  return **SubKeys.insert(it, std::make_unique<THiveKey>(name));
}

bool THiveKey::DeleteSubKey(const std::string& name) {
  auto it = SubKeyPosition(SubKeys, name);
  if (it == SubKeys.end() || !SameText((*it)->Name, name)) return false;
  // This frees the whole subtree, and pointers to any key in it become invalid.
  SubKeys.erase(it);
  return true;
}

THive::THive()
    : classesRoot_(RootName(HKEY_CLASSES_ROOT)),
      currentUser_(RootName(HKEY_CURRENT_USER)),
      localMachine_(RootName(HKEY_LOCAL_MACHINE)) {}

std::string THive::RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
  }
  return {};
}

THiveKey* THive::Root(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return &classesRoot_;
    case HKEY_CURRENT_USER: return &currentUser_;
    case HKEY_LOCAL_MACHINE: return &localMachine_;
  }
  return nullptr;
}

THiveKey* THive::Find(HKEY root, const std::vector<std::string>& path) {
  THiveKey* key = Root(root);
  // A missing part turns the key null and ends the walk; an empty path returns the root itself.
  for (size_t i = 0; key && i < path.size(); ++i) key = key->FindSubKey(path[i]);
  return key;
}

THiveKey* THive::Create(HKEY root, const std::vector<std::string>& path) {
  // The platform's nesting limit; it also bounds the recursion of saving and freeing.
  constexpr size_t kMaxDepth = 512;
  THiveKey* key = Root(root);
  // The whole path is checked before the first key is added, so a refused path leaves no
  // half-built branch.
  if (!key || path.size() > kMaxDepth || !std::all_of(path.begin(), path.end(), ValidKeyName)) return nullptr;
  for (const std::string& name : path) key = &key->AddSubKey(name);
  return key;
}

bool THive::Delete(HKEY root, const std::vector<std::string>& path) {
  if (path.empty()) return false;
  // The parent does the deleting because it owns the key; the last path part names the child.
  THiveKey* parent = Find(root, std::vector<std::string>(path.begin(), path.end() - 1));
  return parent && parent->DeleteSubKey(path.back());
}

THive THive::Seeded() {
  THive hive;
  THiveKey& desktop = *hive.Create(HKEY_CURRENT_USER, {"Control Panel", "Desktop"});
  desktop.SetValue("Wallpaper", REG_SZ, "");
  desktop.SetValue("TileWallpaper", REG_SZ, "0");
  desktop.SetValue("WallpaperStyle", REG_SZ, "0");
  hive.Create(HKEY_CURRENT_USER, {"Control Panel", "Desktop", "WindowMetrics"})->SetValue("Shell Icon Size", REG_SZ, "32");
  hive.Create(HKEY_CURRENT_USER, {"Software", "Microsoft", "Windows", "CurrentVersion", "Explorer", "Shell Folders"})
      ->SetValue("Desktop", REG_SZ, XdgDesktopDir());
  return hive;
}

bool ValidKeyName(const std::string& name) {
  if (name.empty()) return false;
  // The backslash separates path parts and control characters would break the line-based file.
  // Bytes from 0x80 up pass, so UTF-8 names are allowed.
  for (unsigned char c : name)
    if (c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string HiveFileName() { return LumoraConfigDir() + "/registry"; }

THive LoadHive() {
  std::string text;
  THive hive;
  switch (ReadFileLocked(HiveFileName(), text)) {
    case TLockedRead::lrMissing: return THive::Seeded();
    // An unreadable file is not taken for a new user's, so no standard values are made up for it.
    case TLockedRead::lrFailed: return hive;
    case TLockedRead::lrOk: break;
  }
  if (text.empty()) return THive::Seeded();
  // The returned line number is dropped here: a reader makes do with the lines that parsed,
  // whereas ModifyHive stops at the first bad one.
  ParseHive(text, hive);
  return hive;
}

bool ModifyHive(const std::function<bool(THive&)>& change) {
  const std::string file = HiveFileName();
  return ReplaceFileLocked(file, TReplaceOptions{0600, true}, [&](std::string& text, bool existed) {
    // Without a file the change applies to the standard values, which are then saved along with
    // it.
    THive hive = existed ? THive() : THive::Seeded();
    if (existed) {
      // Throwing before the change runs leaves the text as it was, including the lines that did
      // not parse.
      if (int line = ParseHive(text, hive))
        throw ERegistryException(Format("The registry file %s is damaged at line %d", file, line));
    }
    if (!change(hive)) return false;
    text = FormatHive(hive);
    return true;
  });
}
