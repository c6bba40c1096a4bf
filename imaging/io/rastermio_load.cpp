// TRasterMIO's loads: the frames of GIF files, the images of TIFF files and
// the frames of AVI videos, one view item each.

#include <algorithm>
#include <memory>
#include <optional>

#include "formats/avireader.h"
#include "formats/gifcodec.h"
#include "formats/tiff.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rastertarget.h"
#include "imaging/io/rastermio.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int32_t kFirstGifDelay = 10;   // ms, for leading frames without a delay
constexpr int32_t kTiffImageDelay = 100;  // ms

}  // namespace

void TRasterMIO::LoadGIFFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  LoadGIFStream(stream);
}

void TRasterMIO::LoadTIFFFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  LoadTIFFStream(stream);
}

// The readers pass over the stream once, at the first frame, and read each
// frame from where it starts.
void TRasterMIO::LoadGIFStream(TStream& Stream) {
  // Carried from frame to frame: GifDelay values of 0, 5 and 0 give item delays of 10, 50 and 50
  // ms.
  int32_t lastDelay = kFirstGifDelay;
  std::optional<TGifFrameReader> reader;
  LoadFrameStream(
      FileKind::GIF,
      [&](int32_t Frame, TBitmap& Bitmap, int32_t& Count, TIOParamsVals& Params) {
        // Built on the first call and kept outside the lambda for the later ones. Without an
        // attached view LoadFrameStream returns before calling it, and the stream is not read.
        if (!reader) reader.emplace(Stream);
        Count = reader->Count();
        TFilterProgress progress = NullProgress;
        // LoadFrameStream asks for frame 0 before it knows the count, so an image without frames
        // must be caught here.
        if (Frame < Count) reader->ReadFrame(Frame, Bitmap, Params, progress, false);
      },
      [&](int32_t Index, const TIOParamsVals& Params) {
        attachedMView_->SetItemBackground(Index, TripleToColor(PackTriple(Params.GifBackgroundColor)));
        if (Params.GifDelay > 0) lastDelay = Params.GifDelay * 10;
        attachedMView_->SetItemDelay(Index, lastDelay);
      });
}

void TRasterMIO::LoadTIFFStream(TStream& Stream) {
  std::optional<TTiffPageReader> reader;
  LoadFrameStream(
      FileKind::TIFF,
      [&](int32_t Frame, TBitmap& Bitmap, int32_t& Count, TIOParamsVals& Params) {
        if (!reader) reader.emplace(Stream);
        Count = reader->Count();
        TFilterProgress progress = NullProgress;
        // The same guard as for GIF frames: page 0 is asked for even when the count turns out to
        // be 0.
        if (Frame < Count) reader->ReadPage(Frame, Bitmap, Params, progress, false);
      },
      [&](int32_t Index, const TIOParamsVals&) { attachedMView_->SetItemDelay(Index, kTiffImageDelay); });
}

// The count is known after the first read, so the loop runs at least once.
void TRasterMIO::LoadFrameStream(FileKind Kind, const FrameReader& Read, const ItemFinisher& Finish) {
  if (!attachedMView_) return;
  // A negative selection, meaning no item, becomes the start. With item 2 selected, three frames
  // go in at 2, 3 and 4.
  int32_t index = std::max(attachedMView_->Selected(), 0);
  int32_t count = 0;
  for (int32_t i = 0; i == 0 || i < count; ++i) {
    // Inserting comes first because the view's change notice makes ViewChanged add the record that
    // ItemParams looks up below.
    attachedMView_->InsertImage(index);
    TIOParamsVals scratch;
    // The scratch record takes the values when there is no record at this index, so the reader
    // always has one to fill.
    TIOParamsVals& params = ItemParams(index) ? *ItemParams(index) : scratch;
    auto bitmap = std::make_unique<TBitmap>();
    Read(i, *bitmap, count, params);
    // Set after Read, which is handed the same record, and before a RemoveItem below, which can
    // delete that record through ViewChanged and leave the reference dangling.
    params.GifPictureIndex = params.TiffImageIndex = index;
    params.FileType = Kind;
    params.FileName.clear();
    if (count > 0) {
      // The bitmap goes in before Finish, which sets the background and delay on the filled item.
      attachedMView_->SetItemBitmap(index, std::move(bitmap));
      Finish(index, params);
    } else {
      // Reached with a count of 0: the item inserted in advance is taken out again, and the loop
      // ends after this pass.
      attachedMView_->RemoveItem(index);
    }
    Progress(i, count);
    ++index;
  }
  ImageChanged();
}

void TRasterMIO::LoadAVIFile(const std::string& FileName) {
  if (!attachedMView_) return;
  std::unique_ptr<TFileStream> stream;
  // Only a failure to open the file gets this text; the original error stays nested inside the new
  // one.
  try {
    stream = std::make_unique<TFileStream>(FileName, fmOpenRead);
  } catch (const EFOpenError&) {
    std::throw_with_nested(EInvalidGraphic("unable to open AVI file"));
  }
  TAviReader reader(*stream);
  const int32_t count = reader.FrameCount(), frameTime = reader.FrameTime();
  int32_t index = std::max(attachedMView_->Selected(), 0);
  // A video with no frames inserts nothing and goes straight to the ImageChanged at the end.
  for (int32_t k = 0; k < count; ++k) {
    attachedMView_->InsertImage(index);
    // A pointer, so that the frame found inside the try block can still be used after it.
    const TBitmap* frame = nullptr;
    try {
      frame = &reader.Frame(k);
    } catch (const EInvalidGraphic&) {
      // The frames before stay; the empty item goes.
      attachedMView_->RemoveItem(index);
      // The throw below skips the final ImageChanged, so the view is told here about the frames
      // that stay.
      ImageChanged();
      throw;
    }
    const int32_t bits = reader.FrameBits();
    attachedMView_->SetItemBitmap(index, *frame);
    attachedMView_->SetItemDelay(index, frameTime);
    // Null when no record exists at this index; the item then keeps its bitmap and delay without
    // parameters.
    if (TIOParamsVals* params = ItemParams(index)) {
      params->GifDelay = frameTime;
      static constexpr struct {
        int32_t Bits, BitsPerSample, SamplesPerPixel;
      } kDepths[] = {{1, 1, 1}, {4, 4, 1}, {8, 8, 1}, {15, 5, 3}, {16, 8, 3}, {24, 8, 3}, {32, 8, 3}};
      // Translates the frame's bit depth: 8 gives 8 bits in 1 sample, 15 gives 5 bits in 3 and 24
      // gives 8 bits in 3. A depth not in the table leaves both fields as they were, which can be
      // values copied from a neighbouring record.
      for (const auto& d : kDepths)
        if (d.Bits == bits) {
          params->BitsPerSample = d.BitsPerSample;
          params->SamplesPerPixel = d.SamplesPerPixel;
        }
      params->GifPictureIndex = params->TiffImageIndex = index;
      params->DpiX = ScreenDpiX();
      params->DpiY = ScreenDpiY();
      params->Width = frame->Width();
      params->Height = frame->Height();
      params->FileName = FileName;
      params->FileType = FileKind::None;
      // InsertParams may have copied a neighbour's colour map, which does not belong to this
      // frame.
      params->ColorMap.clear();
    }
    Progress(k, count);
    ++index;
  }
  ImageChanged();
}
