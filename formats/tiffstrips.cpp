#include "formats/tiffstrips.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "formats/tiffrowsource.h"
#include "platform/core/streams.h"

namespace {

// The most a block of Rows rows of Width pixels can use, so that blocks
// overlapping in the file cost no more reading than the picture itself.
int64_t BlockByteLimit(const TTiffVars& v, int64_t width, int64_t rowBytes, int64_t rows) {
  switch (v.Compression) {
    case kTiffNoCompression: return rows * rowBytes;
    case kTiffPackBits: return rows * (2 * rowBytes + 2);
    default:
      // A fax row never takes more than 2 bytes a pixel; other codings are unbounded.
      return IsTiffFaxCompression(v.Compression) ? rows * (2 * width + 16) : INT64_MAX;
  }
}

// How the image is cut: strips are blocks as wide as the image.
struct TBlockLayout {
  int64_t width, height, across, down;
  const std::vector<uint32_t>* offsets;
  const std::vector<uint32_t>* counts;
};

TBlockLayout LayoutOf(const TTiffVars& v) {
  const bool tiled = v.TileWidth > 0;
  const int64_t w = tiled ? v.TileWidth : std::max<int64_t>(v.Width, 1), h = tiled ? v.TileLength : v.RowsPerStrip;
  return {w, h, (v.Width + w - 1) / w, (v.Length + h - 1) / h, tiled ? &v.TileOffsets : &v.StripOffsets,
          tiled ? &v.TileByteCounts : &v.StripByteCounts};
}

// Block Index's bytes: its byte count, or the rest of the stream when it
// has none, held to the stream and to Limit; none when the file lacks it.
std::vector<uint8_t> ReadBlock(TStream& s, int64_t streamSize, const TBlockLayout& layout, size_t index, int64_t limit) {
  if (index >= layout.offsets->size()) return {};
  const int64_t offset = (*layout.offsets)[index];
  if (offset >= streamSize) return {};
  const std::vector<uint32_t>& counts = *layout.counts;
  int64_t size = index < counts.size() && counts[index] > 0 ? counts[index] : streamSize - offset;
  size = std::min({size, streamSize - offset, limit});
  std::vector<uint8_t> data(static_cast<size_t>(size));
  s.Seek(offset, TSeekOrigin::soBeginning);
  data.resize(static_cast<size_t>(std::max<int64_t>(s.Read(data.data(), size), 0)));
  return data;
}

}  // namespace

int64_t TiffExpressibleBytes(const TTiffVars& V, int64_t Available) {
  // Uncompressed data may be cut short by half and still show what it holds.
  const int64_t ratio = V.Compression == kTiffNoCompression ? 2 : 1024;
  return Available > INT64_MAX / ratio ? INT64_MAX : Available * ratio;
}

void DecodeTiffBlocks(TStream& S, const TTiffVars& V, const TTiffRowConverter& C, TTiffLzwDecodeProc Lzw, TBitmap& B,
                      TFilterProgress& G) {
  const int64_t streamSize = S.Size(), length = V.Length, width = V.Width;
  const TBlockLayout layout = LayoutOf(V);
  const int64_t rowBytes = C.RowBytes(layout.width);
  const size_t blocksPerPlane = static_cast<size_t>(layout.across * layout.down);
  const int pixelBits = C.Format() == pf1bit ? 1 : 24;
  const auto planes = static_cast<size_t>(C.UsedPlanes());
  std::vector<std::vector<uint8_t>> rows(planes, std::vector<uint8_t>(static_cast<size_t>(rowBytes)));
  std::vector<uint8_t*> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());

  G.PercentPerRow = 100.0 / static_cast<double>(length);
  G.RowCounter = 0;
  for (int64_t down = 0; down < layout.down; ++down) {
    const int64_t top = down * layout.height, count = std::min(layout.height, length - top);
    for (int64_t across = 0; across < layout.across; ++across) {
      const int64_t left = across * layout.width, shown = std::min(layout.width, width - left);
      const size_t block = static_cast<size_t>(down * layout.across + across);
      std::vector<std::unique_ptr<TTiffRowSource>> sources;
      for (size_t p = 0; p < planes; ++p)
        sources.push_back(std::make_unique<TTiffRowSource>(
            V,
            ReadBlock(S, streamSize, layout, p * blocksPerPlane + block,
                      BlockByteLimit(V, layout.width, rowBytes, layout.height)),
            static_cast<int32_t>(layout.width), rowBytes, Lzw));
      bool more = true;
      // The rows of a block below the picture are not decoded.
      for (int64_t y = top; y < top + count && more; ++y) {
        if (layout.across == 1) {
          G.RowCounter = static_cast<int32_t>(y);
          if (ProgressAborted(G)) {
            for (auto& source : sources) source->Finish();
            return;
          }
        }
        for (size_t p = 0; p < planes && more; ++p) more = sources[p]->Next(rowPointers[p]);
        if (more) C.Convert(rowPointers, shown, B.ScanLine(static_cast<int32_t>(y)) + left * pixelBits / 8);
      }
      for (auto& source : sources) source->Finish();
    }
    if (layout.across > 1) {
      G.RowCounter = static_cast<int32_t>(top + count);
      if (ProgressAborted(G)) return;
    }
  }
}
