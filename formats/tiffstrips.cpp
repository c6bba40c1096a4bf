#include "formats/tiffstrips.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "formats/tiffrowsource.h"
#include "platform/core/streams.h"

namespace {

// The most a strip of Rows rows can use, so that strips overlapping in the
// file cost no more reading than the picture itself.
int64_t StripByteLimit(const TTiffVars& v, int64_t rowBytes, int64_t rows) {
  switch (v.Compression) {
    case kTiffNoCompression: return rows * rowBytes;
    case kTiffPackBits: return rows * (2 * rowBytes + 2);
    default:
      // A fax row never takes more than 2 bytes a pixel; other codings are unbounded.
      return IsTiffFaxCompression(v.Compression) ? rows * (2 * int64_t{v.Width} + 16) : INT64_MAX;
  }
}

// The strip's bytes: its byte count, or the rest of the stream when it has
// none, held to the stream and to Limit.
std::vector<uint8_t> ReadStrip(TStream& s, int64_t streamSize, const TTiffVars& v, size_t index, int64_t limit) {
  const int64_t offset = v.StripOffsets[index];
  if (offset >= streamSize) return {};
  int64_t size =
      index < v.StripByteCounts.size() && v.StripByteCounts[index] > 0 ? v.StripByteCounts[index] : streamSize - offset;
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

void DecodeTiffStrips(TStream& S, const TTiffVars& V, const TTiffRowConverter& C, TTiffLzwDecodeProc Lzw, TBitmap& B,
                      TFilterProgress& G) {
  const int64_t streamSize = S.Size();
  const int64_t length = V.Length, rowsPerStrip = V.RowsPerStrip, rowBytes = C.RowBytes();
  const size_t planes = static_cast<size_t>(C.Planes());
  // Separate planes: the first third of the strips is red, then green, then blue.
  const size_t strips = V.StripOffsets.size() / planes;
  std::vector<std::vector<uint8_t>> rows(planes, std::vector<uint8_t>(static_cast<size_t>(rowBytes)));
  std::vector<uint8_t*> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());

  G.PercentPerRow = 100.0 / static_cast<double>(length);
  G.RowCounter = 0;
  for (size_t i = 0; i < strips && static_cast<int64_t>(i) * rowsPerStrip < length; ++i) {
    const int64_t first = static_cast<int64_t>(i) * rowsPerStrip;
    const int64_t count = std::min(rowsPerStrip, length - first);
    std::vector<std::unique_ptr<TTiffRowSource>> sources;
    for (size_t p = 0; p < planes; ++p)
      sources.push_back(std::make_unique<TTiffRowSource>(
          V, ReadStrip(S, streamSize, V, p * strips + i, StripByteLimit(V, rowBytes, count)), rowBytes, Lzw));
    bool more = true;
    for (int64_t y = first; y < first + count && more; ++y) {
      G.RowCounter = static_cast<int32_t>(y);
      if (ProgressAborted(G)) {
        for (auto& source : sources) source->Finish();
        return;
      }
      for (size_t p = 0; p < planes && more; ++p) more = sources[p]->Next(rowPointers[p]);
      if (more) C.Convert(rowPointers, B.ScanLine(static_cast<int32_t>(y)));
    }
    for (auto& source : sources) source->Finish();
  }
}
