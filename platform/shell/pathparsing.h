#pragma once
// Turning paths into item lists of this namespace. Every part of the path is
// looked up on disk, so a path that does not exist fails.

#include <string>

#include "platform/core/com.h"
#include "platform/shell/itemrecord.h"

struct ParsedPath {
  ItemBytes items;       // the items, without terminator
  std::string lastPath;  // the path of the last item
};

// An absolute path below the Desktop: through Home when it lies in the home
// folder (viaHome), else through Computer and the volume with the longest
// matching mount path. "." and ".." are resolved by name. Fails with the
// platform's file error (last part missing) or path error (a folder on the
// way missing or not a folder).
HRESULT ParseAbsolutePath(const std::string& path, bool viaHome, ParsedPath& out);
// Names relative to the folder at folderPath ("a" or "a/b"); no "..", no
// leading '/'.
HRESULT ParseRelativePath(const std::string& folderPath, const std::string& name, ParsedPath& out);
