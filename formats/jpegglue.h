#pragma once
// libjpeg bridged to the system: a library error jumps back to the guard that
// made the call (the object is destroyed by its owner afterwards), messages are
// dropped, and the source and destination managers move bytes through a TStream.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <jpeglib.h>

class TStream;

struct JpegErrorBridge {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Runs Call, which must hold only library calls and nothing with a destructor,
// and answers false when the library raised an error (its code is then in
// bridge.pub.msg_code).
template <class Call>
bool JpegGuarded(JpegErrorBridge& bridge, Call&& call) {
  if (setjmp(bridge.jump)) return false;
  call();
  return true;
}

// The codec's text for a library message code.
std::string JpegErrorText(int code);
[[noreturn]] void RaiseJpegError(int code);

// A decompression object that lives as long as its owner; creating it can fail.
class JpegDecompressor {
public:
  explicit JpegDecompressor(TStream& source);
  ~JpegDecompressor();
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;

  jpeg_decompress_struct cinfo{};
  JpegErrorBridge error{};

  // Runs a guarded call and raises the library's error when it fails.
  template <class Call>
  void Run(Call&& call) {
    if (!JpegGuarded(error, call)) RaiseJpegError(error.pub.msg_code);
  }

private:
  struct Source;
  std::unique_ptr<Source> source_;
  jpeg_progress_mgr scanLimit_{};
};

class JpegCompressor {
public:
  explicit JpegCompressor(TStream& target);
  ~JpegCompressor();
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;

  jpeg_compress_struct cinfo{};
  JpegErrorBridge error{};

  template <class Call>
  void Run(Call&& call) {
    if (!JpegGuarded(error, call)) RaiseJpegError(error.pub.msg_code);
  }

private:
  struct Destination;
  std::unique_ptr<Destination> destination_;
};
