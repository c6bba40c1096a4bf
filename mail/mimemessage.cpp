/*
 * Produces a message one line per call, as a small state machine. Prepare must come first: it
 * resets the state and, when there are files, queues the preamble and the text part's headers.
 * NextLine then drains the queue, asks the callback for body lines, and goes through the files in
 * turn. Opening a file queues its part headers, which go out before its data because the queue is
 * looked at first.
 */
#include "mail/mimemessage.h"

#include <algorithm>

#include "mail/base64.h"
#include "mail/mimeheaders.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"

namespace {

// 45 is a multiple of 3, so base64 padding can occur only on an attachment's last line. Blocks of
// 65520 bytes end on a line edge as well.
constexpr int64_t kBytesPerLine = 45;
// Attachments are read this many bytes at a time (whole lines' worth).
constexpr int64_t kReadBlock = kBytesPerLine * 1456;

std::string BoundaryTime(std::time_t Now) {
  std::tm t{};
  localtime_r(&Now, &t);
  char text[16];
  std::strftime(text, sizeof text, "%m%d%y%H%M", &t);
  return text;
}

}  // namespace

std::string EncodeFileLine(TStream& File, int64_t& Left) {
  uint8_t bytes[kBytesPerLine];
  const int64_t want = std::min(Left, kBytesPerLine);
  if (File.Read(bytes, want) != want) throw EReadError("Stream read error");
  Left -= want;
  return Base64Encode(bytes, static_cast<size_t>(want));
}

void TMimeMessage::Prepare(const std::vector<std::string>& Files, const std::string& MimeType,
                           const std::string& CharSet, const std::string& BodyEncoding, std::time_t Now) {
  // Drops a file left open by an earlier message that was not read to its end.
  Finish();
  inBody_ = true;
  bodyLine_ = 0;
  nextFile_ = 0;
  queue_.clear();
  files_ = Files;
  boundary_.clear();
  if (files_.empty()) return;
  boundary_ = "= Multipart Boundary " + BoundaryTime(Now);
  queue_ = {"This is a multipart MIME message.", "", "--" + boundary_,
            "Content-Type: " + MimeType + "; " + MimeParameter("charset", CharSet),
            "Content-Transfer-Encoding: " + BodyEncoding, ""};
}

void TMimeMessage::RewriteHeaderLine(std::string& Line) const {
  if (boundary_.empty()) return;
  if (SameText(Line.substr(0, 13), "CONTENT-TYPE:"))
    Line = "Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary_ + "\"";
  // The text part says how it is encoded; a multipart body is 7bit whatever its parts are.
  if (SameText(Line.substr(0, 26), "CONTENT-TRANSFER-ENCODING:")) Line = "Content-Transfer-Encoding: 7bit";
}

bool TMimeMessage::NextLine(std::string& Line, const TBodyLine& BodyLine) {
  if (!queue_.empty()) {
    Line = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  if (inBody_) {
    Line.clear();
    if (BodyLine(++bodyLine_, Line)) return true;
    // No return here: the call that finds the body ended goes on to give the first attachment's
    // line, or false.
    inBody_ = false;
  }
  if (file_) {
    if (blockLeft_ == 0) ReadBlock();
    Line = EncodeFileLine(block_, blockLeft_);
    // A 100-byte file gives lines of 45, 45 and 10 bytes, and the third call closes it. An empty
    // file passes through here once, with nothing to read.
    if (fileLeft_ == 0 && blockLeft_ == 0) {
      file_.reset();
      if (++nextFile_ == files_.size()) queue_ = {"", "--" + boundary_ + "--"};
    }
    return true;
  }
  if (nextFile_ < files_.size()) {
    OpenNextFile();
    // This blank line separates the previous part from the boundary that OpenNextFile has just
    // queued.
    Line.clear();
    return true;
  }
  return false;
}

void TMimeMessage::OpenNextFile() {
  const std::string& path = files_[nextFile_];
  file_ = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyNone);
  fileLeft_ = file_->Size();
  blockLeft_ = 0;
  const std::string name = ExtractFileName(path);
  queue_ = {"--" + boundary_,
            "Content-Type: application/octet-stream;",
            "\t" + MimeParameter("name", name),
            "Content-Transfer-Encoding: base64",
            "Content-Disposition: attachment;",
            "\t" + MimeParameter("filename", name),
            ""};
}

void TMimeMessage::ReadBlock() {
  const int64_t want = std::min(fileLeft_, kReadBlock);
  block_.SetSize(want);
  if (file_->Read(block_.Memory(), want) != want) throw EReadError("Stream read error");
  block_.Seek(0, TSeekOrigin::soBeginning);
  fileLeft_ -= want;
  blockLeft_ = want;
}

void TMimeMessage::Finish() {
  file_.reset();
  blockLeft_ = 0;
}
