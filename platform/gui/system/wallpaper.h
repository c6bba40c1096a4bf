#pragma once
// The desktop wallpaper as the platform's SystemParametersInfo sets and
// reads it. The registry records it (HKEY_CURRENT_USER "Control
// Panel\Desktop": "Wallpaper", "TileWallpaper", "WallpaperStyle"); the
// desktop's own setting shows it (desktopbackground.h). Where no desktop is
// recognised only the registry changes, and the set answers false.

#include <functional>
#include <string>

#include "platform/gui/system/desktopbackground.h"
#include "platform/gui/window/winapi.h"

enum : UINT { SPI_SETDESKWALLPAPER = 0x0014, SPI_GETDESKWALLPAPER = 0x0073 };
enum : UINT { SPIF_UPDATEINIFILE = 0x01, SPIF_SENDCHANGE = 0x02 };

// SPI_SETDESKWALLPAPER: Param is the picture's path (const char*, nullptr
// for none); with SPIF_UPDATEINIFILE it is recorded as "Wallpaper". Then the
// desktop shows it in the registry's mode ("TileWallpaper" 1: tiled; else
// "WallpaperStyle" 2: stretched; else centred). False when the desktop did
// not take it.
// SPI_GETDESKWALLPAPER: Param is a std::string* that receives the picture.
// The desktop's current picture is recorded as "Wallpaper" first, so that
// applying it again keeps what the user sees.
// Other actions answer false. UIParam is unused: paths are never cut.
bool SystemParametersInfo(UINT Action, UINT UIParam, void* Param, UINT WinIni);

// Tests see what would be applied instead of a desktop; an empty hook
// gives the desktop back.
using TWallpaperHook = std::function<bool(const TDesktopWallpaper& Want)>;
void SetWallpaperHook(TWallpaperHook Hook);
