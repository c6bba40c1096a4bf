/*
 * Hands out a request's steps one by one, in the order given at construction and not by bit
 * number.
 */
#include "platform/net/protocolsteps.h"

bool CommandArgumentsAreSafe(const std::string& Command) {
  return Command.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void TStepSequencer::Start(uint32_t Steps) {
  steps_ = Steps;
  last_ = 0;
  result_ = 0;
}

int TStepSequencer::Take() {
  for (int step : order_) {
    if (!(steps_ & Bit(step))) continue;
    steps_ &= ~Bit(step);
    last_ = step;
    return step;
  }
  return 0;
}

void TStepSequencer::Fail(int Code) {
  if (result_ == 0) result_ = Code;
  // If the closing step failed or was not requested, the set empties and Take returns 0.
  steps_ = last_ != closing_ && (steps_ & Bit(closing_)) ? Bit(closing_) : 0;
}

void TStepSequencer::Abort(int Code) {
  steps_ = 0;
  result_ = Code;
}
