/*
 * Splits a parameter string in one left-to-right pass and quotes single arguments by the same
 * backslash rules, so a change to one function needs its mirror in the other.
 */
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
      // The run of backslashes is counted first because its meaning depends on what follows: three
      // and a double quote give one backslash and a literal quote.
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
    // Pushed even when empty, so a bare pair of quotes yields an empty argument; an unclosed quote
    // runs to the end.
    args.push_back(std::move(arg));
  }
}

std::string QuoteArgument(const std::string& Argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : Argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // So are those before the closing quote.
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}
