// Item lists as bytes: walking and joining them, and refusing lists and
// list arrays from outside whose sizes lie.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/shell/idlist.h"
#include "platform/shell/idlistarray.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/shellmalloc.h"

namespace {

// Joins the items byte for byte and adds the two zero bytes that end a list; with no items it
// gives just that terminator.
std::vector<uint8_t> List(const std::vector<ItemBytes>& items) {
  std::vector<uint8_t> out;
  for (const ItemBytes& i : items) out.insert(out.end(), i.begin(), i.end());
  out.insert(out.end(), {0, 0});
  return out;
}

ItemBytes File(const char* name) { return MakeItem(ItemKind::File, 0, 0100644, 7, 1, name); }

// A view, not a copy: the vector must outlive the list, and the result must not go to ILFree,
// since the shell's allocator does not own it.
PCIDL AsList(const std::vector<uint8_t>& bytes) { return reinterpret_cast<PCIDL>(bytes.data()); }

TEST(IdList, WalkMeasureCopyAndJoin) {
  int64_t before = ShellMallocLiveBlocks();
  auto bytes = List({MakeVirtualItem(ItemKind::Home), File("a"), File("bc")});
  PCIDL list = AsList(bytes);
  EXPECT_EQ(ILGetSize(list), bytes.size());
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  EXPECT_EQ(ILItemCount(list), 3);
  EXPECT_EQ(ReadItem(ILFindLastID(list))->name, "bc");
  // With the list Home, a, bc, first holds Home and rest holds a, bc, so joining them must give
  // the original bytes again.
  PIDL first = ILCloneFirstN(list, 1), rest = ILClone(ILNext(list)), whole = ILCombine(first, rest);
  EXPECT_TRUE(ILIsSameBytes(whole, list));
  PIDL empty = ILClone(nullptr);
  EXPECT_EQ(ILGetSize(empty), 2u);
  // Four live blocks: first, rest, whole, and the two-byte list that cloning null still allocates.
  // The vector behind list is not counted.
  EXPECT_EQ(ShellMallocLiveBlocks(), before + 4);
  for (PIDL p : {first, rest, whole, empty}) ILFree(p);
  EXPECT_EQ(ShellMallocLiveBlocks(), before);
}

TEST(IdList, ListsWithLyingSizesAreRefused) {
  auto good = List({MakeVirtualItem(ItemKind::Computer), MakeVolumeItem("/"), File("x")});
  EXPECT_TRUE(IsValidIdList(good.data(), good.size()));

  auto withSize = [](std::vector<uint8_t> b, size_t at, uint16_t cb) {
    std::memcpy(b.data() + at, &cb, 2);
    return b;
  };
  auto withByte = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  // This is also where the Volume item starts. Names begin 24 bytes into an item, so second + 24
  // is the leading slash of the volume's path.
  size_t second = good[0];  // the Computer item's size
  // Each damaged list starts from a valid one. The byte at good.size() - 3 is the NUL after "x",
  // just before the two-byte terminator.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"size past the end", withSize(good, 0, static_cast<uint16_t>(good.size() + 10))},
      {"size smaller than an item", withSize(good, 0, 3)},
      {"no terminator", std::vector<uint8_t>(good.begin(), good.end() - 2)},
      {"half a terminator", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"unknown kind", withByte(good, 2, 0x7F)},
      {"name without its NUL", withByte(good, good.size() - 3, 'y')},
      {"name with a slash", withByte(List({File("ab")}), 24, '/')},
      {"a volume that is no absolute path", withByte(good, second + 24, 'x')},
      {"empty buffer", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(IsValidIdList(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(IdListArray, RoundTripsAndRefusesLyingBlocks) {
  auto parent = List({MakeVirtualItem(ItemKind::Home)});
  auto a = List({File("a.jpg")}), b = List({File("b.jpg")});
  std::vector<uint8_t> block = BuildShellIdListArray(AsList(parent), {AsList(a), AsList(b)});
  auto parsed = ParseShellIdListArray(block.data(), block.size());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->parent, parent);
  ASSERT_EQ(parsed->items.size(), 2u);
  EXPECT_EQ(parsed->items[1], b);

  // The block starts with a four-byte count and goes on with four-byte offsets, so 0 is the count
  // and 4 and 8 are the first two offsets.
  auto withU32 = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> copy = block;
    std::memcpy(copy.data() + at, &v, 4);
    return copy;
  };
  // The count 0xFFFFFFFF plus one is 0 in 32 bits, so a table size worked out that way would look
  // small enough to fit. An offset equal to the block's size points just past its last byte.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"count beyond the block", withU32(0, 1000000)},
      {"count that wraps", withU32(0, 0xFFFFFFFF)},
      {"offset beyond the block", withU32(8, static_cast<uint32_t>(block.size()))},
      {"offset into the table", withU32(4, 0)},
      {"list running past the end", std::vector<uint8_t>(block.begin(), block.end() - 3)},
      {"too short for a count", std::vector<uint8_t>(block.begin(), block.begin() + 3)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseShellIdListArray(c.bytes.data(), c.bytes.size())) << c.what;
}

}  // namespace
