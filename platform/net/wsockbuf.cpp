/*
 * Unread bytes lie between read_ and written_ in one array: Write appends at written_, Peek shows
 * the front and Remove advances read_; the space before read_ is reused once both meet and go back
 * to 0.
 */
#include "platform/net/wsockbuf.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kDefaultSize = 1514;
}

TBuffer::TBuffer(int Size) { SetSize(Size); }

void TBuffer::SetSize(int Size) {
  if (Size <= 0) Size = kDefaultSize;
  if (Size == size_) return;
  auto data = std::make_unique<char[]>(static_cast<size_t>(Size));
  if (written_ > read_) {
    written_ = std::min(written_, Size);
    std::memcpy(data.get(), data_.get(), static_cast<size_t>(written_));
  } else {
    written_ = read_ = 0;
  }
  data_ = std::move(data);
  size_ = Size;
}

int TBuffer::Write(const char* Data, int Len) {
  // With size_ 10, written_ 7 and Len 5, n is 3; a negative Len gives 0.
  const int n = std::clamp(size_ - written_, 0, std::max(Len, 0));
  if (n > 0) std::memcpy(data_.get() + written_, Data, static_cast<size_t>(n));
  written_ += n;
  return n;
}

const char* TBuffer::Peek(int& Len) const {
  Len = written_ - read_;
  return Len > 0 ? data_.get() + read_ : nullptr;
}

int TBuffer::Remove(int Len) {
  const int n = std::clamp(Len, 0, written_ - read_);
  read_ += n;
  if (read_ == written_) read_ = written_ = 0;
  return n;
}
