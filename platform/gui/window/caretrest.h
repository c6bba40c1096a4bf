#pragma once
// The text caret stops blinking after a rest without input and blinks again
// at the next key, click or change of focus, as desktops do: a window left
// alone with an edit box focused would otherwise wake the process twice a
// second for as long as it stays open. Made by the window system's runtime.

#include <memory>

class TCaretRest {
public:
  static constexpr int kRestMs = 10000;

  TCaretRest();
  ~TCaretRest();
  TCaretRest(const TCaretRest&) = delete;
  TCaretRest& operator=(const TCaretRest&) = delete;

  // The caret stops blinking now, as after a rest.
  void Rest();
  bool Resting() const;

private:
  class TWatch;
  std::unique_ptr<TWatch> watch_;
};
