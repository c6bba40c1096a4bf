// The pieces the line protocols share: reply lines and the step sequencer.

#include <gtest/gtest.h>

#include <vector>

#include "platform/net/protocolsteps.h"
#include "platform/net/replylines.h"

namespace {

// Numbering starts at 1 because Take answers 0 when no step is left, which is what ends the loop
// in RunAll.
enum : int { kOpen = 1, kLogin, kSend, kQuit };
constexpr uint32_t kAll = TStepSequencer::Bit(kOpen) | TStepSequencer::Bit(kLogin) | TStepSequencer::Bit(kSend) |
                          TStepSequencer::Bit(kQuit);

// Takes steps until none is left and fails the one named FailAt with Code. A FailAt of 0 matches
// no step, so that run succeeds.
std::vector<int> RunAll(TStepSequencer& S, int FailAt, int Code) {
  std::vector<int> ran;
  while (int step = S.Take()) {
    ran.push_back(step);
    if (step == FailAt) S.Fail(Code);
  }
  return ran;
}

TEST(ProtocolSteps, StepsRunInOrderAndOnlyTheClosingOneAfterTheFirstFailure) {
  TStepSequencer s({kOpen, kLogin, kSend, kQuit}, kQuit);
  // The order of the bits does not matter: steps run in the order given to the constructor, and
  // kLogin, not asked for, is skipped.
  s.Start(TStepSequencer::Bit(kQuit) | TStepSequencer::Bit(kSend) | TStepSequencer::Bit(kOpen));
  EXPECT_EQ(RunAll(s, 0, 0), (std::vector<int>{kOpen, kSend, kQuit}));
  EXPECT_EQ(s.Result(), 0);

  s.Start(kAll);
  EXPECT_EQ(RunAll(s, kLogin, 530), (std::vector<int>{kOpen, kLogin, kQuit}));
  EXPECT_EQ(s.Result(), 530);

  // A closing step answered badly after a failure leaves the first one standing.
  s.Start(kAll);
  EXPECT_EQ(s.Take(), kOpen);
  s.Fail(421);
  EXPECT_EQ(s.Take(), kQuit);
  s.Fail(500);
  EXPECT_EQ(s.Take(), 0);
  EXPECT_EQ(s.Result(), 421);

  s.Start(kAll);
  s.Take();
  // Unlike Fail, Abort drops the closing step too, so the next Take finds nothing.
  s.Abort(426);
  EXPECT_EQ(s.Take(), 0);
  EXPECT_EQ(s.Result(), 426);
}

TEST(ProtocolSteps, ReplyLinesAndTheirCodes) {
  TReplyLineBuffer lines(16);
  const std::string bytes = "250-first\r\n250 last\nrest";
  lines.Append(bytes.data(), bytes.size());
  std::string line;
  ASSERT_TRUE(lines.NextLine(line, false));
  EXPECT_EQ(line, "250-first");
  EXPECT_TRUE(IsReplyContinuation(line));
  // The refused line stays in the buffer, so the same bytes give it once a bare LF is accepted.
  EXPECT_FALSE(lines.NextLine(line, false)) << "a bare LF ends no line unless accepted";
  ASSERT_TRUE(lines.NextLine(line, true));
  EXPECT_EQ(line, "250 last");
  EXPECT_FALSE(IsReplyContinuation(line));
  EXPECT_FALSE(lines.NextLine(line, true));
  EXPECT_EQ(lines.Room(), 11u);
  // Together with the 4 bytes of "rest" these 11 use up the room without any line end.
  lines.Append("0123456789a", 11);
  EXPECT_TRUE(lines.Overlong());

  // 4294967517 is 2^32 + 221, so a reader that let 32 bits overflow would take it for the valid
  // code 221.
  struct {
    const char* line;
    int code;
  } codes[] = {{"220 ready", 220}, {"099 low", kInvalidReplyCode}, {"600 high", kInvalidReplyCode},
               {"4294967517 wraps", kInvalidReplyCode}, {"", kInvalidReplyCode}, {"554", 554}};
  for (const auto& c : codes) EXPECT_EQ(ReplyCode(c.line), c.code) << c.line;
}

}  // namespace
