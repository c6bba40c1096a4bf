#pragma once
// The desktop's own wallpaper setting, for the desktops XDG_CURRENT_DESKTOP
// names: GNOME (also Unity and Budgie) and Cinnamon through gsettings'
// picture URIs, MATE through its picture file name, Xfce through
// xfconf-query, KDE Plasma through plasma-apply-wallpaperimage, LXQt
// through pcmanfm-qt. The tools run as argument vectors, never through a
// shell, each with a short time-out.

#include <memory>
#include <string>

enum class TWallpaperMode { Centered, Tiled, Stretched };

struct TDesktopWallpaper {
  std::string Path;
  TWallpaperMode Mode = TWallpaperMode::Centered;
};

class TDesktopBackground {
public:
  virtual ~TDesktopBackground() = default;
  // The picture shown now (empty for none or one that is no local file);
  // false when the desktop's setting cannot be read.
  virtual bool Read(TDesktopWallpaper& Current) = 0;
  // Shows Want; settings that already hold what is wanted are left alone.
  // False when the desktop did not take it.
  virtual bool Write(const TDesktopWallpaper& Want) = 0;
};

// The background of the desktop XDG_CURRENT_DESKTOP names; nullptr for one
// we do not know (or none).
std::unique_ptr<TDesktopBackground> CurrentDesktopBackground();

// file:// URIs of local paths, every byte but the unreserved ones and '/'
// percent-encoded; FileUriToPath gives "" for anything else.
std::string PathToFileUri(const std::string& Path);
std::string FileUriToPath(const std::string& Uri);
// A string in GVariant's text form ('...' with \ escapes) and back; a text
// that is no string literal reads as "".
std::string GVariantString(const std::string& Value);
std::string ParseGVariantString(const std::string& Text);
