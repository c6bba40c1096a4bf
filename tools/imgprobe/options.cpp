/*
 * Turns the arguments after a verb into a name-to-value map, and gives the verbs a file's
 * extension without its dot.
 */
#include "tools/imgprobe/options.h"

#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"

std::map<std::string, std::string> ParseOptions(int argc, char** argv, int first) {
  std::map<std::string, std::string> opts;
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) throw EConvertError("unexpected argument " + a);
    std::string name = a.substr(2);
    // Only a leading "--" marks an option, so in "--offset -5" the -5 is taken as the value.
    if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) opts[name] = argv[++i];
    else opts[name] = "1";
  }
  return opts;
}

std::string Extension(const std::string& file) {
  const std::string ext = ExtractFileExt(file);
  return ext.empty() ? ext : ext.substr(1);
}
