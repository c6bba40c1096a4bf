#pragma once
// The replies of the line protocols (FTP, SMTP, POP3): lines of a three-digit code
// and text, a reply of several lines marked "NNN-" on all but its last.

#include <cstddef>
#include <string>

// True for a line that the reply goes on after: "NNN-..." and any line that
// does not begin with a digit (the inner lines of a multi-line reply).
bool IsReplyContinuation(const std::string& Line);

// The code at the start of a reply line; kInvalidReplyCode, a failure
// everywhere, for one outside 100-599 (a number that could wrap to a success).
int ReplyCode(const std::string& Line);
constexpr int kInvalidReplyCode = 500;

// Cuts the bytes of a control connection into lines. A line ends at CR LF,
// or at LF alone where AcceptLF; what ends it is dropped. The buffer holds at
// most Limit - 1 bytes, so that a line without an end cannot grow for ever.
class TReplyLineBuffer {
public:
  explicit TReplyLineBuffer(size_t Limit) : limit_(Limit) {}

  // How many bytes the next receive may add.
  size_t Room() const { return limit_ - 1 - bytes_.size(); }
  void Append(const char* Data, size_t Count) { bytes_.append(Data, Count); }
  // The next complete line, false when there is none yet.
  bool NextLine(std::string& Line, bool AcceptLF);
  // What is left that no line end has closed yet, taken out; false when nothing is.
  bool TakeRest(std::string& Rest);
  // Full without a line end: the line is longer than any reply may be.
  bool Overlong() const { return bytes_.size() >= limit_ - 1; }
  void Clear() { bytes_.clear(); }

private:
  size_t limit_;
  std::string bytes_;
};
