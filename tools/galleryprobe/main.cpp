// galleryprobe [write] OUTDIR FILE... [--columns N] [--thumb N]
// A test tool: writes the thumbnail gallery of FILE... into the existing
// folder OUTDIR with the wizard's defaults (all files, no browser started),
// --columns setting the columns and --thumb the thumbnails' width and
// height. Prints each file written, one path a line; on an error a message
// on standard error and a non-zero exit status.

#include <iostream>
#include <string>
#include <vector>

#include "browser/gallery/gallerygenerator.h"
#include "formats/registration.h"
#include "imaging/views/raster.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/guiruntime.h"
#include "tools/probeverbs/verbs.h"

namespace {

int Usage(const std::string& Problem) {
  std::cerr << "galleryprobe: " << Problem << "\n";
  return VerbUsage("write");
}

// The wizard's spin boxes bound the same numbers.
bool ParseNumber(const std::string& Text, int Min, int Max, int& Value) {
  int32_t n = 0;
  if (!TryStrToInt(Text, n) || n < Min || n > Max) return false;
  Value = n;
  return true;
}

int WriteVerb(int argc, char** argv) {
  TGallerySettings settings;
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--columns" || arg == "--thumb") {
      int value = 0;
      const bool thumb = arg == "--thumb";
      if (i + 1 >= argc || !ParseNumber(argv[++i], thumb ? 10 : 1, thumb ? 1000 : 200, value))
        return Usage(arg + " needs a number from " + (thumb ? "10 to 1000" : "1 to 200"));
      if (thumb)
        settings.ThumbWidth = settings.ThumbHeight = value;
      else
        settings.Columns = value;
    } else if (settings.OutputFolder.empty()) {
      settings.OutputFolder = arg;
    } else {
      files.push_back(arg);
    }
  }
  if (settings.OutputFolder.empty() || files.empty()) return Usage("an output folder and pictures are needed");

  std::string status;
  TGalleryEvents events;
  events.OnStatus = [&status](const std::string& Text) { status = Text; };
  try {
    TRaster raster(nullptr);
    for (const std::string& path : GenerateGallery(raster, files, settings, events).Written) std::cout << path << "\n";
    return 0;
  } catch (const Exception& e) {
    if (!status.empty()) std::cerr << "galleryprobe: " << status << "\n";
    std::cerr << "galleryprobe: " << e.what() << "\n";
    return 1;
  }
}

const ProbeVerbRegistrar write({"write", "OUTDIR FILE... [--columns N] [--thumb N]", WriteVerb, 2});

}  // namespace

int main(int argc, char** argv) {
  // Writing pictures needs no screen.
  TGuiRuntime runtime(argc, argv, TGuiKind::Offscreen);
  TApplication application;
  RegisterImageFormats();
  return RunProbe("galleryprobe", argc, argv, "write");
}
