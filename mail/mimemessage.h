#pragma once
// The lines of a MIME multipart/mixed message: the text part's body lines,
// then each attached file base64-encoded, 60 characters a line. Produced one
// line per call, so that a large attachment is never held in memory.

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/streams.h"

class TMimeMessage {
public:
  // Asks for body line LineNum (from 1); false when the body has ended.
  using TBodyLine = std::function<bool(int LineNum, std::string& Line)>;

  // Starts a message. Without files it is plain: no boundary, the body only.
  // The text part is labelled with MimeType, CharSet and BodyEncoding, the
  // transfer encoding its lines come in.
  void Prepare(const std::vector<std::string>& Files, const std::string& MimeType, const std::string& CharSet,
               const std::string& BodyEncoding, std::time_t Now);
  const std::string& Boundary() const { return boundary_; }
  // A multipart message's Content-Type header names the boundary instead,
  // and its Content-Transfer-Encoding says 7bit.
  void RewriteHeaderLine(std::string& Line) const;
  // The next line; false after the last. Raises when an attachment cannot
  // be opened or read, so that the message is never sent incomplete.
  bool NextLine(std::string& Line, const TBodyLine& BodyLine);
  // Closes an attachment still open.
  void Finish();

private:
  void OpenNextFile();
  // The attachment's next block: one read for many lines.
  void ReadBlock();

  std::deque<std::string> queue_;
  std::vector<std::string> files_;
  size_t nextFile_ = 0;
  int bodyLine_ = 0;
  bool inBody_ = false;
  std::unique_ptr<TFileStream> file_;
  int64_t fileLeft_ = 0;
  TMemoryStream block_;
  int64_t blockLeft_ = 0;
  std::string boundary_;
};

// The next line of base64 from File: 45 bytes make 60 characters. Left
// counts the bytes still to come; a read that gives fewer raises EReadError.
std::string EncodeFileLine(TStream& File, int64_t& Left);
