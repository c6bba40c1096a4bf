#pragma once
// Pictures of the system image lists drawn by code, for when no icon theme
// can be asked.

#include <cstdint>
#include <vector>

enum class FallbackShape {
  Document, Folder, FolderOpen, Home, Computer, Desktop, Drive, Removable, NetworkDrive, Cdrom,
  ShareOverlay, LinkOverlay,
};

// size x size pixels 0xAARRGGBB, rows from the top; size a multiple of 16.
std::vector<uint32_t> DrawFallbackIcon(FallbackShape shape, int size);
