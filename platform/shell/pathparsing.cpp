/*
 * Builds item lists from paths in three steps: the path is cut into names, a starting folder gets
 * its items, and AppendNames adds one item per name while checking the disk. The absolute form
 * picks Home or a volume as its start; the relative form starts at the folder given and adds no
 * items for it. A failure midway leaves the items found so far in the result, so callers must go
 * by the HRESULT.
 */
#include "platform/shell/pathparsing.h"

#include <cerrno>
#include <vector>

#include "platform/core/paths.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellplaces.h"
#include "platform/shell/volumes.h"

namespace {

// Empty names are dropped, so "/a//b/" gives "a" and "b", and "" gives nothing.
std::vector<std::string> SplitNames(const std::string& relative) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos <= relative.size()) {
    size_t end = relative.find('/', pos);
    if (end == std::string::npos) end = relative.size();
    if (end > pos) names.push_back(relative.substr(pos, end - pos));
    pos = end + 1;
  }
  return names;
}

// Appends the items of the names below base.
HRESULT AppendNames(const std::string& base, const std::vector<std::string>& names, ParsedPath& out) {
  std::string current = base;
  for (size_t i = 0; i < names.size(); ++i) {
    bool last = i + 1 == names.size();
    auto item = MakeFileSystemItem(current, names[i]);
    if (!item) {
      int e = errno;
      return e == ENOENT ? HRESULT_FROM_WIN32(last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND)
                         : HResultFromErrno(e);
    }
    if (!last && !ReadItem(reinterpret_cast<PCIDL>(item->data()))->IsFolder())
      return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    out.items.insert(out.items.end(), item->begin(), item->end());
    current = JoinPath(current, names[i]);
  }
  out.lastPath = current;
  return S_OK;
}

}  // namespace

HRESULT ParseAbsolutePath(const std::string& path, bool viaHome, ParsedPath& out) {
  out = {};
  std::string normal = NormalizePath(path);
  if (normal.empty()) return E_INVALIDARG;
  Volume volume = VolumeOfPath(normal);
  std::string home = ShellHomePath();
  // With home /home/u, a file on a volume mounted at /home/u/usb goes through Computer, because
  // that root is longer.
  std::string base;
  // The home folder wins over the volume that holds it, also when it is a mount point itself.
  if (viaHome && PathIsBelow(normal, home) && home.size() >= volume.root.size()) {
    out.items = MakeVirtualItem(ItemKind::Home);
    base = home;
  } else {
    out.items = MakeVirtualItem(ItemKind::Computer);
    ItemBytes v = MakeVolumeItem(volume.root);
    out.items.insert(out.items.end(), v.begin(), v.end());
    base = volume.root;
  }
  // AppendNames looks up nothing when no names are left, so the base needs its own check.
  if (!FolderExists(base)) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  out.lastPath = base;
  std::string rest = normal.size() > base.size() ? normal.substr(base.size()) : std::string();
  return AppendNames(base, SplitNames(rest), out);
}

HRESULT ParseRelativePath(const std::string& folderPath, const std::string& name, ParsedPath& out) {
  out = {};
  std::vector<std::string> names = SplitNames(name);
  if (name.empty() || name.front() == '/' || names.empty()) return E_INVALIDARG;
  for (const std::string& n : names)
    if (n == "..") return E_INVALIDARG;
  std::erase(names, std::string("."));
  if (names.empty()) return E_INVALIDARG;
  return AppendNames(folderPath, names, out);
}
