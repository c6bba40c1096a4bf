#pragma once
// libpng bridged to the system: a library error jumps back to the guard that
// made the call (the structures are destroyed by their owner afterwards),
// warnings are dropped, and data moves through a TStream.

#include <csetjmp>

#include <png.h>

class TStream;

// Runs Call, which must hold only library calls and nothing with a destructor,
// and answers false when the library raised an error.
template <class Call>
bool PngGuarded(png_structp png, Call&& call) {
  if (setjmp(png_jmpbuf(png))) return false;
  call();
  return true;
}

// Read structures over a stream; every failure raises "Unrecognized PNG".
class PngReadSession {
public:
  explicit PngReadSession(TStream& source);
  ~PngReadSession();
  PngReadSession(const PngReadSession&) = delete;
  PngReadSession& operator=(const PngReadSession&) = delete;

  template <class Call>
  void Run(Call&& call) {
    if (!PngGuarded(png, call)) Fail();
  }
  [[noreturn]] static void Fail();

  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Write structures over a stream; every failure raises "Error on creating PNG".
class PngWriteSession {
public:
  explicit PngWriteSession(TStream& target);
  ~PngWriteSession();
  PngWriteSession(const PngWriteSession&) = delete;
  PngWriteSession& operator=(const PngWriteSession&) = delete;

  template <class Call>
  void Run(Call&& call) {
    if (!PngGuarded(png, call)) Fail();
  }
  [[noreturn]] static void Fail();

  png_structp png = nullptr;
  png_infop info = nullptr;
};
