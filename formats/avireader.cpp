// TAviReader: the RIFF structure, the video stream's headers and where its
// frames lie. Decoding is in aviframes.cpp.

#include "formats/avireader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/decodelimits.h"
#include "imaging/base/rsutils.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr uint32_t FourCC(const char (&Text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(Text[0])) | static_cast<uint32_t>(static_cast<uint8_t>(Text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(Text[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(Text[3])) << 24;
}

constexpr uint32_t kRiff = FourCC("RIFF"), kAvi = FourCC("AVI "), kList = FourCC("LIST"), kHdrl = FourCC("hdrl"),
                   kStrl = FourCC("strl"), kStrh = FourCC("strh"), kStrf = FourCC("strf"), kMovi = FourCC("movi"),
                   kIdx1 = FourCC("idx1"), kVids = FourCC("vids"), kMjpg = FourCC("MJPG"), kMjpgLower = FourCC("mjpg");

constexpr int kStrhSize = 36;      // up to and including the length field
constexpr int kIndexEntrySize = 16;  // id, flags, offset, size
constexpr int64_t kMostFramePixels = int64_t{1} << 28;  // with the margins below

[[noreturn]] void CannotOpenFile() { throw EInvalidGraphic("unable to open AVI file"); }
[[noreturn]] void CannotOpenStream() { throw EInvalidGraphic("unable to open AVI stream"); }

// A chunk header read at Offset, its data cut to End.
struct TChunkHeader {
  uint32_t Id = 0, Size = 0;
  int64_t Data = 0, DataEnd = 0;
  bool Cut = false;  // it claims more than its container holds
  int64_t Next() const { return Data + Size + (Size & 1); }
};

bool ReadAt(TStream& Stream, int64_t Offset, void* Buffer, int64_t Count) {
  Stream.SetPosition(Offset);
  return Stream.Read(Buffer, Count) == Count;
}

bool ReadChunkHeader(TStream& Stream, int64_t Offset, int64_t End, TChunkHeader& Chunk) {
  uint8_t head[8];
  if (Offset + 8 > End || !ReadAt(Stream, Offset, head, 8)) return false;
  Chunk.Id = LoadLE32(head);
  Chunk.Size = LoadLE32(head + 4);
  Chunk.Data = Offset + 8;
  Chunk.DataEnd = std::min<int64_t>(Chunk.Data + Chunk.Size, End);
  Chunk.Cut = Chunk.Data + Chunk.Size > End;
  return true;
}

// The stream number of a movie chunk id ("01dc" is stream 1); -1 when its
// first two characters are no digits.
int StreamOfChunk(uint32_t Id) {
  const int a = static_cast<int>(Id & 0xFF) - '0', b = static_cast<int>((Id >> 8) & 0xFF) - '0';
  if (a < 0 || a > 9 || b < 0 || b > 9) return -1;
  return a * 10 + b;
}

uint16_t ChunkKind(uint32_t Id) { return static_cast<uint16_t>(Id >> 16); }
constexpr uint16_t kKindDb = 'd' | 'b' << 8, kKindDc = 'd' | 'c' << 8, kKindPc = 'p' | 'c' << 8;

}  // namespace

bool IsAviHeader(const uint8_t* Head) { return LoadLE32(Head) == kRiff && LoadLE32(Head + 8) == kAvi; }

TAviReader::TAviReader(TStream& Stream) : stream_(Stream) {
  size_ = stream_.Size();
  ReadHeaders();
  FindFrames();
}

TAviReader::~TAviReader() = default;

int32_t TAviReader::FrameTime() const {
  if (rate_ == 0) return 0;
  return static_cast<int32_t>(std::min<uint64_t>(uint64_t{1000} * scale_ / rate_, INT32_MAX));
}

void TAviReader::ReadHeaders() {
  uint8_t head[12];
  if (!ReadAt(stream_, 0, head, 12) || !IsAviHeader(head)) CannotOpenFile();
  const int64_t end = std::min<int64_t>(size_, int64_t{8} + LoadLE32(head + 4));
  int streams = 0;
  TChunkHeader chunk;
  for (int64_t at = 12; ReadChunkHeader(stream_, at, end, chunk); at = chunk.Next()) {
    if (chunk.Id == kIdx1) {
      indexStart_ = chunk.Data;
      indexEnd_ = chunk.DataEnd;
    } else if (chunk.Id == kList && chunk.DataEnd - chunk.Data >= 4) {
      uint8_t type[4];
      if (!ReadAt(stream_, chunk.Data, type, 4)) break;
      if (LoadLE32(type) == kMovi) {
        movieStart_ = chunk.Data;
        movieEnd_ = chunk.DataEnd;
      } else if (LoadLE32(type) == kHdrl) {
        TChunkHeader inner;
        for (int64_t in = chunk.Data + 4; ReadChunkHeader(stream_, in, chunk.DataEnd, inner); in = inner.Next()) {
          uint8_t listType[4];
          if (inner.Id != kList || inner.DataEnd - inner.Data < 4 || !ReadAt(stream_, inner.Data, listType, 4) ||
              LoadLE32(listType) != kStrl)
            continue;
          if (videoStream_ < 0) ReadStreamList(inner.Data + 4, inner.DataEnd, streams);
          ++streams;
        }
      }
    }
    if (chunk.Cut) break;
  }
  if (videoStream_ < 0) CannotOpenStream();
}

// A stream's header and format; it becomes the video stream when it is one
// and its frames are of a kind decoded here.
void TAviReader::ReadStreamList(int64_t Start, int64_t End, int StreamNumber) {
  uint8_t strh[kStrhSize];
  bool video = false;
  std::vector<uint8_t> strf;
  TChunkHeader chunk;
  for (int64_t at = Start; ReadChunkHeader(stream_, at, End, chunk); at = chunk.Next()) {
    if (chunk.Id == kStrh && chunk.DataEnd - chunk.Data >= kStrhSize && ReadAt(stream_, chunk.Data, strh, kStrhSize)) {
      video = LoadLE32(strh) == kVids;
    } else if (chunk.Id == kStrf) {
      // A format with a full palette is 1064 bytes; more is never needed.
      strf.resize(static_cast<size_t>(std::min<int64_t>(chunk.DataEnd - chunk.Data, 40 + 4 * 256)));
      if (!ReadAt(stream_, chunk.Data, strf.data(), static_cast<int64_t>(strf.size()))) strf.clear();
    }
  }
  if (!video) return;
  if (strf.size() < TBitmapInfoHeader::kSize) CannotOpenStream();
  format_ = TBitmapInfoHeader::Load(strf.data());
  const int bits = format_.biBitCount;
  const uint32_t compression = format_.biCompression;
  if (compression == BI_RGB && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
    coding_ = TCoding::Raw;
  else if (compression == BI_RLE8 && bits == 8)
    coding_ = TCoding::Rle8;
  else if (compression == kMjpg || compression == kMjpgLower)
    coding_ = TCoding::Mjpeg;
  else
    CannotOpenStream();
  // Checked before anything is sized by it: the frame must fit a bitmap.
  const int32_t width = format_.biWidth;
  const int64_t height = std::abs(int64_t{format_.biHeight});
  if (width <= 0 || height == 0 || DibRowSize(width, 32) > DecodeLimits().MaxImageBytes / height) CannotOpenStream();
  // Nor may it be of a size ffmpeg refuses (with a margin of 128 on each
  // side, 2^28 pixels): a header of a few bytes may claim any size.
  if ((int64_t{width} + 128) * (height + 128) >= kMostFramePixels) CannotOpenStream();
  if (bits == 8) {
    // The entries the format holds; those it lacks stay black.
    palette_.assign(4 * 256, 0);
    const size_t offset = std::max<size_t>(format_.biSize, TBitmapInfoHeader::kSize);
    if (offset < strf.size()) std::memcpy(palette_.data(), strf.data() + offset, std::min(palette_.size(), strf.size() - offset));
  }
  scale_ = LoadLE32(strh + 20);
  rate_ = LoadLE32(strh + 24);
  videoStream_ = StreamNumber;
}

void TAviReader::FindFrames() {
  if (movieStart_ < 0) return;
  if (indexStart_ >= 0 && FramesFromIndex(indexStart_, indexEnd_)) return;
  frames_.clear();
  paletteChanges_.clear();
  FramesFromMovie(movieStart_ + 4, movieEnd_);
}

// The index gives offsets from the movie list's type, or, in some writers'
// files, from the file's start: the first entry tells which. False when it
// fits neither.
bool TAviReader::FramesFromIndex(int64_t Start, int64_t End) {
  const int64_t entries = (End - Start) / kIndexEntrySize;
  if (entries <= 0) return false;
  std::vector<uint8_t> index(static_cast<size_t>(entries * kIndexEntrySize));
  if (!ReadAt(stream_, Start, index.data(), static_cast<int64_t>(index.size()))) return false;
  int64_t base = -1;
  for (const int64_t candidate : {movieStart_, int64_t{0}}) {
    TChunkHeader chunk;
    if (ReadChunkHeader(stream_, candidate + LoadLE32(index.data() + 8), size_, chunk) && chunk.Id == LoadLE32(index.data())) {
      base = candidate;
      break;
    }
  }
  if (base < 0) return false;
  for (int64_t i = 0; i < entries; ++i) {
    const uint8_t* e = index.data() + i * kIndexEntrySize;
    const int64_t data = base + LoadLE32(e + 8) + 8;
    const uint32_t size = LoadLE32(e + 12);
    // A file cut short keeps the frames that are wholly there.
    if (data + size > size_) break;
    AddChunk(LoadLE32(e), data, size);
  }
  return true;
}

void TAviReader::FramesFromMovie(int64_t Start, int64_t End) {
  TChunkHeader chunk;
  for (int64_t at = Start; ReadChunkHeader(stream_, at, End, chunk); at = chunk.Next()) {
    if (chunk.Cut) break;
    if (chunk.Id == kList) {
      // Records ("rec ") group the chunks of one moment.
      FramesFromMovie(chunk.Data + 4, chunk.DataEnd);
      continue;
    }
    AddChunk(chunk.Id, chunk.Data, chunk.Size);
  }
}

void TAviReader::AddChunk(uint32_t Id, int64_t Offset, uint32_t Size) {
  if (StreamOfChunk(Id) != videoStream_) return;
  const uint16_t kind = ChunkKind(Id);
  if (kind == kKindPc)
    paletteChanges_.push_back({Offset, Size, 0});
  else if (kind == kKindDb || kind == kKindDc)
    frames_.push_back({Offset, Size, static_cast<uint32_t>(paletteChanges_.size())});
}

std::vector<uint8_t> TAviReader::ReadChunk(const TChunk& Chunk) {
  std::vector<uint8_t> data(Chunk.Size);
  if (!ReadAt(stream_, Chunk.Offset, data.data(), Chunk.Size)) CannotOpenStream();
  return data;
}

int32_t AviFileFrameCount(const std::string& Name) {
  TFileStream stream(Name, fmOpenRead);
  return TAviReader(stream).FrameCount();
}
