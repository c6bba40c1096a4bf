/*
 * Keeps one process-wide copy of the arguments, filled by SetCommandLine and read without a lock.
 * Until it is filled, the count is 0 and each ParamStr is empty.
 */
#include "platform/core/paramstr.h"

#include <vector>

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  Arguments().assign(argv, argv + (argc > 0 ? argc : 0));
}

int ParamCount() { return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1; }

std::string ParamStr(int Index) {
  return Index >= 0 && static_cast<size_t>(Index) < Arguments().size() ? Arguments()[Index] : std::string();
}
