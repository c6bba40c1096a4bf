/*
 * Builds and reads the CF_HDROP block of file names and carries byte blocks between vectors,
 * global memory and data objects. DataObjectFiles chains the reading side: DataObjectBlock copies
 * the bytes out, then ParseDropFilesBlock checks and splits them. Both directions share the
 * 20-byte header size.
 */
#include "platform/gui/system/transferformats.h"

#include <cstring>

#include "platform/core/byteorder.h"
#include "platform/gui/clipboard/clipboard.h"

namespace {

constexpr uint32_t kNamesOffset = 20;

}  // namespace

// The static registers the format on the first call; later calls return the same number.
CLIPFORMAT ShellIdListClipboardFormat() {
  static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Shell IDList Array"));
  return format;
}

std::vector<uint8_t> BuildDropFilesBlock(const std::vector<std::string>& Paths) {
  // Header fields other than the offset stay 0, which also marks the names as bytes. The paths
  // "/a" and "/bc" give 20 + 3 + 4 + 1 = 28 bytes. An empty list gives 21 bytes, which
  // ParseDropFilesBlock rejects.
  std::vector<uint8_t> block(kNamesOffset, 0);
  StoreLE32(block.data(), kNamesOffset);
  for (const std::string& path : Paths) {
    block.insert(block.end(), path.begin(), path.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

std::optional<std::vector<std::string>> ParseDropFilesBlock(const void* Data, size_t Size) {
  const auto* bytes = static_cast<const uint8_t*>(Data);
  if (!bytes || Size < kNamesOffset) return std::nullopt;
  const uint32_t offset = LoadLE32(bytes);
  // The names may start later than byte 20 but not inside the header or at the block's end. The
  // field at byte 16 is the wide-character flag.
  if (offset < kNamesOffset || offset >= Size || LoadLE32(bytes + 16) != 0) return std::nullopt;
  std::vector<std::string> names;
  size_t at = offset;
  while (at < Size && bytes[at] != 0) {
    // The search is bounded by the bytes left, so a name without its NUL is rejected and not read
    // past the block.
    const void* end = std::memchr(bytes + at, 0, Size - at);
    if (!end) return std::nullopt;
    const size_t length = static_cast<const uint8_t*>(end) - (bytes + at);
    names.emplace_back(reinterpret_cast<const char*>(bytes + at), length);
    at += length + 1;
  }
  // Reaching Size means the closing NUL after the last name is missing. Bytes behind that NUL are
  // ignored.
  if (at >= Size || names.empty()) return std::nullopt;
  return names;
}

HGLOBAL GlobalBlockOf(const std::vector<uint8_t>& Bytes) {
  HGLOBAL block = GlobalAlloc(GHND, Bytes.size());
  if (!block) return nullptr;
  if (!Bytes.empty()) std::memcpy(GlobalLock(block), Bytes.data(), Bytes.size());
  GlobalUnlock(block);
  return block;
}

std::optional<std::vector<uint8_t>> DataObjectBlock(IDataObject* Data, CLIPFORMAT Format) {
  if (!Data) return std::nullopt;
  FORMATETC format;
  format.cfFormat = Format;
  format.tymed = TYMED_HGLOBAL;
  STGMEDIUM medium;
  if (FAILED(Data->QueryGetData(&format)) || FAILED(Data->GetData(&format, &medium))) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes;
  // A medium of another kind leaves the result empty, yet it still has to be released below.
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
    bytes.emplace(p, p + GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return bytes;
}

std::optional<std::vector<std::string>> DataObjectFiles(IDataObject* Data) {
  auto block = DataObjectBlock(Data, CF_HDROP);
  return block ? ParseDropFilesBlock(block->data(), block->size()) : std::nullopt;
}
