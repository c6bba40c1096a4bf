/*
 * Reads and writes the block that carries a parent list and its items as a count, an offset table
 * and the lists themselves. Parsing copies each list out once it is validated, so the result does
 * not depend on the block.
 */
#include "platform/shell/idlistarray.h"

#include <cstring>

#include "platform/shell/idlist.h"
#include "platform/shell/itemrecord.h"

namespace {

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::optional<std::vector<uint8_t>> ListAt(const uint8_t* block, size_t size, uint32_t offset) {
  // The offset is tested first so that size - offset cannot wrap.
  if (offset >= size || !IsValidIdList(block + offset, size - offset)) return std::nullopt;
  PCIDL list = reinterpret_cast<PCIDL>(block + offset);
  return std::vector<uint8_t>(block + offset, block + offset + ILGetSize(list));
}

}  // namespace

std::optional<ShellIdListArray> ParseShellIdListArray(const void* data, size_t size) {
  const auto* block = static_cast<const uint8_t*>(data);
  if (!block || size < 8) return std::nullopt;
  uint32_t count = ReadU32(block);
  // The table takes 8 + 4 * count bytes: a 20-byte block allows 20 / 4 - 2 = 3 items. The size
  // test above keeps the subtraction from wrapping.
  if (count > size / 4 - 2) return std::nullopt;
  ShellIdListArray out;
  for (uint32_t i = 0; i <= count; ++i) {
    auto list = ListAt(block, size, ReadU32(block + 4 + 4 * static_cast<size_t>(i)));
    if (!list) return std::nullopt;
    if (i == 0) out.parent = std::move(*list);
    else out.items.push_back(std::move(*list));
  }
  return out;
}

std::vector<uint8_t> BuildShellIdListArray(PCIDL parent, const std::vector<PCIDL>& items) {
  std::vector<PCIDL> lists{parent};
  lists.insert(lists.end(), items.begin(), items.end());
  std::vector<uint8_t> block(4 + 4 * lists.size());
  uint32_t count = static_cast<uint32_t>(items.size());
  std::memcpy(block.data(), &count, 4);
  for (size_t i = 0; i < lists.size(); ++i) {
    // Each list starts at the block's current end: with one item and a null parent, the parent is
    // at 12 and the item at 14.
    uint32_t offset = static_cast<uint32_t>(block.size());
    std::memcpy(block.data() + 4 + 4 * i, &offset, 4);
    static const uint8_t kEmpty[2] = {0, 0};
    const auto* bytes = lists[i] ? reinterpret_cast<const uint8_t*>(lists[i]) : kEmpty;
    size_t n = lists[i] ? ILGetSize(lists[i]) : 2;
    block.insert(block.end(), bytes, bytes + n);
  }
  return block;
}
