// The MIME message's lines, the header encodings and the Date text, without a server.

#include "mail/mimemessage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

#include "mail/mimeheaders.h"
#include "mail/smtpdate.h"
#include "platform/core/exceptions.h"
#include "testsupport/testsupport.h"

namespace {

std::vector<std::string> AllLines(TMimeMessage& M, std::vector<std::string> Body) {
  std::vector<std::string> lines;
  std::string line;
  while (M.NextLine(line, [&](int n, std::string& l) {
    if (n > static_cast<int>(Body.size())) return false;
    l = Body[n - 1];
    return true;
  }))
    lines.push_back(line);
  return lines;
}

TEST(MimeMessage, PlainMessageIsTheBodyAlone) {
  TMimeMessage m;
  m.Prepare({}, "text/plain", "iso-8859-1", 0);
  EXPECT_EQ(m.Boundary(), "");
  std::string header = "Content-Type: text/plain; charset=\"iso-8859-1\"";
  m.RewriteHeaderLine(header);
  EXPECT_EQ(header, "Content-Type: text/plain; charset=\"iso-8859-1\"");
  EXPECT_EQ(AllLines(m, {"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

TEST(MimeMessage, AttachmentLinesAreSixtyCharactersOfBase64) {
  testsupport::TempDir dir;
  const std::string f45 = dir.File("45.bin"), f46 = dir.File("d \"q\".bin");
  testsupport::WriteFile(f45, std::string(45, 'a'));
  testsupport::WriteFile(f46, std::string(46, '\xff'));
  TMimeMessage m;
  m.Prepare({f45, f46}, "text/plain", "iso-8859-1", 0);
  ASSERT_EQ(m.Boundary().rfind("= Multipart Boundary ", 0), 0u);
  std::string header = "content-type: text/plain";
  m.RewriteHeaderLine(header);
  EXPECT_EQ(header, "Content-Type: multipart/mixed;\r\n\tboundary=\"" + m.Boundary() + "\"");
  const auto lines = AllLines(m, {"body"});
  const std::string b = "--" + m.Boundary();
  const std::vector<std::string> expected{
      "This is a multipart MIME message.", "", b, "Content-Type: text/plain; charset=\"iso-8859-1\"",
      "Content-Transfer-Encoding: 7bit", "", "body", "", b, "Content-Type: application/octet-stream;",
      "\tname=\"45.bin\"", "Content-Transfer-Encoding: base64", "Content-Disposition: attachment;",
      "\tfilename=\"45.bin\"", ""};
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 15),
            expected);
  // 45 bytes: one full line; 46: a full line and one of 4 characters with two padding signs.
  EXPECT_EQ(lines[15].size(), 60u);
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[22], "\tfilename=\"d \\\"q\\\".bin\"");
  EXPECT_EQ(lines[24].size(), 60u);
  EXPECT_EQ(lines[25], "/w==");
  EXPECT_EQ(lines[26], "");
  EXPECT_EQ(lines[27], b + "--");
  EXPECT_EQ(lines.size(), 28u);
}

TEST(MimeMessage, UnreadableAttachmentRaises) {
  testsupport::TempDir dir;
  const std::string f = dir.File("gone.bin");
  testsupport::WriteFile(f, "x");
  TMimeMessage m;
  m.Prepare({f}, "text/plain", "iso-8859-1", 0);
  std::remove(f.c_str());
  EXPECT_THROW(AllLines(m, {}), Exception);
}

TEST(MimeHeaders, NonAsciiTextsAreEncoded) {
  EXPECT_EQ(EncodeHeaderText("plain", "utf-8"), "plain");
  EXPECT_EQ(EncodeHeaderText("Gr\xc3\xbc\xc3\x9f" "e", "utf-8"), "=?utf-8?B?R3LDvMOfZQ==?=");
  // A long text folds between words, none longer than RFC 2047's 75 characters.
  const std::string folded = EncodeHeaderText(std::string(100, '\xe4'), "iso-8859-1");
  EXPECT_EQ(folded.find("\r\n =?iso-8859-1?B?"), 73u);
  EXPECT_EQ(EncodeAddressHeader("\"J\xc3\xbcrgen\" <j@x.test>", "utf-8"), "=?utf-8?B?SsO8cmdlbg==?= <j@x.test>");
  EXPECT_EQ(EncodeAddressHeader("\"Ann\" <a@x.test>", "utf-8"), "\"Ann\" <a@x.test>");
  EXPECT_EQ(MimeParameter("filename", "gr\xc3\xb6\xc3\x9f" "e 1.txt"), "filename*=utf-8''gr%C3%B6%C3%9Fe%201.txt");
  EXPECT_EQ(StripLineBreaks("a\r\n.\r\nb"), "a.b");
}

TEST(SmtpDate, EnglishNamesWhateverTheLocale) {
  testsupport::ScopedEnv tz{"TZ", "UTC"};
  tzset();
  // Where a German locale is installed it is in force; the names stay English.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(SmtpDateText(1015337229), "Tue, 5 Mar 2002 14:07:09");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
