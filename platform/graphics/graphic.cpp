/*
 * Implements the drawing, file and change handling shared by graphics, and the picture that owns
 * one graphic. Loading a picture looks up the file extension in a registry, lets the registered
 * factory make the graphic, fills it from the file and hands it to SetGraphic. From then on the
 * graphic's changes are passed on to the picture's own OnChange. Canvas access goes through two
 * function pointers that must be installed before anything is drawn on or read from a canvas.
 */
#include "platform/graphics/graphic.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

struct Registration {
  std::string key, description;
  TGraphicFactory factory;
};

// A function-local static is built on first use, so registration does not depend on the order in
// which source files are initialised.
std::vector<Registration>& FileFormatList() {
  static std::vector<Registration> list;
  return list;
}

std::vector<Registration>& ClipboardFormatList() {
  static std::vector<Registration> list;
  return list;
}

// The result points into the vector, so it holds only until the list is next changed.
const Registration* Find(const std::vector<Registration>& list, const std::string& key) {
  for (const auto& r : list)
    if (SameText(r.key, key)) return &r;
  return nullptr;
}

// Drops the leading dot, since the registry keys are compared without it: "a.bmp" gives "bmp".
std::string ExtensionOf(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  return ext.empty() ? ext : ext.substr(1);
}

TGraphic::TBitmapDrawer bitmapDrawer = nullptr;
TGraphic::TCanvasReader canvasReader = nullptr;

}  // namespace

void TGraphic::SetBitmapDrawer(TBitmapDrawer drawer) { bitmapDrawer = drawer; }
void TGraphic::SetCanvasReader(TCanvasReader reader) { canvasReader = reader; }

void TGraphic::DrawBitmap(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap) {
  if (!bitmapDrawer) throw EInvalidGraphicOperation("This picture cannot be drawn on a canvas");
  bitmapDrawer(Canvas, Rect, Bitmap);
}

void TGraphic::ReadCanvas(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap) {
  if (!canvasReader) throw EInvalidGraphicOperation("This canvas cannot be read");
  canvasReader(Canvas, Rect, Bitmap);
}

// Raises both when the graphic offers no bitmap and when no drawer is installed; a graphic without
// a DrawingBitmap has to override this.
void TGraphic::Draw(TCanvas& Canvas, const TRect& Rect) const {
  const TBitmap* bitmap = DrawingBitmap();
  if (!bitmap || !bitmapDrawer) throw EInvalidGraphicOperation("This picture cannot be drawn on a canvas");
  bitmapDrawer(Canvas, Rect, *bitmap);
}

void TGraphic::DrawOnBitmap(TBitmap& Bitmap) const {
  const TBitmap* bitmap = DrawingBitmap();
  if (!bitmap) throw EInvalidGraphicOperation("This picture cannot be drawn on a canvas");
  // With no pixels on one side there is nothing to stretch, so the target stays as it is and no
  // change is reported.
  if (bitmap->Empty() || Bitmap.Empty()) return;
  // The formats a DIB stretch reads; others are shown as their 24-bit colours.
  TBitmap converted;
  if (bitmap->PixelFormat() != pf24bit && bitmap->PixelFormat() != pf1bit) {
    // The conversion works on a local copy, because this method is const and the graphic must keep
    // its own pixel format. The copy lives until the stretch is done.
    converted.Assign(*bitmap);
    converted.SetPixelFormat(pf24bit);
    bitmap = &converted;
  }
  StretchNearest(*bitmap, 0, 0, bitmap->Width(), bitmap->Height(), Bitmap, 0, 0, Bitmap.Width(), Bitmap.Height());
  // StretchNearest writes into the pixels directly, so the target's listeners are told here.
  Bitmap.Changed();
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

void TGraphic::Changed() {
  // Set before the handler runs, so a handler sees Modified() as true and may clear it.
  modified_ = true;
  if (OnChange) OnChange(this);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Takes ownership and destroys the previous graphic, so references obtained from Graphic() or
// Bitmap() end here. The handler replaces one already set on the graphic and captures this
// picture's address. OnChange fires even when the graphic is set to null.
void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this](TObject* sender) { GraphicChanged(sender); };
  GraphicChanged(this);
}

TBitmap& TPicture::Bitmap() {
  auto* bmp = dynamic_cast<TBitmap*>(graphic_.get());
  if (!bmp) {
    // Goes through SetGraphic, so merely asking for the bitmap can discard another kind of graphic
    // and fire OnChange.
    SetGraphic(std::make_unique<TBitmap>());
    bmp = static_cast<TBitmap*>(graphic_.get());
  }
  return *bmp;
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
  std::string ext = ExtensionOf(fileName);
  const Registration* r = Find(FileFormatList(), ext);
  if (!r) throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", ext));
  std::unique_ptr<TGraphic> g = r->factory();
  // The new graphic is filled before it is installed: if loading raises, the picture keeps its old
  // graphic, and listeners hear of the finished one.
  g->LoadFromFile(fileName);
  SetGraphic(std::move(g));
}

// The extension does not choose the format; the graphic writes its own. Without a graphic no file
// is created.
void TPicture::SaveToFile(const std::string& fileName) const {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::Assign(const TPersistent& source) {
  if (const auto* pic = dynamic_cast<const TPicture*>(&source)) {
    // Assigning a picture to itself would only replace its graphic by a clone and fire a needless
    // change.
    if (pic == this) return;
    if (!pic->graphic_) {
      SetGraphic(nullptr);
      return;
    }
    // Cloning gives each picture its own graphic, so later edits to one do not show in the other.
    SetGraphic(pic->graphic_->Clone());
    return;
  }
  if (const auto* bmp = dynamic_cast<const TBitmap*>(&source)) {
    Bitmap().Assign(*bmp);
    return;
  }
  TPersistent::Assign(source);
}

void TPicture::GraphicChanged(TObject*) {
  if (OnChange) OnChange(this);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicFactory factory) {
  // Removing an equal key first makes the latest registration win and moves it to the end of the
  // order FileFormats reports.
  auto& list = FileFormatList();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Registration& r) { return SameText(r.key, extension); }),
             list.end());
  list.push_back({extension, description, std::move(factory)});
}

void TPicture::RegisterClipboardFormat(const std::string& format, TGraphicFactory factory) {
  auto& list = ClipboardFormatList();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Registration& r) { return SameText(r.key, format); }),
             list.end());
  list.push_back({format, "", std::move(factory)});
}

void TPicture::UnregisterFileFormat(const std::string& extension) {
  auto& list = FileFormatList();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Registration& r) { return SameText(r.key, extension); }),
             list.end());
}

bool TPicture::SupportsExtension(const std::string& extension) { return Find(FileFormatList(), extension) != nullptr; }

std::unique_ptr<TGraphic> TPicture::CreateForClipboardFormat(const std::string& format) {
  const Registration* r = Find(ClipboardFormatList(), format);
  return r ? r->factory() : nullptr;
}

std::vector<TPicture::FileFormat> TPicture::FileFormats() {
  std::vector<FileFormat> out;
  for (const auto& r : FileFormatList()) out.push_back({r.key, r.description});
  return out;
}
