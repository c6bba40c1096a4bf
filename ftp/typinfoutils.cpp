/*
 * Copies published properties between an object and the registry by walking the object's property
 * list. Both directions use the same filter, kind tests, subkey naming and depth limit, so a value
 * is looked up where it was written. A change to one walk must be matched in the other.
 */
#include "ftp/typinfoutils.h"

#include <algorithm>

#include "ftp/regutils.h"
#include "platform/core/exceptions.h"
#include "platform/core/registry.h"
#include "platform/core/typinfo.h"

namespace {

// Objects inside objects: deeper than this is a loop.
constexpr int kMaxDepth = 16;

bool Kept(const TPropInfo& p) { return p.Name != "Name" && p.Name != "Tag"; }

// At the top level section is empty, so Font becomes "Font"; one level down, Color becomes
// "Font\Color".
std::string SubKey(const std::string& section, const std::string& name) {
  return section.empty() ? name : section + "\\" + name;
}

// Depths 0 to 16 pass and 17 throws. What the walk copied before the throw stays copied.
void CheckDepth(int depth) {
  if (depth > kMaxDepth) throw ERegistryException("Published objects nest too deeply for the registry");
}

void WriteProps(TRegIniFile& file, const std::string& section, TObject& object, int depth) {
  CheckDepth(depth);
  for (const TPropInfo& p : GetPropList(object)) {
    if (!Kept(p)) continue;
    if (p.IsOrdinal()) {
      RegWriteInteger(file, section, p.Name, p.GetOrd(object));
    } else if (p.Kind == tkString) {
      RegWriteString(file, section, p.Name, p.GetStr(object));
    } else if (p.Kind == tkClass) {
      // A null inner object is skipped, so whatever its subkey already holds stays there.
      if (TObject* inner = p.GetObject(object)) WriteProps(file, SubKey(section, p.Name), *inner, depth + 1);
    }
  }
}

void ReadProps(TRegIniFile& file, const std::string& section, TObject& object, int depth) {
  CheckDepth(depth);
  for (const TPropInfo& p : GetPropList(object)) {
    if (!Kept(p)) continue;
    if (p.IsOrdinal()) {
      const int32_t v = RegReadInteger(file, section, p.Name, 0);
      // The fallback 0 is itself clamped: for a range of 1 to 10, a stored 20 gives 1.
      p.SetOrd(object, v >= p.MinValue && v <= p.MaxValue ? v : std::clamp(0, p.MinValue, p.MaxValue));
    } else if (p.Kind == tkString) {
      p.SetStr(object, RegReadString(file, section, p.Name, ""));
    } else if (p.Kind == tkClass) {
      if (TObject* inner = p.GetObject(object)) ReadProps(file, SubKey(section, p.Name), *inner, depth + 1);
    }
  }
}

}  // namespace

void WritePropsToRegistry(TObject& Object, const std::string& Key) {
  TRegIniFile file(Key);
  WriteProps(file, "", Object, 0);
}

void ReadPropsFromRegistry(const std::string& Key, TObject& Object) {
  TRegIniFile file(Key);
  ReadProps(file, "", Object, 0);
}
