// The line protocols' one reply reader, fed by hand: lines and replies, the
// bounds of a reply and its time, and the command check.

#include "platform/net/linesession.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/net/tests/nettestutil.h"

namespace {

// A session over a script of reads; what it hands on is recorded.
struct TScripted {
  // Wires the session to the script: reads come from the queue, sent bytes are gathered and
  // sending always succeeds. A reply ends at the first line that is not a continuation, as in
  // "250-a" followed by "250 b".
  explicit TScripted(const TReplyLimits& Limits = {})
      : session([this](char* Buffer, int Size) { return Read(Buffer, Size); },
                [this](const std::string& Bytes) {
                  sent += Bytes;
                  return true;
                },
                Limits) {
    session.IsReplyEnd = [](const std::string& Line) { return !IsReplyContinuation(Line); };
    session.OnLine = [this](const std::string& Line) { lines.push_back(Line); };
    session.OnReply = [this](const std::string& Last) { replies.push_back(Last); };
    session.OnFault = [this](TSessionFault Fault) { faults.push_back(Fault); };
    session.OnPeerClosed = [this] { closed = true; };
  }
  // Gives at most Size bytes of the front entry and keeps the remainder for the next call, so two
  // entries never merge into one read. An exhausted script gives -1, nothing to read now, whereas
  // an empty entry gives 0, the end of the connection.
  int Read(char* Buffer, int Size) {
    if (reads.empty()) return -1;
    std::string& next = reads.front();
    const int n = std::min<int>(Size, static_cast<int>(next.size()));
    next.copy(Buffer, static_cast<size_t>(n));
    next.erase(0, static_cast<size_t>(n));
    if (next.empty()) reads.pop_front();
    return n;
  }
  // Hands the session Bytes as one read (or as many as its room takes).
  void Receive(const std::string& Bytes) {
    // The loop below also stops at the first fault, leaving the rest unread. Until faults is
    // cleared, later calls only queue their bytes.
    reads.push_back(Bytes);
    while (!reads.empty() && faults.empty()) session.DataAvailable();
  }

  std::deque<std::string> reads;
  TLineSession session;
  std::string sent;
  std::vector<std::string> lines, replies;
  std::vector<TSessionFault> faults;
  bool closed = false;
};

TEST(LineSession, AReplyEndsAtTheLineTheProtocolNamesAndLfAloneEndsALine) {
  TScripted s;
  s.Receive("220 unasked\r\n");
  EXPECT_EQ(s.lines, std::vector<std::string>{"220 unasked"});
  EXPECT_TRUE(s.replies.empty()) << "nothing was awaited";

  s.session.Await();
  // The second line is split between two reads, so the session must keep "250-sec" until "ond"
  // completes it.
  s.Receive("250-first\r\n250-sec");
  s.Receive("ond\n250 last\n");
  EXPECT_EQ(s.lines, (std::vector<std::string>{"220 unasked", "250-first", "250-second", "250 last"}));
  EXPECT_EQ(s.replies, std::vector<std::string>{"250 last"});
  EXPECT_FALSE(s.session.Awaiting());

  s.session.SetAcceptLF(false);
  s.session.Await();
  s.Receive("221 bye\n");
  EXPECT_TRUE(s.replies.size() == 1u) << "LF alone ends no line when not accepted";
  // The CR LF ends the line held back so far, and the earlier bare LF must not remain in its text.
  s.Receive("\r\n");
  EXPECT_EQ(s.replies.back(), "221 bye");

  s.reads.push_back("");
  s.session.DataAvailable();
  EXPECT_TRUE(s.closed) << "a read of nothing is the peer's close";
  EXPECT_TRUE(s.faults.empty());
}

TEST(LineSession, WhatAProxySaysFirstIsTheReplyWholeLinesOrNot) {
  TScripted s;
  // In this mode the first data is the whole reply, and its unfinished last line counts as a line
  // too. It holds for one reply only.
  s.session.AwaitAnyData();
  s.Receive("proxy\r\nready, no line end");
  EXPECT_EQ(s.lines, (std::vector<std::string>{"proxy", "ready, no line end"}));
  EXPECT_EQ(s.replies, std::vector<std::string>{"ready, no line end"});
  s.session.Await();
  s.Receive("220 ok\r\n");
  EXPECT_EQ(s.replies.back(), "220 ok") << "lines again after the first data";
}

TEST(LineSession, RepliesAreBoundedInLineLengthLinesAndBytes) {
  // Each case breaks one limit and stays within the others. The 200 bytes exceed a line of 64 but
  // not 1000 in all; 150 lines of 10 bytes exceed 100 lines but not 100000 bytes; 20 lines of 56
  // bytes make 1120, over 500, with each line short enough.
  struct {
    const char* what;
    TReplyLimits limits;
    std::string bytes;
    TSessionFault fault;
  } cases[] = {
      {"a line without end", {64, 100, 1000}, std::string(200, 'z'), TSessionFault::LineTooLong},
      {"continuation lines without end", {64, 100, 100000}, [] {
         std::string flood;
         for (int i = 0; i < 150; ++i) flood += "220-more\r\n";
         return flood;
       }(), TSessionFault::ReplyTooLong},
      {"a reply of too many bytes", {64, 1000, 500}, [] {
         std::string flood;
         for (int i = 0; i < 20; ++i) flood += "220-" + std::string(50, 'x') + "\r\n";
         return flood;
       }(), TSessionFault::ReplyTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TScripted s(c.limits);
    s.session.Await();
    s.Receive(c.bytes);
    ASSERT_EQ(s.faults, std::vector<TSessionFault>{c.fault});
    // A fault also ends the waiting, and the broken reply is never handed on as a finished one.
    EXPECT_FALSE(s.session.Awaiting());
    EXPECT_TRUE(s.replies.empty());
  }
  // Lines of replies that end do not add up.
  TScripted s({64, 3, 1000});
  // Ten replies of three lines make 30 lines against a limit of 3, so the count has to start again
  // with each reply.
  for (int i = 0; i < 10; ++i) {
    s.session.Await();
    s.Receive("250-a\r\n250-b\r\n250 c\r\n");
  }
  EXPECT_TRUE(s.faults.empty());
  EXPECT_EQ(s.replies.size(), 10u);
}

// A peer that keeps sending continuation lines does not move the reply's
// time on: the session ends at its time-out, the trickle still going.
TEST(LineSession, TrickleDoesNotHoldAReplyPastItsTime) {
  TScripted s;
  s.session.SetReplyTimeout(300);
  // Taken before Await, so the time measured below cannot come out shorter than the session's own.
  const uint32_t start = GetTickCount();
  s.session.Await();
  int sent = 0;
  EXPECT_TRUE(PumpUntil([&] {
    // Runs at every poll of the loop, so a new line keeps arriving every few milliseconds while
    // the reply's time runs.
    s.Receive("220-still here " + std::to_string(++sent) + "\r\n");
    return !s.faults.empty();
  }));
  EXPECT_EQ(s.faults, std::vector<TSessionFault>{TSessionFault::TimedOut});
  EXPECT_GE(GetTickCount() - start, 300u);
  // Makes sure that lines really kept coming; a single one would not show that they leave the
  // deadline alone.
  EXPECT_GT(sent, 1);

  // Silence ends the same way.
  s.faults.clear();
  s.session.Await();
  EXPECT_TRUE(PumpUntil([&] { return !s.faults.empty(); }));
  EXPECT_EQ(s.faults, std::vector<TSessionFault>{TSessionFault::TimedOut});
}

TEST(LineSession, CommandsHoldingLineBreaksOrNulAreNeverSent) {
  TScripted s;
  EXPECT_TRUE(s.session.SendCommand("NOOP"));
  // A line break inside a command would make the server see two commands. The length 8 is given
  // for the last string because a plain literal would end at its NUL.
  for (const std::string& bad : {std::string("USER a\r\nDELE 1"), std::string("X\rY"), std::string("X\nY"),
                                 std::string("PASS a\0b", 8)})
    EXPECT_FALSE(s.session.SendCommand(bad));
  // The session adds the CR LF itself, and nothing of the refused commands was sent, not even the
  // part before the break.
  EXPECT_EQ(s.sent, "NOOP\r\n");
}

}  // namespace
