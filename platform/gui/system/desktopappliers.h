#pragma once
// The desktop backgrounds beyond the gsettings and xfconf ones, and the way
// every background runs the desktop's own tools.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/system/desktopbackground.h"

// Runs a tool as an argument vector, never through a shell, with a short
// time-out; true when it ended with 0, Output (optional) receiving what it
// wrote without the final line break.
bool RunDesktopTool(const std::vector<std::string>& Args, std::string* Output = nullptr);

// KDE Plasma: plasma-apply-wallpaperimage sets the picture of every desktop
// (in the mode the desktop has: the tool sets none); the desktops' picture
// is read from Plasma's own settings file.
std::unique_ptr<TDesktopBackground> MakePlasmaBackground();
// LXQt: the desktop is pcmanfm-qt's, whose running instance takes the
// picture from pcmanfm-qt --set-wallpaper and keeps it in its profile's
// settings; that record tells whether it took it.
std::unique_ptr<TDesktopBackground> MakePcmanfmQtBackground();
