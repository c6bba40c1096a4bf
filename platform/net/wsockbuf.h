#pragma once
// One chunk of a socket's send queue.

#include <memory>

class TBuffer {
public:
  // A size of 0 or less means 1514, an Ethernet frame.
  explicit TBuffer(int Size);

  // Keeps the bytes written so far when it must reallocate with unread data.
  void SetSize(int Size);
  int Size() const { return size_; }
  // Copies what fits behind the written part; the number taken, 0 when full.
  int Write(const char* Data, int Len);
  // The unread bytes and their count; nullptr and 0 when nothing is unread.
  const char* Peek(int& Len) const;
  // Consumes up to Len unread bytes; the chunk is reusable once all are read.
  int Remove(int Len);

private:
  std::unique_ptr<char[]> data_;
  int size_ = 0;
  int written_ = 0;
  int read_ = 0;
};

// The older socket generation's name for the same chunk.
using _TBuffer = TBuffer;
