/*
 * Sets and reads the wallpaper through two places: the registry's record and the running desktop.
 * Setting can record the path, then passes path and recorded mode to the hook or, without one, to
 * the desktop. Getting first copies the desktop's picture into the registry and then answers from
 * there, so the registry is the single source of the result.
 */
#include "platform/gui/system/wallpaper.h"

#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/sysutils.h"

namespace {

constexpr const char* kDesktopKey = "\\Control Panel\\Desktop";

// Function-local, so the hook exists from its first use, whatever the order in which other statics
// are set up.
TWallpaperHook& WallpaperHook() {
  static TWallpaperHook hook;
  return hook;
}

TWallpaperMode RecordedMode() {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(kDesktopKey)) return TWallpaperMode::Centered;
  // Tiling is looked at first and wins over a style of 2. Text that is no number counts as 0.
  if (StrToIntDef(reg.ReadString("TileWallpaper"), 0) == 1) return TWallpaperMode::Tiled;
  if (StrToIntDef(reg.ReadString("WallpaperStyle"), 0) == 2) return TWallpaperMode::Stretched;
  return TWallpaperMode::Centered;
}

void RecordPicture(const std::string& Path) {
  TRegistry reg;
  if (reg.OpenKey(kDesktopKey, true) && reg.ReadString("Wallpaper") != Path) reg.WriteString("Wallpaper", Path);
}

bool SetWallpaper(const std::string& Path, UINT WinIni) {
  // Recorded before the desktop is asked, so the record stays even when the desktop refuses. It
  // keeps the path as given; only the desktop gets the expanded one.
  if (WinIni & SPIF_UPDATEINIFILE) RecordPicture(Path);
  // The desktop knows no current folder.
  const TDesktopWallpaper want{Path.empty() ? Path : ExpandFileName(Path), RecordedMode()};
  if (WallpaperHook()) return WallpaperHook()(want);
  auto desktop = CurrentDesktopBackground();
  return desktop && desktop->Write(want);
}

bool GetWallpaper(std::string& Path) {
  if (!WallpaperHook()) {
    TDesktopWallpaper current;
    auto desktop = CurrentDesktopBackground();
    // When the desktop cannot be read, the earlier record stands and becomes the answer.
    if (desktop && desktop->Read(current)) RecordPicture(current.Path);
  }
  TRegistry reg;
  Path = reg.OpenKeyReadOnly(kDesktopKey) ? reg.ReadString("Wallpaper") : "";
  return true;
}

}  // namespace

bool SystemParametersInfo(UINT Action, UINT, void* Param, UINT WinIni) {
  switch (Action) {
    case SPI_SETDESKWALLPAPER: return SetWallpaper(Param ? static_cast<const char*>(Param) : "", WinIni);
    case SPI_GETDESKWALLPAPER: return Param && GetWallpaper(*static_cast<std::string*>(Param));
    default: return false;
  }
}

void SetWallpaperHook(TWallpaperHook Hook) { WallpaperHook() = std::move(Hook); }
