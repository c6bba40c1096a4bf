// The POP3 check against peers that lie, flood, trickle or end lines with LF
// alone (pop3peers.py), the user's Cancel, and the request-and-reply
// helper's chunked sending and progress.

#include <gtest/gtest.h>

#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

#include "mail/mailmessage.h"
#include "mail/pop2000.h"
#include "mail/tests/pop3peer.h"
#include "platform/core/exceptions.h"
#include "platform/core/random.h"
#include "platform/core/sysutils.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// Resident memory of this process in KB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  // The wanted line has the form "VmRSS:   5120 kB": the label's 6 characters are cut off, and
  // stol skips the blanks and stops at the unit. Without such a line the result is -1.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Sets up the client but does not connect, so a test can still change the time-out or plan a
// cancel first.
struct TChecker {
  explicit TChecker(const TPop3Peer& Peer) {
    pop.SetHost("127.0.0.1");
    pop.SetPort(Peer.Port());
    pop.SetUserName("ann");
    pop.SetPassword("secret");
  }
  TPOP2000 pop{nullptr};
};

TEST(Pop3Hostile, ListingCountsNeverSizeATable) {
  // The largest int as a message number would need gigabytes if sizes lay in a table indexed by
  // it. A negative number must give size 0 and no access before a table's start.
  struct {
    const char* mode;
    int count, number, size;
  } cases[] = {{"hugecount", 2147483647, 2147483647, 100}, {"negcount", -1, -5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TPop3Peer server(c.mode);
    TChecker t(server);
    // Measured before Connect, so the growth checked below covers the greeting and the listing.
    const long before = ResidentKb();
    ASSERT_TRUE(t.pop.Connect());
    ASSERT_TRUE(t.pop.Login()) << t.pop.GetLastResponse();
    EXPECT_EQ(t.pop.MessageCount(), c.count);
    EXPECT_EQ(t.pop.MessageSize(c.number), c.size);
    EXPECT_EQ(t.pop.MessageSize(1), 0);
    EXPECT_LT(ResidentKb() - before, 16 * 1024) << "KB grown";
    EXPECT_TRUE(t.pop.Quit());
  }
}

// A reply without end is cut off by its bounds, long before its time-out:
// the greeting that never ends its line, the listing that never ends.
TEST(Pop3Hostile, EndlessRepliesAreCutOffSmall) {
  {
    TPop3Peer server("endless");
    TChecker t(server);
    // With 600 seconds allowed and less than 60 accepted below, it must be the size of the reply
    // that ends the wait.
    t.pop.SetTimeOut(600);
    const long before = ResidentKb();
    const uint32_t start = GetTickCount();
    EXPECT_FALSE(t.pop.Connect());
    EXPECT_LT(GetTickCount() - start, 60000u);
    EXPECT_LT(ResidentKb() - before, 16 * 1024) << "KB grown";
    EXPECT_FALSE(t.pop.Login()) << "the connection is gone";
  }
  TPop3Peer server("floodlist");
  TChecker t(server);
  t.pop.SetTimeOut(600);
  ASSERT_TRUE(t.pop.Connect());
  const long before = ResidentKb();
  const uint32_t start = GetTickCount();
  // The result of Login is left unjudged; the count of -1 shows that no listing was taken.
  t.pop.Login();
  EXPECT_LT(GetTickCount() - start, 60000u);
  EXPECT_EQ(t.pop.MessageCount(), -1);
  // What is kept of the reply may be at most 4 MB, 4194304 bytes, however much the peer sends.
  EXPECT_LE(t.pop.GetLastResponse().size(), 4u << 20);
  EXPECT_LT(ResidentKb() - before, 64 * 1024) << "KB grown";
  EXPECT_FALSE(t.pop.Quit()) << "a reply past its bounds ends the connection";
  // Reads the peer's log up to its "sent" line. A number above 4 MB proves that the flood really
  // passed the bound; a smaller one would make the checks above say nothing.
  for (std::string line; !(line = server.ReadLine()).empty();)
    if (line.rfind("sent ", 0) == 0) {
      EXPECT_GT(std::stol(line.substr(5)), 4l << 20) << "the peer sent more than was kept";
      break;
    }
}

// A listing trickling on for ever ends at the time-out, which data coming
// does not move on; so does the whole check, the connection being closed.
TEST(Pop3Hostile, TrickleEndsAtTheTimeOut) {
  TPop3Peer server("slowlist");
  TChecker t(server);
  t.pop.SetTimeOut(1);
  ASSERT_TRUE(t.pop.Connect());
  const uint32_t start = GetTickCount();
  t.pop.Login();
  const uint32_t took = GetTickCount() - start;
  // The lower bound shows that the listing was not given up early, the upper one that arriving
  // data does not extend the one second.
  EXPECT_GE(took, 1000u);
  EXPECT_LT(took, 30000u);
  EXPECT_EQ(t.pop.MessageCount(), -1);
  EXPECT_FALSE(t.pop.Quit());
}

TEST(Pop3Hostile, GreetingInPiecesAndLfAloneAreRead) {
  for (const char* mode : {"pieces", "lfonly"}) {
    SCOPED_TRACE(mode);
    TPop3Peer server(mode);
    TChecker t(server);
    ASSERT_TRUE(t.pop.Connect()) << t.pop.GetLastResponse();
    // The peer's line ends may be LF alone, yet the kept response ends in CR LF, so later
    // comparisons need to know one form.
    EXPECT_EQ(t.pop.GetLastResponse(), "+OK POP3 ready\r\n");
    ASSERT_TRUE(t.pop.Login()) << t.pop.GetLastResponse();
    EXPECT_EQ(t.pop.MessageCount(), 7);
    EXPECT_EQ(t.pop.MessageSize(7), 3120);
    EXPECT_TRUE(t.pop.Quit());
  }
}

TEST(Pop3Hostile, CancelEndsTheCheckAtOnce) {
  TPop3Peer server("silent");
  TChecker t(server);
  t.pop.SetTimeOut(600);
  // The timer fires from the event loop, so this works because Connect keeps events running while
  // it waits; a blocking wait would never see the Abort.
  QTimer::singleShot(100, [&] { t.pop.Abort(); });
  const uint32_t start = GetTickCount();
  EXPECT_FALSE(t.pop.Connect());
  EXPECT_LT(GetTickCount() - start, 60000u);
  EXPECT_FALSE(t.pop.Login());
  EXPECT_FALSE(t.pop.Quit());
  EXPECT_EQ(t.pop.MessageCount(), -1);
}

// Text sent in chunks reports each; a reply of an expected size reports what
// has come of it.
TEST(SocketTalk, ChunksAndExpectedSizeReportProgress) {
  TPop3Peer server("good");
  TSocketTalk talk(nullptr);
  std::vector<std::pair<int, int>> progress;
  talk.OnProgress = [&](TObject* Sender, int Total, int Current) {
    EXPECT_EQ(Sender, &talk);
    progress.emplace_back(Total, Current);
  };
  // Accepts any reply that has come in whole, so the test sees the sending and waiting without
  // POP3's own judgement.
  talk.OnReplyComplete = [](TSocketTalk&) { return true; };
  talk.Socket().SetAddress("127.0.0.1");
  talk.Socket().SetPort(server.Port());
  // The wait is set up before the socket opens, so the greeting cannot arrive with nothing waiting
  // for it.
  talk.BeginWait(2, "\r\n");
  talk.Socket().Open();
  talk.WaitReply();
  ASSERT_TRUE(talk.Accepted());
  EXPECT_TRUE(progress.empty());

  // The 10 bytes of the USER line go out as 4, 4 and 2, reported as running totals 4, 8 and 10.
  talk.SetSendChunkSize(4);
  talk.SendText("USER ann\r\n", "\r\n", 3);
  talk.WaitReply();
  EXPECT_EQ(talk.Reply(), "+OK user accepted\r\n");
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{10, 4}, {10, 8}, {10, 10}}));
  EXPECT_EQ(server.ReadLine(), "< b'USER ann\\r\\n'");

  progress.clear();
  // With chunk size 0 the PASS line reports no progress; the list compared below holds the LIST
  // reply's entries alone.
  talk.SetSendChunkSize(0);
  talk.SendText("PASS secret\r\n", "\r\n", 4);
  talk.WaitReply();
  // The expected size is used for the reports only. The reply has 40 bytes, 16 + 7 + 6 + 8 + 3,
  // and ends at its closing dot although 49 were announced.
  talk.SetExpectedSize(49);
  talk.SendText("LIST\r\n", "\r\n.\r\n", 6);
  talk.WaitReply();
  EXPECT_EQ(talk.Reply(), "+OK 3 messages\r\n1 120\r\n9 55\r\n7 3120\r\n.\r\n");
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{49, 16}, {49, 23}, {49, 29}, {49, 37}, {49, 40}}));

  // The command is refused before sending, with the reason as the reply, so no WaitReply is
  // needed.
  talk.SendCommand("QUIT\r\nDELE 1", "\r\n", 14);
  EXPECT_FALSE(talk.Accepted());
  EXPECT_EQ(talk.Reply(), "Command refused: it holds CR, LF or NUL");
}

TEST(MailMessage, HoldersOwnTheirPartsListsAndStreams) {
  TMailMessage message;
  message.Header().Add("Subject: x");
  message.Body().Write("abc", 3);
  message.TextPlain().Add("text");
  // Add makes the part, keeps it in the list and returns a pointer that the caller must not
  // delete.
  TMailPart* part = message.SubPartList().Add(&message);
  part->Decoded().Write("decoded", 7);
  TMailPart* inner = part->SubPartList().Add(part);
  EXPECT_EQ(inner->ParentPart(), part);
  message.AttachList().Add(&message);
  EXPECT_EQ(message.SubPartList().Count(), 1);
  EXPECT_EQ(message.SubPartList().Items(0), part);
  // The index counts from 0, so 1 is already past the single part and raises instead of returning
  // null.
  EXPECT_THROW(message.SubPartList().Items(1), EListError);
  message.AttachList().Delete(0);
  EXPECT_EQ(message.AttachList().Count(), 0);
  // The sub-parts and their streams go with the message (the leak check sees to it).
}

TEST(MailMessage, TheUnitSeedsTheRandomNumbers) {
  // Must come before SetRandSeed: it shows that a seed was set without this test asking for one.
  EXPECT_NE(RandSeed(), 0u);
  SetRandSeed(0);
  // A fixed seed makes the draws repeatable, so the first one can be compared with an exact value.
  EXPECT_EQ(Random(100), 0);
  for (int i = 0; i < 1000; ++i) {
    const int n = Random(7);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 7);
  }
  // An empty range gives 0 and does not fail.
  EXPECT_EQ(Random(0), 0);
}

}  // namespace
