/*
 * Turns an item into the text shown for it; volumes go through VolumeDisplayName, because "/" has
 * no last path part to show.
 */
#include "platform/core/paths.h"
#include "platform/shell/itemnames.h"

std::string VolumeDisplayName(const std::string& root) {
  if (root == "/") return "File System";
  return ExtractFileName(root);
}

std::string ItemDisplayName(const ItemView& item) {
  switch (item.kind) {
    case ItemKind::Home: return "Home";
    case ItemKind::Computer: return "Computer";
    case ItemKind::Volume: return VolumeDisplayName(std::string(item.name));
    default: return std::string(item.name);
  }
}
