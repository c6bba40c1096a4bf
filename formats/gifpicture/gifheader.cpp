/*
 * Reads and writes the outer structure of a GIF: signature, screen descriptor and global table in
 * front, then the frames with their extensions, then the trailer byte. The list loaders read one
 * byte to decide what follows and step back over it when another reader has to see it. Damage is
 * handled in two ways: a bad signature, a short read or an unknown extension raises, while an
 * unexpected block byte gives a warning and ends the list. On saving, the packed screen byte is
 * recomputed from the current tables.
 */
#include "formats/gifpicture/gifheader.h"

#include <cctype>
#include <cstring>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/byteorder.h"
#include "platform/core/streams.h"

namespace {

constexpr uint8_t kTrailer = ';';

bool StartsWithGif(const uint8_t* Signature) {
  return std::toupper(Signature[0]) == 'G' && std::toupper(Signature[1]) == 'I' && std::toupper(Signature[2]) == 'F';
}

// Skips zero bytes; false at the end of the stream, else the next byte is
// left to be read.
bool SkipZeros(TStream& Stream) {
  for (int b; (b = ReadByteOrEnd(Stream)) >= 0;)
    if (b != 0) {
      StepBack(Stream);
      return true;
    }
  return false;
}

}  // namespace

// Header

TGIFHeader::TGIFHeader(TGIFPicture* Image) : TGIFItem(Image) {}

// Accepts the signature at the current position or four bytes later, and ignores the three version
// characters. The stream need not start at 0, as the second try is relative to the starting
// position.
void TGIFHeader::LoadFromStream(TStream& Stream) {
  const int64_t start = Stream.Position();
  uint8_t signature[6];
  ReadExactly(Stream, signature, 6);
  if (!StartsWithGif(signature)) {
    // Some writers put four bytes of their own before the signature.
    Stream.SetPosition(start + 4);
    ReadExactly(Stream, signature, 6);
    if (!StartsWithGif(signature)) RaiseGIFError("Invalid GIF signature");
  }
  uint8_t screen[7];
  ReadExactly(Stream, screen, 7);
  LogicalWidth = LoadLE16(screen);
  LogicalHeight = LoadLE16(screen + 2);
  ScreenFlags = screen[4];
  BackgroundIndex = screen[5];
  PixelAspect = screen[6];
  // The top bit announces a global table and the low three bits give its size: 0 means 2 entries,
  // 7 means 2 << 7 = 256. Without the bit, a table from an earlier load has to go.
  if (ScreenFlags & 0x80)
    ColorMap.ReadTable(Stream, 2 << (ScreenFlags & 7));
  else
    ColorMap.RemoveAll();
}

void TGIFHeader::SaveToStream(TStream& Stream) {
  // Checked before the first write, so an unsupported picture leaves the stream untouched.
  const int version = image_ ? image_->FileVersion() : gvUnknown;
  if (version == gvUnknown) RaiseGIFError("Unsupported GIF version");
  Stream.WriteBuffer(version == gv87a ? "GIF87a" : "GIF89a", 6);
  // Has to come before the descriptor is stored, so that the flags describe the table written
  // after it.
  ComposeScreenFlags();
  uint8_t screen[7];
  StoreLE16(screen, LogicalWidth);
  StoreLE16(screen + 2, LogicalHeight);
  screen[4] = ScreenFlags;
  screen[5] = BackgroundIndex;
  screen[6] = PixelAspect;
  Stream.WriteBuffer(screen, 7);
  ColorMap.WriteTable(Stream);
}

void TGIFHeader::Assign(const TPersistent& Source) {
  if (const auto* header = dynamic_cast<const TGIFHeader*>(&Source)) {
    if (header == this) return;
    ColorMap.Assign(header->ColorMap);
    LogicalWidth = header->LogicalWidth;
    LogicalHeight = header->LogicalHeight;
    ScreenFlags = header->ScreenFlags;
    BackgroundIndex = header->BackgroundIndex;
    PixelAspect = header->PixelAspect;
  } else if (const auto* map = dynamic_cast<const TGIFColorMap*>(&Source)) {
    // A bare colour table carries no screen data, so size, background and aspect fall back to
    // zero.
    ResetHeader();
    ColorMap.Assign(*map);
  } else {
    TGIFItem::Assign(Source);
  }
}

void TGIFHeader::ResetHeader() {
  ColorMap.RemoveAll();
  LogicalWidth = LogicalHeight = 0;
  ScreenFlags = BackgroundIndex = PixelAspect = 0;
}

// Bit 7 marks a table, bit 3 a table sorted by use, bits 4 to 6 hold the colour resolution and
// bits 0 to 2 the table depth less one. An unsorted table of depth 8 with resolution 7 gives 0x80
// + 0x70 + 0x07 = 0xF7.
void TGIFHeader::ComposeScreenFlags() {
  uint8_t flags = 0;
  if (ColorMap.Count() > 0) {
    flags |= 0x80;
    if (ColorMap.SortedByUse()) flags |= 0x08;
  }
  const int resolution = image_ ? image_->MaxColorResolution() : ColorMap.BitDepth() - 1;
  flags |= static_cast<uint8_t>((std::max(resolution, 0) & 7) << 4);
  // Without a global table the size bits still get a value, taken from the image's largest depth.
  const int bits = ColorMap.Count() > 0 ? ColorMap.BitDepth() : (image_ ? image_->MaxBitsPerPixel() : 0);
  if (bits > 0) flags |= static_cast<uint8_t>((bits - 1) & 7);
  ScreenFlags = flags;
}

// Trailer

void TGIFTrailer::SaveToStream(TStream& Stream) { Stream.WriteBuffer(&kTrailer, 1); }

// A stream that ends without a trailer is accepted silently; a different byte is consumed with a
// warning.
void TGIFTrailer::LoadFromStream(TStream& Stream) {
  const int b = ReadByteOrEnd(Stream);
  if (b >= 0 && b != kTrailer) Warning(1, "Invalid Image trailer");
}

// Extension list

TGIFExtensionList::TGIFExtensionList(TGIFSubImage* Frame)
    : TGIFList(Frame ? Frame->Image() : nullptr), frame_(Frame) {}

void TGIFExtensionList::LoadFromStream(TStream& Stream, TGIFSubImage* Parent) {
  int b = ReadByteOrEnd(Stream);
  while (b >= 0 && b != ',' && b != kTrailer) {
    if (b != '!') {
      if (frame_) frame_->Warning(1, "Invalid extension introducer");
      break;
    }
    const TGIFExtensionClass* cls = ResolveExtensionClass(Stream);
    if (!cls) RaiseGIFError("Unknown extension type");
    // The lookup has read ahead to choose the class; one byte back is where the extension's own
    // reader starts.
    StepBack(Stream);
    std::unique_ptr<TGIFExtension> extension = cls->Create(Parent);
    extension->LoadFromStream(Stream);
    Add(std::move(extension));
    b = ReadByteOrEnd(Stream);
  }
  // The byte that ended the loop belongs to the caller, whether separator, trailer or something
  // unexpected.
  if (b >= 0) StepBack(Stream);
}

// Frame list

void TGIFPictureList::LoadFromStream(TStream& Stream, TGIFPicture* Parent) {
  if (!SkipZeros(Stream)) return;
  const int64_t size = Stream.Size();
  // Never sees the end of the stream: SkipZeros has just left a non-zero byte, both before the
  // loop and at the end of each pass.
  for (int b; (b = ReadByteOrEnd(Stream)) != kTrailer;) {
    StepBack(Stream);
    if (b != '!' && b != ',') {
      Parent->Warning(Parent, 1, "Unknown GIF block type");
      return;
    }
    // The frame joins the list after it has loaded, so one that raises midway is freed while the
    // earlier frames stay.
    auto frame = std::make_unique<TGIFSubImage>(Parent);
    frame->LoadFromStream(Stream);
    Add(std::move(frame));
    const int percent = size > 0 ? static_cast<int>(Stream.Position() * 100 / size) : 100;
    Parent->Progress(Parent, psRunning, static_cast<uint8_t>(std::clamp(percent, 0, 100)), RenderOnLoad, "Loading...");
    if (!SkipZeros(Stream)) return;
  }
  StepBack(Stream);
}

void TGIFPictureList::SaveToStream(TStream& Stream) {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    Items(i)->SaveToStream(Stream);
    if (image_) image_->Progress(image_, psRunning, static_cast<uint8_t>((i + 1) * 100 / count), false, "Saving...");
  }
}
