/*
 * Splits received bytes into reply lines and reads from a line its code and whether more follow.
 */
#include "platform/net/replylines.h"

#include <cctype>
#include <cstdlib>

bool IsReplyContinuation(const std::string& Line) {
  if (Line.empty() || !std::isdigit(static_cast<unsigned char>(Line[0]))) return true;
  size_t i = 0;
  while (i < Line.size() && std::isdigit(static_cast<unsigned char>(Line[i]))) ++i;
  // "220-Hi" stops at the '-' and goes on; "220 Hi" and a bare "220" end the reply.
  return i < Line.size() && Line[i] == '-';
}

int ReplyCode(const std::string& Line) {
  // Optional blanks and sign, then digits, as servers have been seen to send.
  const long code = std::strtol(Line.c_str(), nullptr, 10);
  // strtol gives 0 without digits and its limit on overflow, so both fall outside the range.
  return code >= 100 && code <= 599 ? static_cast<int>(code) : kInvalidReplyCode;
}

bool TReplyLineBuffer::NextLine(std::string& Line, bool AcceptLF) {
  const size_t end = AcceptLF ? bytes_.find('\n') : bytes_.find("\r\n");
  if (end == std::string::npos) return false;
  Line = bytes_.substr(0, end);
  while (!Line.empty() && (Line.back() == '\r' || Line.back() == '\n')) Line.pop_back();
  bytes_.erase(0, end + (AcceptLF ? 1 : 2));
  return true;
}

bool TReplyLineBuffer::TakeRest(std::string& Rest) {
  if (bytes_.empty()) return false;
  Rest.swap(bytes_);
  bytes_.clear();
  return true;
}
