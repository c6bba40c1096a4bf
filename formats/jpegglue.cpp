/*
 * Connects libjpeg to TStream and turns its errors into EInvalidGraphic. The constructors install
 * error handlers, then a source or destination whose callbacks move data through a fixed buffer. A
 * failure inside the library jumps back to the enclosing JpegGuarded call, and only then is an
 * exception raised. Stream exceptions are caught within the callbacks, so none unwinds through the
 * library's C frames.
 */
#include "formats/jpegglue.h"

#include <algorithm>
#include <cstdlib>

#include <jerror.h>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// Progressive files need a few dozen scans; thousands of empty ones only make
// the decoder walk the image again and again.
constexpr int kMaxScans = 500;

// The cast needs the error manager to sit at the start of JpegErrorBridge, and the jump is valid
// only while the call that set it is still active.
[[noreturn]] void JumpBack(j_common_ptr c) { longjmp(reinterpret_cast<JpegErrorBridge*>(c->err)->jump, 1); }
void DropMessage(j_common_ptr, int) {}
void DropOutput(j_common_ptr) {}

[[noreturn]] void Fail(j_common_ptr c, int code) {
  c->err->msg_code = code;
  c->err->error_exit(c);
  std::abort();  // error_exit never returns
}

jpeg_error_mgr* BridgeErrors(JpegErrorBridge& bridge) {
  jpeg_error_mgr* err = jpeg_std_error(&bridge.pub);
  err->error_exit = JumpBack;
  err->emit_message = DropMessage;
  err->output_message = DropOutput;
  return err;
}

// The library calls this as its progress monitor; scan 500 still passes and scan 501 fails.
void LimitScans(j_common_ptr c) {
  if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxScans)
    Fail(c, JERR_BAD_PROGRESSION);
}

}  // namespace

std::string JpegErrorText(int code) { return "Unrecognized JPeg - JPEG error #" + std::to_string(code); }

void RaiseJpegError(int code) { throw EInvalidGraphic(JpegErrorText(code)); }

struct JpegDecompressor::Source {
  // Must stay the first member, because Of casts the library's pointer to it back to the whole
  // Source.
  jpeg_source_mgr pub;
  TStream* stream;
  JOCTET buffer[kBufferSize];

  static Source& Of(j_decompress_ptr c) { return *reinterpret_cast<Source*>(c->src); }

  static void Init(j_decompress_ptr) {}
  static void Term(j_decompress_ptr) {}

  static boolean Fill(j_decompress_ptr c) {
    Source& s = Of(c);
    // A read that throws leaves -1 here, so it is reported like a failed one, after the catch
    // block has been left.
    int64_t n = -1;
    try {
      n = s.stream->Read(s.buffer, sizeof s.buffer);
    } catch (...) {
    }
    if (n < 0) Fail(reinterpret_cast<j_common_ptr>(c), JERR_FILE_READ);
    if (n == 0) {
      // A short file ends with a made-up end marker: the library shows what it got.
      s.buffer[0] = 0xFF;
      s.buffer[1] = JPEG_EOI;
      n = 2;
    }
    s.pub.next_input_byte = s.buffer;
    s.pub.bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
  }

  // With 100 bytes buffered, skipping 300 empties the buffer and moves the stream on by 200. The
  // target stops at the stream's end, where the next Fill reads nothing and supplies the end
  // marker.
  static void Skip(j_decompress_ptr c, long count) {
    if (count <= 0) return;
    Source& s = Of(c);
    auto n = static_cast<size_t>(count);
    if (n <= s.pub.bytes_in_buffer) {
      s.pub.next_input_byte += n;
      s.pub.bytes_in_buffer -= n;
      return;
    }
    n -= s.pub.bytes_in_buffer;
    s.pub.bytes_in_buffer = 0;
    bool ok = false;
    try {
      int64_t size = s.stream->Size();
      int64_t target = std::min<int64_t>(s.stream->Position() + static_cast<int64_t>(n), size);
      ok = s.stream->Seek(target, TSeekOrigin::soBeginning) == target;
    } catch (...) {
    }
    if (!ok) Fail(reinterpret_cast<j_common_ptr>(c), JERR_FILE_READ);
  }
};

JpegDecompressor::JpegDecompressor(TStream& source) : source_(std::make_unique<Source>()) {
  cinfo.err = BridgeErrors(error);
  if (!JpegGuarded(error, [&] { jpeg_create_decompress(&cinfo); })) {
    // The destructor does not run when a constructor throws, so the library's object is released
    // here.
    jpeg_destroy_decompress(&cinfo);
    RaiseJpegError(error.pub.msg_code);
  }
  Source& s = *source_;
  s.stream = &source;
  s.pub.init_source = Source::Init;
  s.pub.fill_input_buffer = Source::Fill;
  s.pub.skip_input_data = Source::Skip;
  s.pub.resync_to_restart = jpeg_resync_to_restart;
  s.pub.term_source = Source::Term;
  s.pub.next_input_byte = nullptr;
  // An empty buffer makes the library call Fill for its first byte.
  s.pub.bytes_in_buffer = 0;
  // Set only after creation, since jpeg_create_decompress clears the structure except for a few
  // fields such as err.
  cinfo.src = &s.pub;
  scanLimit_.progress_monitor = LimitScans;
  cinfo.progress = &scanLimit_;
}

JpegDecompressor::~JpegDecompressor() { jpeg_destroy_decompress(&cinfo); }

struct JpegCompressor::Destination {
  jpeg_destination_mgr pub;
  TStream* stream;
  JOCTET buffer[kBufferSize];

  static Destination& Of(j_compress_ptr c) { return *reinterpret_cast<Destination*>(c->dest); }

  static void Init(j_compress_ptr c) {
    Destination& d = Of(c);
    d.pub.next_output_byte = d.buffer;
    d.pub.free_in_buffer = sizeof d.buffer;
  }

  static void Flush(j_compress_ptr c, size_t count) {
    Destination& d = Of(c);
    bool ok = false;
    try {
      // A short write counts as a failure, just like an exception.
      ok = d.stream->Write(d.buffer, static_cast<int64_t>(count)) == static_cast<int64_t>(count);
    } catch (...) {
    }
    if (!ok) Fail(reinterpret_cast<j_common_ptr>(c), JERR_FILE_WRITE);
  }

  // The library hands over a full buffer whatever free_in_buffer says.
  static boolean Empty(j_compress_ptr c) {
    Flush(c, sizeof Of(c).buffer);
    Init(c);
    return TRUE;
  }

  // Writes the filled part only: with 65000 of the 65536 bytes still free, 536 go out.
  // jpeg_finish_compress calls this, and without it the tail would be lost.
  static void Term(j_compress_ptr c) { Flush(c, sizeof Of(c).buffer - Of(c).pub.free_in_buffer); }
};

JpegCompressor::JpegCompressor(TStream& target) : destination_(std::make_unique<Destination>()) {
  cinfo.err = BridgeErrors(error);
  if (!JpegGuarded(error, [&] { jpeg_create_compress(&cinfo); })) {
    jpeg_destroy_compress(&cinfo);
    RaiseJpegError(error.pub.msg_code);
  }
  Destination& d = *destination_;
  d.stream = &target;
  d.pub.init_destination = Destination::Init;
  d.pub.empty_output_buffer = Destination::Empty;
  d.pub.term_destination = Destination::Term;
  cinfo.dest = &d.pub;
}

JpegCompressor::~JpegCompressor() { jpeg_destroy_compress(&cinfo); }
