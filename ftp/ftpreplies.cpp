/*
 * Picks single values out of server replies and cuts listing data into lines. The reply readers
 * work on the whole reply text and step over the leading code themselves. Missing values show as
 * an empty path, the number 0 or a false result.
 */
#include "ftp/ftpreplies.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char* kDigits = "0123456789";

size_t AfterCode(const std::string& Reply) {
  size_t i = 0;
  while (i < Reply.size() && std::isdigit(static_cast<unsigned char>(Reply[i]))) ++i;
  return i;
}

}  // namespace

std::string QuotedPath(const std::string& Reply) {
  size_t i = AfterCode(Reply);
  while (i < Reply.size() && Reply[i] == ' ') ++i;
  if (i >= Reply.size() || Reply[i] != '"') return {};
  std::string path;
  for (++i; i < Reply.size(); ++i) {
    // Two quotes in a row stand for one, so 257 "a""b" gives a"b; a single quote ends the path.
    // Without a closing quote the rest of the reply is taken.
    if (Reply[i] != '"') {
      path += Reply[i];
    } else if (i + 1 < Reply.size() && Reply[i + 1] == '"') {
      path += '"';
      ++i;
    } else {
      break;
    }
  }
  return path;
}

int SizeReplyNumber(const std::string& Reply) {
  const long long n = std::strtoll(Reply.c_str() + AfterCode(Reply), nullptr, 10);
  return static_cast<int>(std::min<long long>(std::max<long long>(n, INT32_MIN), INT32_MAX));
}

bool PassivePort(const std::string& Reply, int& Port) {
  size_t at = Reply.find_first_not_of(kDigits, Reply.find_first_not_of(' '));
  int numbers[6];
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (at >= Reply.size() || Reply[at] != ',') return false;
      at = Reply.find_first_not_of(' ', at + 1);
    } else {
      at = Reply.find_first_of(kDigits, at);
    }
    const size_t end = Reply.find_first_not_of(kDigits, at);
    // Three digits at most, so atoi cannot overflow before the check against 255.
    if (at == std::string::npos || end == at || (end == std::string::npos ? Reply.size() : end) - at > 3) return false;
    numbers[i] = std::atoi(Reply.c_str() + at);
    if (numbers[i] > 255) return false;
    at = end;
  }
  // The high byte comes first: 195,80 gives 195 * 256 + 80 = 50000. Port stays untouched when the
  // reply is refused.
  Port = numbers[4] * 256 + numbers[5];
  return true;
}

void ListingLines(const char* Data, size_t Count, const std::function<void(std::string)>& Line) {
  if (Count == 0) return;
  const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
  if (lineEnd(Data[0])) Line("");
  size_t i = 0;
  while (i < Count) {
    while (i < Count && lineEnd(Data[i])) ++i;
    const size_t start = i;
    while (i < Count && !lineEnd(Data[i])) ++i;
    if (i > start) Line(std::string(Data + start, i - start));
  }
}
