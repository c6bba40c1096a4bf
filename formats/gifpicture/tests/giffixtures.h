#pragma once
// Small GIF files written byte by byte, and loading and saving pictures in
// memory, for the GIF picture library's tests.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "formats/gifpicture/gifpicture.h"
#include "platform/core/streams.h"

namespace giftest {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<uint8_t>(v));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Byte by byte: GCC 12 mistakes a range insert from a string for an overflow.
inline void AppendText(Bytes& b, const std::string& s) {
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
}

// "GIF89a", a screen of w x h and a global table of the given colours
// (padded to a power of two), background index 0.
inline Bytes Header(int w, int h, std::initializer_list<uint32_t> colors) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  int bits = 1;
  while ((1u << bits) < colors.size()) ++bits;
  Append(b, {w & 0xFF, w >> 8, h & 0xFF, h >> 8, colors.size() ? 0x80 | ((bits - 1) << 4) | (bits - 1) : 0, 0, 0});
  if (colors.size()) {
    for (uint32_t c : colors) Append(b, {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)});
    for (size_t i = colors.size(); i < (1u << bits); ++i) Append(b, {0, 0, 0});
  }
  return b;
}

inline Bytes Gce(int disposal, int delay, int transparent) {
  return {0x21, 0xF9, 4, static_cast<uint8_t>((disposal << 2) | (transparent >= 0 ? 1 : 0)),
          static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>(delay >> 8),
          static_cast<uint8_t>(transparent >= 0 ? transparent : 0), 0};
}

// An image descriptor and its data, coded with 9-bit codes: a clear code
// before every pixel, so no table is ever built (m = 8).
inline Bytes Image(int left, int top, int w, int h, const Bytes& pixels, int flags = 0) {
  Bytes b = {',', static_cast<uint8_t>(left), static_cast<uint8_t>(left >> 8), static_cast<uint8_t>(top),
             static_cast<uint8_t>(top >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
             static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(flags)};
  Bytes codes;
  uint32_t acc = 0;
  int nbits = 0;
  auto put = [&](int code) {
    acc |= static_cast<uint32_t>(code) << nbits;
    nbits += 9;
    while (nbits >= 8) {
      codes.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
  };
  for (uint8_t p : pixels) {
    put(256);
    put(p);
  }
  put(257);
  if (nbits > 0) codes.push_back(static_cast<uint8_t>(acc));
  b.push_back(8);
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - at);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), codes.begin() + static_cast<long>(at), codes.begin() + static_cast<long>(at + n));
  }
  b.push_back(0);
  return b;
}

inline TMemoryStream StreamOf(const Bytes& b) {
  TMemoryStream s;
  s.Write(b.data(), static_cast<int64_t>(b.size()));
  s.SetPosition(0);
  return s;
}

inline Bytes BytesOf(TMemoryStream& s) { return Bytes(s.Memory(), s.Memory() + s.Size()); }

inline std::unique_ptr<TGIFPicture> Load(const Bytes& b) {
  auto gif = std::make_unique<TGIFPicture>();
  TMemoryStream s = StreamOf(b);
  gif->LoadFromStream(s);
  return gif;
}

inline Bytes Save(const TGIFPicture& gif) {
  TMemoryStream s;
  gif.SaveToStream(s);
  return BytesOf(s);
}

// Collects the warnings a picture gives.
struct Warnings {
  std::vector<std::string> list;
  void Attach(TGIFPicture& gif) {
    gif.OnWarning = [this](TObject*, int, const std::string& m) { list.push_back(m); };
  }
  bool Has(const std::string& m) const {
    for (const auto& w : list)
      if (w == m) return true;
    return false;
  }
};

// Loads into Gif with its warnings collected in W.
inline void LoadWatched(TGIFPicture& Gif, const Bytes& B, Warnings& W) {
  W.Attach(Gif);
  TMemoryStream s = StreamOf(B);
  Gif.LoadFromStream(s);
}

}  // namespace giftest
