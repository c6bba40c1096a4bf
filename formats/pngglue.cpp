/*
 * Lets libpng read and write through a TStream and turns its errors into EInvalidGraphic. The
 * sessions install the callbacks below; a failing callback calls png_error, JumpBack then jumps to
 * the setjmp of the enclosing Run, and Run throws. The stream is kept by address and must outlive
 * the session.
 */
#include "formats/pngglue.h"

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

[[noreturn]] void JumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void DropWarning(png_structp, png_const_charp) {}

// libpng wants every byte it asks for; anything less is an error.
void ReadFromStream(png_structp png, png_bytep data, size_t length) {
  // A length of -1 matches no request, so a read that throws counts as short. The exception is
  // swallowed because it must not unwind through libpng's C frames.
  int64_t n = -1;
  try {
    n = static_cast<TStream*>(png_get_io_ptr(png))->Read(data, static_cast<int64_t>(length));
  } catch (...) {
  }
  // Raised outside the handler, since a long jump from within it would leave the caught exception
  // unfinished.
  if (n != static_cast<int64_t>(length)) png_error(png, "short read");
}

void WriteToStream(png_structp png, png_bytep data, size_t length) {
  int64_t n = -1;
  try {
    n = static_cast<TStream*>(png_get_io_ptr(png))->Write(data, static_cast<int64_t>(length));
  } catch (...) {
  }
  if (n != static_cast<int64_t>(length)) png_error(png, "short write");
}

void FlushNothing(png_structp) {}

}  // namespace

PngReadSession::PngReadSession(TStream& source) {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, DropWarning);
  if (!png) Fail();
  info = png_create_info_struct(png);
  if (!info) {
    // The destructor does not run when a constructor throws, so the read structure is released
    // here.
    png_destroy_read_struct(&png, nullptr, nullptr);
    Fail();
  }
  png_set_read_fn(png, &source, ReadFromStream);
#ifdef LUMORA_FUZZ
  // Nearly every change a fuzzer makes fails a checksum first, so nothing
  // behind the checks would ever be reached.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
}

PngReadSession::~PngReadSession() { png_destroy_read_struct(&png, &info, nullptr); }

void PngReadSession::Fail() { throw EInvalidGraphic("Unrecognized PNG"); }

PngWriteSession::PngWriteSession(TStream& target) {
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, DropWarning);
  if (!png) Fail();
  info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Fail();
  }
  png_set_write_fn(png, &target, WriteToStream, FlushNothing);
}

PngWriteSession::~PngWriteSession() { png_destroy_write_struct(&png, &info); }

void PngWriteSession::Fail() { throw EInvalidGraphic("Error on creating PNG"); }
