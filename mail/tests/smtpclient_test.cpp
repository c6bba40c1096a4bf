// The SMTP client against aiosmtpd and scripted servers on loopback; what
// arrived is read back with Python's email package.

#include "mail/smtpclient.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "mail/tests/mailpeers.h"
#include "platform/core/paths.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// A client with its completions recorded, its body lines from a list.
struct TClient {
  // The callbacks capture this, so a TClient must stay where it was built and not be copied or
  // moved. Tests overwrite single fields afterwards, before the request that uses them.
  explicit TClient(int Port) {
    c.Host = "127.0.0.1";
    c.Port = std::to_string(Port);
    c.SignOn = "client.test";
    c.FromName = "ann@x.test";
    c.HdrFrom = "\"Ann\" <ann@x.test>";
    c.HdrTo = "bob@y.test";
    c.HdrSubject = "Greetings";
    SetRecipients({"bob@y.test"});
    c.OnRequestDone = [this](TObject*, TSmtpRequest rq, uint16_t e) { done.push_back({rq, e}); };
    // Line numbers start at 1: with a body of one line, n = 1 yields body[0], and n = 2 clears
    // more and leaves line untouched.
    c.OnGetData = [this](TObject*, int n, std::string& line, int, bool& more) {
      more = n <= static_cast<int>(body.size());
      if (more) line = body[n - 1];
    };
  }
  void SetRecipients(const std::vector<std::string>& To) {
    TStringList list;
    for (const auto& a : To) list.Add(a);
    c.SetRcptName(list);
  }
  void SetFiles(const std::vector<std::string>& Files) {
    TStringList list;
    for (const auto& f : Files) list.Add(f);
    c.SetEmailFiles(list);
  }
  // Starts the request and waits for its one completion; {request, error}, or error -1 when none came.
  std::pair<int, int> Run(void (_TCustomSmtpClient::*Request)()) {
    // Cleared before the request starts, so that a completion arriving during the call itself is
    // kept.
    done.clear();
    (c.*Request)();
    // Recorded errors are unsigned 16-bit values, so -1 cannot be mistaken for one of them.
    if (!PumpUntil([&] { return !done.empty(); }, 15000)) return {-1, -1};
    // A little more pumping gives a wrong second completion the chance to show up in the count
    // below.
    PumpFor(5);
    EXPECT_EQ(done.size(), 1u) << "one completion per request";
    return {done.back().first, done.back().second};
  }

  _TSmtpClient c{nullptr};
  std::vector<std::string> body{"Hello"};
  std::vector<std::pair<TSmtpRequest, uint16_t>> done;
};

// The standard fixes the output of mt19937, so a seed gives the same bytes on each run and a
// failure can be repeated. The cast keeps the low eight bits, so zero bytes and line breaks can
// occur too.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& ch : s) ch = static_cast<char>(rng());
  return s;
}

// Open reports itself as smtpConnect. Tests use ASSERT_EQ on this pair where nothing after it
// makes sense without a session.
const std::pair<int, int> kOpened{smtpConnect, 0};

TEST(SmtpClient, MessageWithAttachmentsArrivesWhole) {
  testsupport::TempDir dir;
  const std::string small = dir.File("small.bin"), large = dir.File("large.bin");
  testsupport::WriteFile(small, RandomBytes(46, 1));
  // Base64 lines of 60 characters, the longest accepted below, hold 45 bytes. So 46 bytes run one
  // byte into a second line, and 307213 bytes fill 6826 lines and leave 43 bytes for the last.
  testsupport::WriteFile(large, RandomBytes(307213, 2));
  TSmtpSink sink;
  TClient t(sink.Port());
  // Lines that dot-stuffing must get right: a lone dot would end the message early if sent as it
  // is, and ".." would lose a dot at the server.
  t.body = {"x", ". ", "..", ".", "last"};
  t.SetFiles({small, large});
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
  // Mail runs the whole transaction, from MAIL FROM to the end of the data, and completes once.
  // The int{} makes the pair's type match what Run returns.
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Mail), std::make_pair(int{smtpMail}, 0));
  EXPECT_EQ(sink.NextLog(), "message 1 ann@x.test bob@y.test");
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Quit), std::make_pair(int{smtpQuit}, 0));

  TDecodedMail m(sink.Messages().at(0));
  EXPECT_EQ(m.fields["type"], "multipart/mixed");
  // rfind with position 0 tests for a prefix; the rest of the boundary is left open.
  EXPECT_EQ(m.fields["boundary"].rfind("= Multipart Boundary ", 0), 0u);
  EXPECT_EQ(m.fields["charset"], "iso-8859-1");
  EXPECT_EQ(m.fields["from"], "Ann <ann@x.test>");
  EXPECT_EQ(m.fields["subject"], "Greetings");
  // The literals join into one pattern, which regex_match applies to the whole field. Day and
  // month names must be English, and the zone a signed four-digit offset.
  EXPECT_TRUE(std::regex_match(m.fields["date"], std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d{1,2} )"
                                                             R"((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
                                                             R"(\d{4} \d\d:\d\d:\d\d [+-]\d{4})")))
      << m.fields["date"];
  // The text part's lines as sent, dot-stuffing undone by the server.
  ASSERT_GE(m.body.size(), 5u);
  // Only the first five lines are compared, so further lines at the end of the decoded part do no
  // harm.
  EXPECT_EQ(std::vector<std::string>(m.body.begin(), m.body.begin() + 5), t.body);
  ASSERT_EQ(m.files.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const std::string& path = i == 0 ? small : large;
    EXPECT_EQ(m.files[i].name, ExtractFileName(path));
    EXPECT_EQ(m.files[i].sha256, FileSha256(path));
    EXPECT_LE(m.files[i].longestLine, 60);
  }
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(m.defects.empty()) << m.defects.front();
}

TEST(SmtpClient, NamesAndTextsFromOutsideCannotEndALineAndArriveAsTheyWere) {
  testsupport::TempDir dir;
  // A file name that would end the message and start a second transaction,
  // and one that would add a header and replace the part's content.
  const std::string smuggler = dir.File("x\r\n.\r\nMAIL FROM:<inj@evil.test>\r\nRCPT TO:<victim2@y.test>\r\nDATA\r\n"
                                        "Subject: smuggled\r\n\r\nsmuggled body\r\n.\r\nQUIT\r\nx.txt");
  // The quote would close a quoted file name, and the tail imitates the start of a boundary line.
  const std::string header = dir.File("x.txt\"\r\nX-Injected-Header: yes\r\n\r\ninjected part\r\n--= Multipart");
  // The literal is split before the e because \x9fe would be read as one longer hex escape.
  const std::string plain = dir.File("Gr\xc3\xb6\xc3\x9f" "e \"1\".txt");
  // The contents repeat the file name, so the lone dot and the commands also occur inside the
  // attached data.
  for (const std::string& f : {smuggler, header, plain}) testsupport::WriteFile(f, "payload of " + ExtractFileName(f));
  TSmtpSink sink;
  TClient t(sink.Port());
  t.c.HdrSubject = "Gr\xc3\xbc\xc3\x9f" "e\r\n.\r\nRCPT TO:<evil@x.test>";
  t.c.HdrFrom = "J\xc3\xbcrgen M\xc3\xbcller <j@x.test>";
  t.c.FromName = "J\xc3\xbcrgen M\xc3\xbcller <j@x.test>";
  t.SetFiles({smuggler, header, plain});
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Mail).second, 0);
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Quit).second, 0);
  // The envelope carries the address alone; the server took one message.
  EXPECT_EQ(sink.NextLog(), "message 1 j@x.test bob@y.test");
  ASSERT_EQ(sink.Messages().size(), 1u);
  TDecodedMail m(sink.Messages().at(0));
  // Each CRLF of the subject arrives as one blank: the two around the dot give "e . RCPT".
  EXPECT_EQ(m.fields["subject"], "Gr\xc3\xbc\xc3\x9f" "e . RCPT TO:<evil@x.test>");
  EXPECT_EQ(m.fields["from"], "J\xc3\xbcrgen M\xc3\xbcller <j@x.test>");
  ASSERT_EQ(m.files.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const std::string& f = i == 0 ? smuggler : i == 1 ? header : plain;
    EXPECT_EQ(m.files[i].name, ExtractFileName(f));
    EXPECT_EQ(m.files[i].sha256, FileSha256(f));
  }
  EXPECT_TRUE(m.defects.empty()) << m.defects.front();
  // The raw text is searched with a line feed in front, because the name may appear inside a line
  // but must not start one.
  const std::string raw = testsupport::ReadFile(sink.Messages().at(0));
  EXPECT_EQ(raw.find("\nX-Injected-Header"), std::string::npos);
}

TEST(SmtpClient, CommandsHoldingALineBreakAreRefusedBeforeTheyGoOut) {
  // Three replies: for the greeting, HELO and QUIT. A command that slipped out would take the
  // reply meant for QUIT and appear in the log.
  TMailPeer peer({"script", "220 hi\r\n", "250 ok\r\n", "221 bye\r\n"});
  TClient t(peer.Port());
  t.c.FromName = "ann@x.test\r\nRSET";
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
  // The exception comes out of the call itself and leaves the session usable, as the QUIT below
  // shows.
  EXPECT_THROW(t.c.MailFrom(), SmtpException);
  // A later recipient would go out from the first one's reply: refused before the first.
  t.SetRecipients({"bob@y.test", "eve@y.test>\r\nRSET"});
  EXPECT_THROW(t.c.RcptTo(), SmtpException);
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Quit), std::make_pair(int{smtpQuit}, 0));
  EXPECT_EQ(peer.NextLog(), "> HELO client.test");
  EXPECT_EQ(peer.NextLog(), "> QUIT");
}

// One accepted recipient is enough for Mail to report 0. The refusal survives only in
// ErrorMessage, so a caller cannot tell from the error code that somebody was left out.
TEST(SmtpClient, RefusedRecipientLeavesTheOtherAndTheFirstFailure) {
  TSmtpSink sink({"--refuse", "no@y.test"});
  TClient t(sink.Port());
  t.SetRecipients({"no@y.test", "bob@y.test"});
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Mail), std::make_pair(int{smtpMail}, 0));
  EXPECT_EQ(t.c.ErrorMessage().rfind("550", 0), 0u) << t.c.ErrorMessage();
  EXPECT_EQ(sink.NextLog(), "message 1 ann@x.test bob@y.test");
}

TEST(SmtpClient, BrokenServersEndTheRequestWithAnError) {
  struct TCase {
    std::vector<std::string> script;
    void (_TCustomSmtpClient::*request)();
    int request_type, error;
    std::string error_message;
  };
  const std::string helo = "220 hi\r\n", ok = "250 ok\r\n";
  // After the greeting, each script entry answers one command. In "220-a" the hyphen announces
  // another line, so Open has to wait for "220 b". The 5000-byte entries have no line end at all;
  // the second one answers MAIL FROM.
  const TCase cases[] = {
      {{"220-a\r\n220 b\r\n", ok}, &_TCustomSmtpClient::Open, smtpConnect, 0, ""},
      {{"554 go away\r\n"}, &_TCustomSmtpClient::Open, smtpConnect, 10004, "554 go away"},
      {{std::string(5000, 'x')}, &_TCustomSmtpClient::Open, smtpConnect, 500, "500 Reply line too long"},
      {{helo, ok, std::string(5000, 'y')}, &_TCustomSmtpClient::Mail, smtpMail, 500, "500 Reply line too long"},
      // The connection ends in the middle of the message.
      {{helo, ok, ok, ok, "354 go\r\n", "close"}, &_TCustomSmtpClient::Mail, smtpMail, 10004, ""},
  };
  for (const TCase& c : cases) {
    // The script is handed over at construction and used up by one session, so each case builds
    // its own peer.
    TMailPeer peer([&] {
      std::vector<std::string> args{"script"};
      args.insert(args.end(), c.script.begin(), c.script.end());
      return args;
    }());
    TClient t(peer.Port());
    // The script's first two entries serve this Open, which leaves the rest for Mail.
    if (c.request == &_TCustomSmtpClient::Mail) {
      ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
    }
    EXPECT_EQ(t.Run(c.request), std::make_pair(c.request_type, c.error)) << c.script[0].substr(0, 20);
    EXPECT_EQ(t.c.ErrorMessage(), c.error_message);
  }
}

TEST(SmtpClient, RefusedDataSendsNothingMore) {
  // The replies answer, in order, the connection, HELO, MAIL FROM, RCPT TO, DATA and QUIT. Here
  // the server's 554 is itself the error reported, and the session stays open.
  TMailPeer peer({"script", "220 hi\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "554 no\r\n", "221 bye\r\n"});
  TClient t(peer.Port());
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Mail), std::make_pair(int{smtpMail}, 554));
  EXPECT_EQ(t.Run(&_TCustomSmtpClient::Quit), std::make_pair(int{smtpQuit}, 0));
  for (const char* line : {"> HELO client.test", "> MAIL FROM:<ann@x.test>", "> RCPT TO:<bob@y.test>", "> DATA"})
    EXPECT_EQ(peer.NextLog(), line);
  // What came after the refused DATA: the QUIT and nothing of the message.
  EXPECT_EQ(peer.NextLog(), "> QUIT");
}

TEST(SmtpClient, AttachmentGoneBeforeDataStoresNothing) {
  testsupport::TempDir dir;
  const std::string file = dir.File("gone.bin");
  testsupport::WriteFile(file, RandomBytes(1000, 3));
  TSmtpSink sink;
  TClient t(sink.Port());
  t.SetFiles({file});
  ASSERT_EQ(t.Run(&_TCustomSmtpClient::Open), kOpened);
  // The file must exist while SetFiles checks it, so it is removed only after that, just before
  // Mail needs it.
  std::remove(file.c_str());
  const auto [request, error] = t.Run(&_TCustomSmtpClient::Mail);
  EXPECT_EQ(request, smtpMail);
  EXPECT_NE(error, 0);
  // The client gives up the connection, so the server gets no chance to take a partial message as
  // complete.
  EXPECT_FALSE(t.c.Connected());
  EXPECT_NE(t.c.ErrorMessage().find("Message not sent"), std::string::npos) << t.c.ErrorMessage();
  // A second connection gets through: the server has dealt with the dropped one and stored nothing of it.
  TClient probe(sink.Port());
  ASSERT_EQ(probe.Run(&_TCustomSmtpClient::Open), kOpened);
  ASSERT_EQ(probe.Run(&_TCustomSmtpClient::Mail).second, 0);
  EXPECT_EQ(sink.NextLog(), "message 1 ann@x.test bob@y.test");
  EXPECT_EQ(sink.Messages().size(), 1u);
  // The stored message has no attachment, so it is the probe's and not the first client's.
  EXPECT_EQ(TDecodedMail(sink.Messages().at(0)).files.size(), 0u);
}

TEST(SmtpClient, WrongStateAndMissingFilesRaise) {
  // Open is never called here, so the port number does not matter.
  TClient t(1);
  EXPECT_THROW(t.c.MailFrom(), SmtpException);  // not connected
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("a"), "a");
  try {
    // The blank entry is skipped, and the missing file's name is trimmed before the check, as the
    // message without the trailing blank shows.
    t.SetFiles({dir.File("a"), "  ", dir.File("missing") + " "});
    FAIL() << "no exception";
  } catch (const SmtpException& e) {
    EXPECT_EQ(e.Message(), "File not found '" + dir.File("missing") + "'");
  }
  // Names are added one by one: the file accepted before the exception stays in the list.
  EXPECT_EQ(t.c.EmailFiles().Count(), 1);
}

}  // namespace
