#include "platform/core/paths.h"

#include "platform/core/sysutils.h"

namespace {

size_t NameStart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension starts; the size when there is none.
size_t ExtensionStart(const std::string& Path) {
  const size_t dot = Path.rfind('.');
  return dot == std::string::npos || dot < NameStart(Path) ? Path.size() : dot;
}

}  // namespace

std::string ExtractFilePath(const std::string& Path) { return Path.substr(0, NameStart(Path)); }

std::string ExtractFileDir(const std::string& Path) {
  const size_t start = NameStart(Path);
  return Path.substr(0, start > 1 ? start - 1 : start);
}

std::string ExtractFileName(const std::string& Path) { return Path.substr(NameStart(Path)); }

std::string ExtractFileExt(const std::string& Path) { return Path.substr(ExtensionStart(Path)); }

std::string ChangeFileExt(const std::string& Path, const std::string& Extension) {
  return Path.substr(0, ExtensionStart(Path)) + Extension;
}

std::string LowerCaseFileExt(const std::string& Path) { return LowerCase(ExtractFileExt(Path)); }
