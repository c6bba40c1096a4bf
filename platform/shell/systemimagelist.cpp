/*
 * Keeps one registry of icon sources behind both image lists, which differ only in pixel size. An
 * index is a position in the source vector, which only grows, so an index once given out stays
 * valid. Pixels looks in the cache by size and index, then tries the icon theme and last the drawn
 * shape. The registry's mutex guards the sources, the type indexes and the cache.
 */
#include "platform/shell/systemimagelist.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QThread>

#include <map>
#include <mutex>

#include "platform/shell/fallbackicons.h"

namespace {

struct IconSource {
  std::vector<std::string> themeNames;
  FallbackShape shape;
};

struct Registry {
  std::mutex mutex;
  // The order must match the SII_ constants: these twelve entries take indexes 0 to 11, and the
  // first file type gets 12, SII_FIRST_TYPE.
  std::vector<IconSource> sources{
      {{"text-x-generic"}, FallbackShape::Document},
      {{"folder"}, FallbackShape::Folder},
      {{"folder-open"}, FallbackShape::FolderOpen},
      {{"user-home"}, FallbackShape::Home},
      {{"computer"}, FallbackShape::Computer},
      {{"user-desktop"}, FallbackShape::Desktop},
      {{"drive-harddisk"}, FallbackShape::Drive},
      {{"drive-removable-media"}, FallbackShape::Removable},
      {{"folder-remote", "network-server"}, FallbackShape::NetworkDrive},
      {{"drive-optical", "media-optical"}, FallbackShape::Cdrom},
      {{"emblem-shared"}, FallbackShape::ShareOverlay},
      {{"emblem-symbolic-link"}, FallbackShape::LinkOverlay},
  };
  std::map<std::string, int> typeIndexes;
  std::map<std::pair<int, int>, std::vector<uint32_t>> rendered;  // (size, index)
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The theme's picture, only inside a GUI application on its own thread.
std::vector<uint32_t> ThemePixels(const std::vector<std::string>& names, int size) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Qt pixmaps belong to the GUI thread; the empty result sends Pixels to the drawn shape.
  if (!app || QThread::currentThread() != app->thread()) return {};
  for (const std::string& name : names) {
    if (name.empty() || !QIcon::hasThemeIcon(QString::fromStdString(name))) continue;
    QImage image = QIcon::fromTheme(QString::fromStdString(name)).pixmap(QSize(size, size), 1.0).toImage();
    if (image.isNull()) continue;
    image = image.convertToFormat(QImage::Format_ARGB32);
    // A picture smaller than the cell is centred in it; a larger one is not taken.
    if (image.width() > size || image.height() > size) continue;
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, 0);
    // A 12-pixel picture in a 16-pixel cell starts at 2; the border stays 0, fully transparent.
    int dx = (size - image.width()) / 2, dy = (size - image.height()) / 2;
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) pixels[static_cast<size_t>(y + dy) * size + x + dx] = row[x];
    }
    return pixels;
  }
  return {};
}

}  // namespace

int TSystemImageList::Count() const {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return static_cast<int>(r.sources.size());
}

std::vector<uint32_t> TSystemImageList::Pixels(int index) const {
  Registry& r = TheRegistry();
  std::unique_lock lock(r.mutex);
  if (index < 0 || index >= static_cast<int>(r.sources.size())) return {};
  auto key = std::make_pair(iconSize_, index);
  if (auto it = r.rendered.find(key); it != r.rendered.end()) return it->second;
  // A copy is needed because another thread may add a type while the lock is open, and the vector
  // may then move its elements.
  IconSource source = r.sources[static_cast<size_t>(index)];
  lock.unlock();
  std::vector<uint32_t> pixels = ThemePixels(source.themeNames, iconSize_);
  if (pixels.empty()) pixels = DrawFallbackIcon(source.shape, iconSize_);
  lock.lock();
  // If another thread stored the same picture meanwhile, emplace keeps that one and both callers
  // get equal entries. The result is copied out before the lock is released.
  return r.rendered.emplace(key, std::move(pixels)).first->second;
}

int TSystemImageList::OverlayImage(int overlay) const {
  switch (overlay) {
    case 1: return SII_OVERLAY_SHARE;
    case 2: return SII_OVERLAY_LINK;
    default: return -1;
  }
}

TSystemImageList* SystemImageList(bool small) {
  static TSystemImageList smallList(16), largeList(32);
  return small ? &smallList : &largeList;
}

int SystemIconIndexForType(const std::string& iconName, const std::string& genericIconName) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // The separator keeps pairs apart: "a" with "bc" and "ab" with "c" would otherwise share a key.
  std::string key = iconName + '\n' + genericIconName;
  if (auto it = r.typeIndexes.find(key); it != r.typeIndexes.end()) return it->second;
  int index = static_cast<int>(r.sources.size());
  r.sources.push_back({{iconName, genericIconName}, FallbackShape::Document});
  r.typeIndexes.emplace(key, index);
  return index;
}
