/*
 * Reads Plasma's wallpaper from the applets' settings file and sets it through Plasma's
 * command-line tool. Read scans the file line by line, keeps the values of the first image group
 * that has an Image entry, undoes the escapes and turns a file URI into a path. Write leaves the
 * settings file to the tool.
 */
#include <fstream>

#include "platform/core/xdgdirs.h"
#include "platform/gui/system/desktopappliers.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value as KConfig writes it: \s, \t, \n, \r, \\ and \xNN escapes.
std::string Unescape(const std::string& Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (Value[i] != '\\' || i + 1 == Value.size()) {
      out += Value[i];
      continue;
    }
    const char c = Value[++i];
    if (c == 's') out += ' ';
    else if (c == 't') out += '\t';
    else if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 'x' && i + 2 < Value.size() && HexDigit(Value[i + 1]) >= 0 && HexDigit(Value[i + 2]) >= 0) {
      // For \xe9 this is 14 * 16 + 9 = 233, a single byte; a character of several UTF-8 bytes is
      // put together from several escapes. The index then stands on the second digit, and the
      // loop's step moves past it.
      out += static_cast<char>(HexDigit(Value[i + 1]) * 16 + HexDigit(Value[i + 2]));
      i += 2;
    } else {
      // Covers the doubled backslash. An unknown escape loses its backslash and keeps its letter,
      // as does \x without two hex digits.
      out += c;
    }
  }
  return out;
}

class TPlasmaBackground : public TDesktopBackground {
public:
  // The first desktop's image settings ("[Containments][N][Wallpaper]
  // [org.kde.image][General]" of the applets' settings file).
  bool Read(TDesktopWallpaper& Current) override {
    std::ifstream in(XdgConfigHome() + "/plasma-org.kde.plasma.desktop-appletsrc");
    if (!in) return false;
    constexpr std::string_view kImageGroup = "[Wallpaper][org.kde.image][General]";
    std::string line, image, fill;
    bool inGroup = false, found = false;
    while (std::getline(in, line)) {
      if (line.starts_with("[")) {
        // The next header ends the search only once an image was found, so Image and FillMode may
        // stand in either order within their group.
        if (found) break;
        inGroup = line.starts_with("[Containments]") && line.ends_with(kImageGroup);
        continue;
      }
      if (!inGroup) continue;
      if (line.starts_with("Image=")) image = Unescape(line.substr(6)), found = true;
      else if (line.starts_with("FillMode=")) fill = line.substr(9);
    }
    if (!found) return false;
    Current.Path = image.starts_with("file://") ? FileUriToPath(image) : image;
    // An empty path from a non-empty entry means that the URI gave no local path. An empty Image
    // entry is still a valid answer: no picture.
    if (Current.Path.empty() && !image.empty()) return false;
    // Plasma's fill modes: 0 stretched, 3 tiled; the others keep the proportions.
    Current.Mode = fill == "3" ? TWallpaperMode::Tiled : fill == "0" ? TWallpaperMode::Stretched : TWallpaperMode::Centered;
    return true;
  }

  bool Write(const TDesktopWallpaper& Want) override {
    return !Want.Path.empty() && RunDesktopTool({"plasma-apply-wallpaperimage", Want.Path});
  }
};

}  // namespace

std::unique_ptr<TDesktopBackground> MakePlasmaBackground() { return std::make_unique<TPlasmaBackground>(); }
