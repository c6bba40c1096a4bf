#pragma once
// The two system image lists (16 and 32 pixels). They share their indexes:
// fixed pictures first, then one picture per file type, added the first time
// the type is asked for. A picture comes from the desktop's icon theme when a
// GUI application runs, else it is drawn by code, so the lists also work
// (and give fixed pixels) without one.

#include <cstdint>
#include <string>
#include <vector>

enum : int {
  SII_DOCUMENT = 0, SII_FOLDER, SII_FOLDER_OPEN, SII_HOME, SII_COMPUTER, SII_DESKTOP, SII_DRIVE,
  SII_REMOVABLE, SII_NETWORK_DRIVE, SII_CDROM, SII_OVERLAY_SHARE, SII_OVERLAY_LINK, SII_FIRST_TYPE,
};

class TSystemImageList {
public:
  explicit TSystemImageList(int iconSize) : iconSize_(iconSize) {}
  int IconSize() const { return iconSize_; }
  int Count() const;
  // IconSize x IconSize pixels 0xAARRGGBB (not premultiplied), rows from the
  // top; empty for an index outside the list.
  std::vector<uint32_t> Pixels(int index) const;
  // The picture of overlay 1 (shared) or 2 (link); -1 for any other.
  int OverlayImage(int overlay) const;

private:
  int iconSize_;
};

// The small (16) or large (32) list; both live as long as the process.
TSystemImageList* SystemImageList(bool small);
// The index of a file type's picture, by the theme's icon names for it.
int SystemIconIndexForType(const std::string& iconName, const std::string& genericIconName);
