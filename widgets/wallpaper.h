#pragma once
// TWallPaper: reads and sets the desktop wallpaper and its tiled and
// stretched modes in the user's desktop settings, and applies them at once.
// The values live in the registry (HKEY_CURRENT_USER "Control
// Panel\Desktop"); nothing is kept in the component.

#include <string>

#include "platform/core/component.h"

class TWallPaper : public TComponent {
public:
  explicit TWallPaper(TComponent* AOwner) : TComponent(AOwner) {}

  // The desktop's current picture.
  std::string Wallpaper() const;
  void SetWallpaper(const std::string& Value);
  // "TileWallpaper" as a number; a missing or non-numeric value raises EConvertError.
  bool Tile() const;
  // Writes the mode, then applies the current wallpaper again.
  void SetTile(bool Value);
  // "WallpaperStyle" is 2; never raises.
  bool Stretch() const;
  void SetStretch(bool Value);

  // Whether the last setting reached the desktop; false where no desktop
  // is recognised, when only the registry changed.
  bool Applied() const { return applied_; }

private:
  bool Streaming() const;
  void WriteValue(const char* Name, const char* Value);

  bool applied_ = false;
};
