// widgetprobe wallpaper FILE centered|tiled|stretched
// Sets the desktop wallpaper through the wallpaper component, as the
// browser's wallpaper commands do: the mode first, then the picture. Exits
// with 3 when no desktop took it (only the registry changed).

#include <cstring>
#include <iostream>

#include "tools/probeverbs/verbs.h"
#include "widgets/wallpaper.h"

namespace {

int Wallpaper(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[3];
  if (mode != "centered" && mode != "tiled" && mode != "stretched") return Usage();
  TWallPaper wallpaper(nullptr);
  wallpaper.SetTile(mode == "tiled");
  wallpaper.SetStretch(mode == "stretched");
  wallpaper.SetWallpaper(argv[2]);
  if (wallpaper.Applied()) return 0;
  std::cerr << "widgetprobe: recorded only; no desktop took the wallpaper\n";
  return 3;
}

const ProbeVerbRegistrar wallpaperRegistrar{{"wallpaper", "FILE centered|tiled|stretched", Wallpaper}};

}  // namespace
