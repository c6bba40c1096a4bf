/*
 * Reads and changes the desktop's wallpaper by running the desktop's own command-line tools.
 * CurrentDesktopBackground picks an implementation from XDG_CURRENT_DESKTOP; the gsettings and
 * xfconf ones are here, and both go through RunDesktopTool for every get and set. The gsettings
 * class also needs the converters at the end, since its values travel as quoted GVariant text and,
 * for some schemas, as file URIs. Nothing is cached, so each Read or Write asks the desktop again.
 */
#include "platform/gui/system/desktopbackground.h"

#include <cstdlib>
#include <vector>

#include "platform/core/childprocess.h"
#include "platform/core/sysutils.h"
#include "platform/gui/system/desktopappliers.h"

namespace {

// Applies to each tool run, so a Write that makes several gets and sets can last a multiple of it.
constexpr int kToolTimeoutMs = 5000;

std::string TrimLine(const std::string& Text) {
  // Removes all trailing line breaks; text made of nothing else becomes empty.
  const size_t end = Text.find_last_not_of("\r\n");
  return end == std::string::npos ? "" : Text.substr(0, end + 1);
}

// gsettings' picture-options names.
const char* OptionName(TWallpaperMode Mode) {
  switch (Mode) {
    case TWallpaperMode::Tiled: return "wallpaper";
    case TWallpaperMode::Stretched: return "stretched";
    case TWallpaperMode::Centered: break;
  }
  return "centered";
}

// Options without a counterpart here, such as "zoom" or "none", read as Centered.
TWallpaperMode ModeOfOption(const std::string& Name) {
  if (Name == "wallpaper") return TWallpaperMode::Tiled;
  if (Name == "stretched") return TWallpaperMode::Stretched;
  return TWallpaperMode::Centered;
}

// A schema whose picture is a URI (GNOME, Cinnamon) or a file name (MATE).
class TGSettingsBackground : public TDesktopBackground {
public:
  TGSettingsBackground(std::string Schema, std::vector<std::string> PictureKeys, bool Uri)
      : schema_(std::move(Schema)), pictureKeys_(std::move(PictureKeys)), uri_(Uri) {}

  bool Read(TDesktopWallpaper& Current) override {
    std::string picture, options;
    // The first key speaks for all the picture keys; Write brings the others in line with it.
    if (!Get(pictureKeys_.front(), picture) || !Get("picture-options", options)) return false;
    const std::string value = ParseGVariantString(picture);
    Current.Path = uri_ ? FileUriToPath(value) : value;
    // A picture that is no local file cannot be recorded as a path.
    if (Current.Path.empty() && !value.empty()) return false;
    Current.Mode = ModeOfOption(ParseGVariantString(options));
    return true;
  }

  bool Write(const TDesktopWallpaper& Want) override {
    const std::string picture = GVariantString(uri_ && !Want.Path.empty() ? PathToFileUri(Want.Path) : Want.Path);
    bool ok = true;
    for (size_t i = 0; i < pictureKeys_.size(); ++i) {
      std::string now;
      // Keys after the first (the dark variant) may be missing from older schemas.
      if (!Get(pictureKeys_[i], now)) {
        if (i == 0) return false;
        continue;
      }
      // The parsed values are compared because the tool may quote the same text differently: 'a'
      // and "a" are equal. Set stands before ok so that it still runs after an earlier key has
      // failed.
      if (ParseGVariantString(now) != ParseGVariantString(picture)) ok = Set(pictureKeys_[i], picture) && ok;
    }
    std::string options;
    if (!Get("picture-options", options)) return false;
    if (ParseGVariantString(options) != OptionName(Want.Mode))
      ok = Set("picture-options", GVariantString(OptionName(Want.Mode))) && ok;
    return ok;
  }

private:
  bool Get(const std::string& Key, std::string& Value) {
    return RunDesktopTool({"gsettings", "get", schema_, Key}, &Value);
  }
  bool Set(const std::string& Key, const std::string& Value) {
    return RunDesktopTool({"gsettings", "set", schema_, Key, Value});
  }

  std::string schema_;
  std::vector<std::string> pictureKeys_;
  bool uri_;
};

// Xfce keeps a picture per monitor and workspace; all of them change.
class TXfconfBackground : public TDesktopBackground {
public:
  bool Read(TDesktopWallpaper& Current) override {
    // Of all monitors and workspaces, the first one listed gives the answer.
    const std::vector<std::string> images = ImageProperties();
    if (images.empty()) return false;
    std::string style;
    if (!Get(images.front(), Current.Path)) return false;
    // The result is not checked: a missing style leaves the string empty, which the next line
    // reads as Centered.
    Get(StyleOf(images.front()), style);
    Current.Mode = style == "2" ? TWallpaperMode::Tiled : style == "3" ? TWallpaperMode::Stretched : TWallpaperMode::Centered;
    return true;
  }

  bool Write(const TDesktopWallpaper& Want) override {
    std::vector<std::string> images = ImageProperties();
    // With no picture property listed, one is named here for Put to create.
    if (images.empty()) images.push_back("/backdrop/screen0/monitor0/workspace0/last-image");
    const std::string style = Want.Mode == TWallpaperMode::Tiled ? "2" : Want.Mode == TWallpaperMode::Stretched ? "3" : "1";
    bool ok = true;
    for (const std::string& image : images) {
      // Put comes before ok, so a failure on one monitor does not keep the rest from being set.
      ok = Put(image, "string", Want.Path) && ok;
      ok = Put(StyleOf(image), "int", style) && ok;
    }
    return ok;
  }

private:
  static std::string StyleOf(const std::string& Image) {
    // Swaps the last part of the name: ".../workspace0/last-image" becomes
    // ".../workspace0/image-style". Image must end in "last-image", which the filter in
    // ImageProperties and the fallback in Write ensure.
    return Image.substr(0, Image.size() - std::string("last-image").size()) + "image-style";
  }
  std::vector<std::string> ImageProperties() {
    std::string list;
    std::vector<std::string> images;
    if (!RunDesktopTool({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &list)) return images;
    size_t start = 0;
    while (start < list.size()) {
      // The last line has no break, as RunDesktopTool trims it; find then gives npos, min turns
      // that into the list's size, and start ends up past it, which stops the loop.
      const size_t end = std::min(list.find('\n', start), list.size());
      const std::string line = list.substr(start, end - start);
      if (line.ends_with("/last-image")) images.push_back(line);
      start = end + 1;
    }
    return images;
  }
  bool Get(const std::string& Property, std::string& Value) {
    return RunDesktopTool({"xfconf-query", "-c", "xfce4-desktop", "-p", Property}, &Value);
  }
  // Sets a property unless it already holds Value, creating it when missing.
  bool Put(const std::string& Property, const std::string& Type, const std::string& Value) {
    std::string now;
    // A failed Get is taken to mean that the property is missing, so it is created with -n and its
    // type.
    if (Get(Property, now))
      return now == Value || RunDesktopTool({"xfconf-query", "-c", "xfce4-desktop", "-p", Property, "-s", Value});
    return RunDesktopTool({"xfconf-query", "-c", "xfce4-desktop", "-p", Property, "-n", "-t", Type, "-s", Value});
  }
};

bool Names(const std::vector<std::string>& Desktops, const char* Name) {
  for (const std::string& d : Desktops)
    if (SameText(d, Name)) return true;
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Output is written only on success; after a failure it keeps its old value. An exit code other
// than 0 counts as failure.
bool RunDesktopTool(const std::vector<std::string>& Args, std::string* Output) {
  std::string out;
  if (RunProgram(Args, kToolTimeoutMs, &out) != 0) return false;
  if (Output) *Output = TrimLine(out);
  return true;
}

std::unique_ptr<TDesktopBackground> CurrentDesktopBackground() {
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  std::vector<std::string> desktops;
  // Splits the list at its colons: "ubuntu:GNOME" gives "ubuntu" and "GNOME". An unset variable
  // gives no names, and so nullptr at the end.
  for (std::string rest = value ? value : ""; !rest.empty();) {
    const size_t colon = rest.find(':');
    desktops.push_back(rest.substr(0, colon));
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
  }
  // The order of these tests decides, not the order of the names in the variable: a list with both
  // Cinnamon and GNOME gets the Cinnamon schema.
  if (Names(desktops, "X-Cinnamon") || Names(desktops, "Cinnamon"))
    return std::make_unique<TGSettingsBackground>("org.cinnamon.desktop.background",
                                                  std::vector<std::string>{"picture-uri"}, true);
  if (Names(desktops, "GNOME") || Names(desktops, "Unity") || Names(desktops, "Budgie"))
    return std::make_unique<TGSettingsBackground>("org.gnome.desktop.background",
                                                  std::vector<std::string>{"picture-uri", "picture-uri-dark"}, true);
  if (Names(desktops, "MATE"))
    return std::make_unique<TGSettingsBackground>("org.mate.background",
                                                  std::vector<std::string>{"picture-filename"}, false);
  if (Names(desktops, "XFCE")) return std::make_unique<TXfconfBackground>();
  if (Names(desktops, "KDE")) return MakePlasmaBackground();
  if (Names(desktops, "LXQt")) return MakePcmanfmQtBackground();
  return nullptr;
}

std::string PathToFileUri(const std::string& Path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes from 0x80 up. A
  // space becomes %20, and the two bytes of "é" become %C3%A9.
  for (unsigned char c : Path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

std::string FileUriToPath(const std::string& Uri) {
  if (!Uri.starts_with("file://")) return "";
  std::string rest = Uri.substr(7);
  // "file://host/path": only the local host.
  if (!rest.starts_with("/")) {
    if (!rest.starts_with("localhost/")) return "";
    // Drops the 9 letters of "localhost" and keeps the slash that starts the path.
    rest = rest.substr(9);
  }
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands: "%41" gives "A", while
    // "%4" and "%zz" stay unchanged.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::string GVariantString(const std::string& Value) {
  std::string text = "'";
  for (char c : Value) {
    // A quote or backslash would end or alter the literal, so it gets a backslash: it's becomes
    // 'it\'s'.
    if (c == '\'' || c == '\\') text += '\\';
    text += c;
  }
  return text + "'";
}

std::string ParseGVariantString(const std::string& Text) {
  // The text must begin and end with the same quote, single or double. The size test comes first
  // so that a lone quote does not pass as both ends.
  if (Text.size() < 2 || (Text[0] != '\'' && Text[0] != '"') || Text.back() != Text[0]) return "";
  std::string value;
  for (size_t i = 1; i + 1 < Text.size(); ++i) {
    // Drops the backslash and takes the next character as it is. The bound keeps the closing quote
    // from being taken as an escaped character.
    if (Text[i] == '\\' && i + 2 < Text.size()) ++i;
    value += Text[i];
  }
  return value;
}
