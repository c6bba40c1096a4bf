/*
 * Reads and writes the mode values in the registry and leaves the picture itself to
 * SystemParametersInfo. Each mode setter stores its value first and then sets the current picture
 * again, which is what brings the new mode to the desktop.
 */
#include "widgets/wallpaper.h"

#include "platform/core/registry.h"
#include "platform/core/sysutils.h"
#include "platform/gui/system/wallpaper.h"

namespace {

constexpr const char* kDesktopKey = "\\Control Panel\\desktop\\";

std::string ReadValue(const char* Name) {
  TRegistry reg;
  return reg.OpenKey(kDesktopKey, false) ? reg.ReadString(Name) : "";
}

}  // namespace

bool TWallPaper::Streaming() const {
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
}

void TWallPaper::WriteValue(const char* Name, const char* Value) {
  TRegistry reg;
  if (reg.OpenKey(kDesktopKey, false)) reg.WriteString(Name, Value);
}

std::string TWallPaper::Wallpaper() const {
  // The registry's value, brought in line with the desktop first.
  std::string path;
  SystemParametersInfo(SPI_GETDESKWALLPAPER, 0, &path, 0);
  return path;
}

void TWallPaper::SetWallpaper(const std::string& Value) {
  // While the component is being loaded the setters do nothing, so opening a form does not change
  // the user's desktop.
  if (Streaming()) return;
  applied_ = SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(Value.c_str()), SPIF_UPDATEINIFILE);
}

bool TWallPaper::Tile() const { return StrToInt(ReadValue("TileWallpaper")) != 0; }

void TWallPaper::SetTile(bool Value) {
  if (Streaming()) return;
  WriteValue("TileWallpaper", Value ? "1" : "0");
  SetWallpaper(Wallpaper());
}

// Missing or non-numeric text counts as 0, hence not stretched.
bool TWallPaper::Stretch() const { return StrToIntDef(ReadValue("WallpaperStyle"), 0) == 2; }

void TWallPaper::SetStretch(bool Value) {
  if (Streaming()) return;
  // Leaves TileWallpaper as it is.
  WriteValue("WallpaperStyle", Value ? "2" : "0");
  SetWallpaper(Wallpaper());
}
