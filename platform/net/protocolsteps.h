#pragma once
// What the requests of the line protocols (FTP, SMTP, POP3) share: a
// high-level request runs a set of steps in a fixed order and stops at the
// first failure, except that the closing step (QUIT) still runs to end the
// session; the first failure is the request's, a later one (a QUIT answered
// badly) does not replace it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Whether a command line may go out: an argument carrying CR or LF would
// send a command of its own, a NUL cuts the line.
bool CommandArgumentsAreSafe(const std::string& Command);

// The steps are bit numbers 1-31 of a set; 0 is no step.
class TStepSequencer {
public:
  TStepSequencer(std::initializer_list<int> Order, int ClosingStep) : order_(Order), closing_(ClosingStep) {}

  static constexpr uint32_t Bit(int Step) { return 1u << Step; }

  // A new request of these steps; no step has run, nothing has failed.
  void Start(uint32_t Steps);
  // Takes the next step in order off the set and makes it the last one; 0
  // when none is left.
  int Take();
  int Last() const { return last_; }
  // A step failed with Code: the first failure becomes the request's result
  // and only the closing step is left, unless it is the one that failed.
  void Fail(int Code);
  // The request was aborted: nothing more runs and Code is its result.
  void Abort(int Code);
  // The request's result: 0, or the code of its first failure.
  int Result() const { return result_; }

private:
  std::vector<int> order_;
  int closing_;
  uint32_t steps_ = 0;
  int last_ = 0;
  int result_ = 0;
};

// The text of a request's first failure, for its error message.
class TFirstFailure {
public:
  void Clear() { text_.clear(); }
  // Kept only when no failure came before.
  void Note(const std::string& Text) {
    if (text_.empty()) text_ = Text;
  }
  // Replaces whatever came before: an abort or a time-out is the outcome now.
  void Override(const std::string& Text) { text_ = Text; }
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};
