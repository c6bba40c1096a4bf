// The MIME message's lines, the header encodings, quoted-printable and the
// Date text, without a server.

#include "mail/mimemessage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <regex>

#include "mail/messageheader.h"
#include "mail/mimeheaders.h"
#include "mail/quotedprintable.h"
#include "mail/smtpdate.h"
#include "platform/core/exceptions.h"
#include "testsupport/testsupport.h"

namespace {

// Checks the text a mail is built from as plain values, with no connection opened. For a whole
// message, Prepare takes the attachments and the body's type first; the boundary, the rewritten
// header lines and the line stream are read after it. AllLines draws that stream to its end and
// supplies the body through a callback. The field tests compare finished header strings, and
// FieldLines cuts folded ones apart so that each line's length can be measured. The date test
// changes the process's locale and time zone and so has to put the locale back.
std::vector<std::string> AllLines(TMimeMessage& M, std::vector<std::string> Body) {
  std::vector<std::string> lines;
  std::string line;
  // The callback is asked for body line n counted from 1, hence Body[n - 1]; its false ends the
  // body, not the message. With attachments NextLine goes on with their parts, and its own false
  // ends the loop.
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
  // With no files there is nothing to separate: the boundary stays empty, and the Content-Type
  // line passes through RewriteHeaderLine untouched.
  m.Prepare({}, "text/plain", "iso-8859-1", "7bit", 0);
  EXPECT_EQ(m.Boundary(), "");
  std::string header = "Content-Type: text/plain; charset=\"iso-8859-1\"";
  m.RewriteHeaderLine(header);
  EXPECT_EQ(header, "Content-Type: text/plain; charset=\"iso-8859-1\"");
  EXPECT_EQ(AllLines(m, {"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

TEST(MimeMessage, AttachmentLinesAreSixtyCharactersOfBase64) {
  testsupport::TempDir dir;
  // The blank and the quotes in the second name show up again in its filename parameter, where
  // each quote must get a backslash.
  const std::string f45 = dir.File("45.bin"), f46 = dir.File("d \"q\".bin");
  testsupport::WriteFile(f45, std::string(45, 'a'));
  testsupport::WriteFile(f46, std::string(46, '\xff'));
  TMimeMessage m;
  m.Prepare({f45, f46}, "text/plain", "utf-8", "quoted-printable", 0);
  // rfind with position 0 can match at the start alone, so this is a prefix test; the rest of the
  // boundary varies and is not compared.
  ASSERT_EQ(m.Boundary().rfind("= Multipart Boundary ", 0), 0u);
  std::string header = "content-type: text/plain";
  m.RewriteHeaderLine(header);
  // The message's own type becomes multipart/mixed, and text/plain moves down into the first part.
  // The name given in small letters is matched all the same.
  EXPECT_EQ(header, "Content-Type: multipart/mixed;\r\n\tboundary=\"" + m.Boundary() + "\"");
  header = "Content-Transfer-Encoding: quoted-printable";
  m.RewriteHeaderLine(header);
  // The outer encoding drops to 7bit because quoted-printable now applies to the text part, which
  // declares it itself.
  EXPECT_EQ(header, "Content-Transfer-Encoding: 7bit");
  const auto lines = AllLines(m, {"body"});
  const std::string b = "--" + m.Boundary();
  // Fifteen lines, index 0 to 14: preamble, text part, then the head of the first attachment up to
  // the blank line before its data. The blank line after "body" belongs to the boundary that
  // follows.
  const std::vector<std::string> expected{
      "This is a multipart MIME message.", "", b, "Content-Type: text/plain; charset=\"utf-8\"",
      "Content-Transfer-Encoding: quoted-printable", "", "body", "", b, "Content-Type: application/octet-stream;",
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
  // The 46th byte stands alone: 0xFF gives the six-bit groups 63 and 48, "/" and "w", and two
  // signs fill up the group of four.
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
  m.Prepare({f}, "text/plain", "iso-8859-1", "7bit", 0);
  // The file is there for Prepare and gone before the first line is drawn, so the exception has to
  // come out of NextLine in the middle of the message.
  std::remove(f.c_str());
  EXPECT_THROW(AllLines(m, {}), Exception);
}

// The lines of a folded field, CR LF taken out.
std::vector<std::string> FieldLines(const std::string& Field) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t fold = Field.find("\r\n", start);
    // The last piece has no CR LF behind it and is taken to the end of the field. "a\r\n b" gives
    // "a" and " b": the blank that marks a continuation stays, and an empty field gives one empty
    // line.
    lines.push_back(Field.substr(start, fold == std::string::npos ? std::string::npos : fold - start));
    if (fold == std::string::npos) return lines;
    start = fold + 2;
  }
}

TEST(MimeHeaders, FieldsFoldAndEncodeSoThatNothingEndsTheirLines) {
  EXPECT_EQ(UnstructuredField("Subject", "plain", "utf-8"), "Subject: plain");
  // Bytes that are valid UTF-8 are labelled utf-8 even though iso-8859-1 is declared. The literal
  // is split before "e" because the compiler would take that letter as one more hex digit of the
  // escape.
  EXPECT_EQ(UnstructuredField("Subject", "Gr\xc3\xbc\xc3\x9f" "e", "iso-8859-1"), "Subject: =?utf-8?B?R3LDvMOfZQ==?=");
  // Latin-1 bytes are no UTF-8: the declared charset labels them.
  EXPECT_EQ(UnstructuredField("Subject", "Gr\xfc\xdf" "e", "iso-8859-1"), "Subject: =?iso-8859-1?B?R3L832U=?=");
  // A pasted line break is a blank; a NUL goes into an encoded word.
  EXPECT_EQ(UnstructuredField("Subject", "a\r\n.\r\nRCPT TO:<x@y>\nb", "utf-8"), "Subject: a . RCPT TO:<x@y> b");
  // The length 3 is needed: without it the string would end at the NUL and the test would see just
  // "a".
  EXPECT_EQ(UnstructuredField("Subject", std::string("a\0b", 3), "utf-8"), "Subject: =?utf-8?B?YQBi?=");
  // Text that already looks like an encoded word is encoded once more, so that a reader shows it
  // as typed and does not decode it.
  EXPECT_EQ(UnstructuredField("Subject", "=?utf-8?B?eA==?=", "utf-8"), "Subject: =?utf-8?B?PT91dGYtOD9CP2VBPT0/PQ==?=");

  struct TCase {
    std::string text;
    bool encoded;
  };
  std::string words;
  // Where i is a multiple of 7 two blanks follow the word, so a fold that swallowed or added a
  // blank would show in the comparison below.
  for (int i = 0; i < 120; ++i) words += "word" + std::to_string(i) + (i % 7 ? " " : "  ");
  // A field is folded at blanks while its pieces fit in 998 characters. 200 letters fit and stay
  // plain; 1000 letters without a blank, after "Subject: ", do not and are encoded.
  const TCase cases[] = {{words, false}, {std::string(1000, 's'), true}, {std::string(200, 'x') + " y", false},
                         {std::string(1200, 'x') + " y", true}};
  for (const TCase& c : cases) {
    const std::string field = UnstructuredField("Subject", c.text, "utf-8");
    EXPECT_TRUE(IsSendableHeader(field)) << c.text.substr(0, 20);
    const std::vector<std::string> lines = FieldLines(field);
    std::string unfolded;
    for (const std::string& l : lines) {
      // Lines with encoded words are held to 76 characters, plain ones to the 998 that a mail line
      // may have.
      EXPECT_LE(l.size(), c.encoded ? 76u : 998u);
      unfolded += l;
    }
    if (c.encoded) {
      EXPECT_EQ(field.rfind("Subject: =?utf-8?B?", 0), 0u);
      for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(" =?utf-8?B?", 0), 0u);
    } else {
      // Taking out CR LF alone must give the text back, since the blank that begins a continuation
      // line is the text's own.
      EXPECT_EQ(unfolded, "Subject: " + c.text);
    }
  }
  // 400 letters of two bytes: encoded words on lines of their own, every letter whole in one word.
  std::string umlauts;
  for (int i = 0; i < 400; ++i) umlauts += "\xc3\xbc";
  const std::vector<std::string> lines = FieldLines(UnstructuredField("Subject", umlauts, "iso-8859-1"));
  // 800 bytes make at least 1068 base64 characters, which at 76 a line need 15 lines or more.
  EXPECT_GT(lines.size(), 10u);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 76u) << l;
}

TEST(MimeHeaders, AddressesKeepTheirNameInTheHeaderAndGiveTheEnvelopeTheAddress) {
  // Beside the plain forms: outer blanks are dropped, angle brackets inside a quoted name do not
  // count as the address, and a missing closing bracket is tolerated.
  const std::pair<std::string, std::string> parts[] = {
      {"a@b.test", "a@b.test"}, {" <a@b.test> ", "a@b.test"}, {"J\xc3\xbcrgen M\xc3\xbcller <a@b.test>", "a@b.test"},
      {"\"Doe, <J>\" <a@b.test>", "a@b.test"}, {"\"x\" <a@b.test", "a@b.test"}};
  for (const auto& [value, address] : parts) EXPECT_EQ(AddressPart(value), address) << value;

  EXPECT_EQ(AddressField("From", "a@b.test", "utf-8"), "From: a@b.test");
  EXPECT_EQ(AddressField("From", "Ann <a@b.test>", "utf-8"), "From: \"Ann\" <a@b.test>");
  // FormatAddress escapes the quotes and the backslash, and AddressField has to read them back
  // before it writes them again; escaping twice would double the backslashes.
  EXPECT_EQ(AddressField("From", FormatAddress("Doe, \"J\" \\", "a@b.test"), "utf-8"),
            "From: \"Doe, \\\"J\\\" \\\\\" <a@b.test>");
  // Only the name is encoded. The address stays readable and moves to a folded line of its own.
  EXPECT_EQ(AddressField("From", "J\xc3\xbcrgen M\xc3\xbcller <a@b.test>", "iso-8859-1"),
            "From: =?utf-8?B?SsO8cmdlbiBNw7xsbGVy?=\r\n <a@b.test>");
  // The line break becomes a blank, so "Bcc:" stays inside the quoted name and starts no field.
  EXPECT_EQ(AddressField("To", "Bob\r\nBcc: c@d.test <a@b.test>", "utf-8"), "To: \"Bob Bcc: c@d.test\" <a@b.test>");
  EXPECT_EQ(FormatAddress("", "a@b.test"), "<a@b.test>");
}

TEST(MimeHeaders, FileNamesWithLineBreaksOrOutsideAsciiArePercentEncoded) {
  EXPECT_EQ(MimeParameter("filename", "d \"q\".bin"), "filename=\"d \\\"q\\\".bin\"");
  // The starred form names its charset and codes the UTF-8 bytes: the o umlaut becomes %C3%B6 and
  // the blank %20.
  EXPECT_EQ(MimeParameter("filename", "gr\xc3\xb6\xc3\x9f" "e 1.txt"), "filename*=utf-8''gr%C3%B6%C3%9Fe%201.txt");
  EXPECT_EQ(MimeParameter("name", "x\r\n.\r\nMAIL FROM:<a@b>\"\tx"),
            "name*=utf-8''x%0D%0A.%0D%0AMAIL%20FROM%3A%3Ca%40b%3E%22%09x");
}

TEST(MimeHeaders, OnlyFoldedLinesMayHoldALineBreak) {
  // A CR LF is accepted when a blank or tab follows it; at the very end nothing follows, so it is
  // refused. The length 4 keeps the NUL in its entry.
  const std::pair<std::string, bool> cases[] = {
      {"Subject: a", true},         {"Subject: a\r\n b", true},       {"Subject: a\r\n\tb", true},
      {"Subject: a\r\nb", false},   {"Subject: a\nb", false},         {"Subject: a\rb", false},
      {"Subject: a\r\n", false},    {std::string("A: \0", 4), false}, {std::string(998, 'x'), true},
      {std::string(999, 'x'), false}};
  for (const auto& [entry, sendable] : cases) EXPECT_EQ(IsSendableHeader(entry), sendable) << entry;
}

TEST(QuotedPrintable, LinesStayShortAndEndWithoutABareBlank) {
  std::vector<std::string> out;
  // The tab ends the line and is coded as =09; the blank before it is then no longer last and may
  // stay.
  AppendQuotedPrintable("a=b \t", out);
  // An empty line must still add one entry, or blank lines of the body would be lost.
  AppendQuotedPrintable("", out);
  AppendQuotedPrintable(std::string(80, 'x'), out);
  AppendQuotedPrintable(std::string(30, '\xfc'), out);
  EXPECT_EQ(out[0], "a=3Db =09");
  EXPECT_EQ(out[1], "");
  // 80 characters are split into 75 with the soft break "=" and the remaining 5.
  EXPECT_EQ(out[2], std::string(75, 'x') + "=");
  EXPECT_EQ(out[3], std::string(5, 'x'));
  // Three characters a byte: 25 make 75, the soft break the 76th; no triplet is cut.
  EXPECT_EQ(out[4].size(), 76u);
  EXPECT_EQ(out[5], "=FC=FC=FC=FC=FC");
  // A line needs encoding once it passes 998 characters or holds a NUL or a byte above 127.
  EXPECT_TRUE(IsSevenBitLine(std::string(998, 'a')));
  EXPECT_FALSE(IsSevenBitLine(std::string(999, 'a')));
  EXPECT_FALSE(IsSevenBitLine("\xc3\xbc"));
  EXPECT_FALSE(IsSevenBitLine(std::string("a\0", 2)));
}

TEST(SmtpDate, EnglishNamesWhateverTheLocaleAndTheZone) {
  const std::pair<const char*, const char*> zones[] = {{"UTC", "Tue, 5 Mar 2002 14:07:09 +0000"},
                                                       {"Asia/Kolkata", "Tue, 5 Mar 2002 19:37:09 +0530"},
                                                       {"America/St_Johns", "Tue, 5 Mar 2002 10:37:09 -0330"}};
  // Where a German locale is installed it is in force; the names stay English.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  for (const auto& [zone, text] : zones) {
    testsupport::ScopedEnv tz{"TZ", zone};
    // The C library keeps the zone it has read, so it must read TZ again in each pass before the
    // date is made.
    tzset();
    EXPECT_EQ(SmtpDateText(1015337229), text);
  }
  tzset();
  // The locale belongs to the whole process and would otherwise stay in force for the tests that
  // run later.
  std::setlocale(LC_ALL, "C");
}

TEST(MessageHeader, SaysWhatTheBodyIsAndCarriesAUniqueId) {
  const TMessageHeaderFields fields{"Ann <ann@x.test>", "bob@y.test", "Hi", "ann@x.test", "text/plain", "utf-8",
                                    "quoted-printable", 1015337229};
  const std::vector<std::string> header = MessageHeader(fields);
  // The size is asserted because the checks below index up to header[7].
  ASSERT_EQ(header.size(), 8u);
  EXPECT_EQ(header[4], "Content-Type: text/plain; charset=\"utf-8\"");
  EXPECT_EQ(header[5], "Content-Transfer-Encoding: quoted-printable");
  EXPECT_TRUE(std::regex_match(header[7], std::regex(R"(Message-ID: <[0-9a-f]+\.[0-9a-f]{16}@x\.test>)"))) << header[7];
  // The same fields give another Message-ID, so it cannot be made from the fields alone.
  EXPECT_NE(MessageHeader(fields)[7], header[7]);
}

}  // namespace
