#include "browser/preview.h"

#include <unistd.h>

#include "browser/thumbnail.h"
#include "browser/thumbs/thumbnails.h"
#include "imaging/io/rasterio.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/scopeexit.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace {

class TempBmp {
public:
  TempBmp() {
    std::string pattern = UserTempFolder() + "lumora-preview-XXXXXX.bmp";
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) throw EFCreateError("Cannot create file \"" + pattern + "\"");
    ::close(fd);
    path_ = pattern;
  }
  ~TempBmp() { ::unlink(path_.c_str()); }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

bool PanelReads(uint8_t Code, const std::string& Path) {
  if (Code == itJPEG || Code == itBMP) return true;
  // GIF files go to the panel once a GIF picture class is registered.
  const std::string ext = ExtractFileExt(Path);
  return Code == itGIF && !ext.empty() && TPicture::SupportsExtension(ext.substr(1));
}

// Another format's picture through a temporary BMP.
void PreviewConverted(TThumbNail& Panel, const std::string& Path) {
  TBitmap pixels;
  TRasterIO io(nullptr);
  // Transparent pixels (PNG, icons) show the panel's colour.
  io.SetBackground(Panel.Color());
  io.AttachBitmap(&pixels);
  io.LoadFromFile(Path);
  // At the depth the file had, a one-colour picture of one or four bits
  // would be dithered to black and white; the panel needs its colours.
  io.Params().BitsPerSample = 8;
  io.Params().SamplesPerPixel = 3;
  TempBmp temp;
  io.SaveBMPFile(temp.Path());
  Panel.SetFilename(temp.Path());
}

}  // namespace

// The title names the file in every case: the panel shows its picture, or
// none when it has none or it fails to load, never the picture before.
bool PreviewFile(TThumbNail& Panel, const std::string& Path) {
  if (!FileExists(Path)) return false;
  Panel.Show();
  Panel.SetTitle(ExtractFileName(Path));
  uint8_t code = ImageTypeOfFile(Path);
  if (PanelReads(code, Path)) {
    Panel.SetFilename(Path);
  } else if (code != itNone && code != itAVI) {
    TScopeExit clear{[&] { Panel.ClearPicture(); }};
    PreviewConverted(Panel, Path);
    clear.Dismiss();
  } else {
    Panel.ClearPicture();
  }
  return true;
}
