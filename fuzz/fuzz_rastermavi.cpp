// AVI files from anywhere through the multi-frame loader into a multi-image
// view: a load fills the view with every frame the file's reader finds, or
// raises EInvalidGraphic with the frames before the bad one in place; the
// loader keeps one parameter record per item. The loader opens files by
// name: the input is a file in memory.

#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/avireader.h"
#include "fuzz/fuzzapplication.h"
#include "fuzz/fuzzsupport.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"

namespace {

int MemoryFile() {
  static const int fd = memfd_create("frames.avi", 0);
  if (fd < 0) __builtin_trap();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication<QApplication>();
  const int fd = MemoryFile();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();

  TRasterMView view(nullptr);
  TRasterMIO io(nullptr);
  io.SetAttachedMView(&view);
  const bool loaded = fuzz::Reads([&] { io.LoadAVIFile("/proc/self/fd/" + std::to_string(fd)); });
  if (io.ItemParamsCount() != view.ImageCount()) __builtin_trap();

  fuzz::InputStream stream(data, size);
  std::unique_ptr<TAviReader> reader;
  if (!fuzz::Reads([&] { reader = std::make_unique<TAviReader>(stream); })) {
    if (loaded || view.ImageCount() != 0) __builtin_trap();
    return 0;
  }
  if (loaded ? view.ImageCount() != reader->FrameCount() : view.ImageCount() >= reader->FrameCount())
    __builtin_trap();
  return 0;
}
