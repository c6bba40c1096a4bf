/*
 * Points a GUI image list at a system image list through callbacks for count, pixels and overlays,
 * shifting overlay numbers up by one; the system list must outlive them.
 */
#include "platform/shell/sharedsystemimages.h"

#include <QImage>
#include <vector>

#include "platform/gui/controls/imagelist.h"
#include "platform/shell/systemimagelist.h"

void ShareSystemImages(TImageList& Images, bool Small) {
  TSystemImageList* system = SystemImageList(Small);
  const int side = system->IconSize();
  Images.SetWidth(side);
  Images.SetHeight(side);
  Images.ShareImages({[system] { return system->Count(); },
                      [system, side](int Index) {
                        const std::vector<uint32_t> pixels = system->Pixels(Index);
                        if (pixels.size() != static_cast<size_t>(side) * static_cast<size_t>(side)) return QImage();
                        // QImage only wraps the buffer given to it, so copy() must run before
                        // pixels is destroyed.
                        return QImage(reinterpret_cast<const uchar*>(pixels.data()), side, side, QImage::Format_ARGB32)
                            .copy();
                      },
                      [system](int Overlay) { return system->OverlayImage(Overlay + 1); }});
}
