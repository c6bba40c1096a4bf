/*
 * Decodes in a single pass, asking the caller for memory once the output size is known, while a
 * library error ends the program.
 */
#include "bench/libjpegdecode.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace bench {

namespace {

// libjpeg requires that error_exit does not return.
[[noreturn]] void LibraryFailed(j_common_ptr c) {
  (*c->err->output_message)(c);
  std::exit(1);
}

}  // namespace

uint8_t* LibjpegDecode(const std::vector<uint8_t>& file, const std::function<uint8_t*(size_t)>& Output) {
  jpeg_decompress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  err.error_exit = LibraryFailed;
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, file.data(), file.size());
  jpeg_read_header(&c, TRUE);
  // Must follow jpeg_read_header, which sets the default colour space.
  c.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&c);
  // A width of 5 gives 15 bytes, rounded up to 16.
  const size_t rowBytes = (size_t{c.output_width} * 3 + 3) & ~size_t{3};
  uint8_t* pixels = Output(rowBytes * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = &pixels[rowBytes * c.output_scanline];
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return pixels;
}

}  // namespace bench
