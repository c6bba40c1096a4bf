#include "platform/core/commandline.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& Parameters) {
  std::vector<std::string> args;
  const size_t n = Parameters.size();
  size_t i = 0;
  for (;;) {
    while (i < n && IsBlank(Parameters[i])) ++i;
    if (i >= n) return args;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(Parameters[i]))) {
      size_t backslashes = 0;
      while (i < n && Parameters[i] == '\\') ++backslashes, ++i;
      if (i < n && Parameters[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < n && Parameters[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < n && (quoted || !IsBlank(Parameters[i]))) arg += Parameters[i++];
      }
    }
    args.push_back(std::move(arg));
  }
}
