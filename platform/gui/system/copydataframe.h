#pragma once
// The bytes of one WM_COPYDATA between processes: a 16-byte header (magic
// "LCD1", dwData as 8 bytes and cbData as 4 bytes, little-endian) and cbData
// bytes of data; the answer is the result as 8 bytes, little-endian.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/programfolders.h"

namespace copydataframe {

inline constexpr char kMagic[4] = {'L', 'C', 'D', '1'};
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kReplySize = 8;
// Far above any command line; a larger record is refused.
inline constexpr uint32_t kMaxData = 1u << 20;

inline void PutLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint64_t GetLE(const char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

// The frame of one record.
inline std::string MakeFrame(uint64_t dwData, std::string_view data) {
  std::string frame(kMagic, sizeof kMagic);
  PutLE(frame, dwData, 8);
  PutLE(frame, data.size(), 4);
  frame.append(data);
  return frame;
}

// What the bytes a receiver has so far make. A wrong magic, a size above
// kMaxData or bytes past the record's end make no record: the sender is dropped.
enum class TFrameState { Incomplete, Complete, Invalid };

inline TFrameState CheckFrame(std::string_view received) {
  if (received.size() < kHeaderSize) return TFrameState::Incomplete;
  if (std::memcmp(received.data(), kMagic, sizeof kMagic) != 0) return TFrameState::Invalid;
  const uint64_t size = GetLE(received.data() + 12, 4);
  if (size > kMaxData || received.size() > kHeaderSize + size) return TFrameState::Invalid;
  return received.size() == kHeaderSize + size ? TFrameState::Complete : TFrameState::Incomplete;
}

// dwData and the data of a Complete frame.
inline uint64_t FrameDwData(std::string_view frame) { return GetLE(frame.data() + 4, 8); }
inline std::string_view FrameData(std::string_view frame) { return frame.substr(kHeaderSize); }

// The socket of a window of this class and title.
inline std::string SocketPath(const std::string& className, const std::string& windowName) {
  return RuntimeFolder() + RuntimeFileName(className) + "." + RuntimeFileName(windowName) + ".sock";
}

}  // namespace copydataframe
