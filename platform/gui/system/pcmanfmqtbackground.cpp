/*
 * Reads and sets the wallpaper of the pcmanfm-qt desktop. Reading takes picture and mode from the
 * first settings file that ProfileSettings finds. Writing runs the desktop's own tool, then looks
 * through the profiles' files for the picture, as the tool's success alone proves nothing. The
 * mode words given to the tool are the ones Read recognises, so the two mappings must change
 * together.
 */
#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/core/xdgdirs.h"
#include "platform/gui/system/desktopappliers.h"

namespace {

// Centered leaves the switch, so a value outside the enum also ends as "center".
const char* ModeName(TWallpaperMode Mode) {
  switch (Mode) {
    case TWallpaperMode::Tiled: return "tile";
    case TWallpaperMode::Stretched: return "stretch";
    case TWallpaperMode::Centered: break;
  }
  return "center";
}

// Each profile's settings file, LXQt's own profile first.
std::vector<QString> ProfileSettings() {
  const QDir root(QFile::decodeName((XdgConfigHome() + "/pcmanfm-qt").c_str()));
  std::vector<QString> files;
  const QString first = root.filePath("lxqt/settings.conf");
  if (QFile::exists(first)) files.push_back(first);
  for (const QString& profile : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString file = root.filePath(profile + "/settings.conf");
    // The first file is already in the list; this keeps it from appearing twice.
    if (file != first && QFile::exists(file)) files.push_back(file);
  }
  return files;
}

class TPcmanfmQtBackground : public TDesktopBackground {
public:
  bool Read(TDesktopWallpaper& Current) override {
    const std::vector<QString> files = ProfileSettings();
    if (files.empty()) return false;
    QSettings settings(files.front(), QSettings::IniFormat);
    Current.Path = QFile::encodeName(settings.value("Desktop/Wallpaper").toString()).toStdString();
    const QString mode = settings.value("Desktop/WallpaperMode").toString();
    // Any other word, or none at all, reads as Centered.
    Current.Mode = mode == "tile" ? TWallpaperMode::Tiled : mode == "stretch" ? TWallpaperMode::Stretched
                                                                              : TWallpaperMode::Centered;
    return true;
  }

  // The tool ends well also where no pcmanfm-qt desktop runs to take the
  // picture: only the desktop's record of it tells.
  bool Write(const TDesktopWallpaper& Want) override {
    // An empty path is refused before the tool is started.
    if (Want.Path.empty() ||
        !RunDesktopTool({"pcmanfm-qt", "--set-wallpaper", Want.Path, "--wallpaper-mode", ModeName(Want.Mode)}))
      return false;
    for (const QString& file : ProfileSettings()) {
      QSettings settings(file, QSettings::IniFormat);
      // Compared as file-name bytes, the form Read returns. One profile that holds the picture is
      // enough.
      if (QFile::encodeName(settings.value("Desktop/Wallpaper").toString()).toStdString() == Want.Path) return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<TDesktopBackground> MakePcmanfmQtBackground() { return std::make_unique<TPcmanfmQtBackground>(); }
