#pragma once
// TGraphic, the base of every picture kind, and TPicture with its registry of
// graphic classes by file extension and clipboard format. Drawing on a canvas
// belongs to the GUI half of the platform.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

class TStream;
class TCanvas;
class TBitmap;
struct TRect;

class TGraphic : public TPersistent {
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // Set by Changed(), which also fires OnChange.
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  virtual void Changed();
  TNotifyEvent OnChange;

  // An independent copy of the same class.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  // Draws the graphic stretched into Rect; by default the pixels of DrawingBitmap.
  virtual void Draw(TCanvas& Canvas, const TRect& Rect) const;
  // The pixels that stand for the graphic when drawn; nullptr when it draws itself otherwise.
  virtual const TBitmap* DrawingBitmap() const { return nullptr; }
  // Draws the graphic stretched over the whole of a pf24bit Bitmap, for code
  // that has no canvas. By default DrawingBitmap, as Draw puts it on a canvas;
  // a graphic that draws itself otherwise overrides this. Raises
  // EInvalidGraphicOperation when there is nothing to draw with.
  virtual void DrawOnBitmap(TBitmap& Bitmap) const;
  // Canvases live in the GUI half of the platform; the first canvas made
  // installs how a bitmap is drawn on one.
  using TBitmapDrawer = void (*)(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap);
  static void SetBitmapDrawer(TBitmapDrawer drawer);
  // Reading what a canvas shows, for graphics drawn through a mask: Rect
  // stretched into the whole of a pf24bit bitmap. Installed with the drawer.
  using TCanvasReader = void (*)(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap);
  static void SetCanvasReader(TCanvasReader reader);
  static void DrawBitmap(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap);
  static void ReadCanvas(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap);

private:
  bool modified_ = false;
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

class TPicture : public TPersistent {
public:
  TPicture();
  ~TPicture() override;

  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // The graphic as a bitmap; replaces any other kind of graphic by an empty bitmap.
  TBitmap& Bitmap();
  int Width() const;
  int Height() const;

  // Picks the graphic class by the file's extension, case-insensitively.
  // Raises EInvalidGraphic "Unknown picture file extension (.ext)".
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  void Assign(const TPersistent& source) override;
  TNotifyEvent OnChange;

  // The registry, filled by the codec library at start-up (never by static initialisers).
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 TGraphicFactory factory);
  static void RegisterClipboardFormat(const std::string& format, TGraphicFactory factory);
  static void UnregisterFileFormat(const std::string& extension);
  static bool SupportsExtension(const std::string& extension);
  // A new graphic for a registered clipboard format name; nullptr when none.
  static std::unique_ptr<TGraphic> CreateForClipboardFormat(const std::string& format);
  // "*.bmp;*.jpg" style masks and descriptions, in registration order.
  struct FileFormat {
    std::string extension, description;
  };
  static std::vector<FileFormat> FileFormats();

private:
  void GraphicChanged(TObject* sender);
  std::unique_ptr<TGraphic> graphic_;
};
