/*
 * Makes the thumbnails synchronously, reporting through the sink's callbacks. Run refuses nested
 * calls, which can arise while Build pumps messages between files.
 */
#include "browser/thumbnailbuild.h"

#include "browser/thumbs/thumbnails.h"
#include "platform/core/paths.h"
#include "platform/graphics/bitmap.h"

TThumbnailBuild::TThumbnailBuild(Sink sink, uint8_t Side) : sink_(std::move(sink)), side_(Side) {}

std::string TThumbnailBuild::ProgressText(int Index, int Count) {
  // Index counts from zero: index 2 of 8 gives 3 * 100 / 8 = 37. Count must not be zero.
  int64_t percent = (int64_t{Index} + 1) * 100 / Count;
  return "Scanning folder for images... " + std::to_string(percent) + "% Complete";
}

bool TThumbnailBuild::Run(std::vector<std::string> Files) {
  if (running_) return false;
  running_ = true;
  // The destructor also runs on early returns and exceptions, clearing running_ before Finished is
  // called.
  struct Done {
    TThumbnailBuild* self;
    ~Done() {
      self->running_ = false;
      self->sink_.Finished();
    }
  } done{this};
  Build(Files);
  return true;
}

void TThumbnailBuild::Build(const std::vector<std::string>& Files) {
  StopRequested = false;
  sink_.Started();
  if (Files.empty()) return;
  const int count = static_cast<int>(Files.size());
  sink_.Begin(count - 1);
  TThumbnailScratch scratch;
  TBitmap thumb;
  for (int i = 0; i < count; ++i) {
    // Unlike StopRequested, ClosePending is not reset when a build starts.
    if (ClosePending) return;
    sink_.Progress(ProgressText(i, count));
    const std::string& path = Files[static_cast<size_t>(i)];
    if (MakeFileThumbnail(path, side_, scratch, thumb)) sink_.Add(thumb, ExtractFileName(path), path);
    sink_.ProcessMessages();
    if (StopRequested) return;
  }
}
