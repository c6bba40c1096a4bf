/*
 * Exercises COM-style result codes and the two families of memory calls. OleCheck hands success
 * codes back and turns failures into an EOleSysError carrying the code and a text. The memory
 * tests follow a block from allocation through sizing and use to release, and also try null
 * handles and sizes that cannot be met.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/com.h"
#include "platform/core/exceptions.h"

TEST(Com, ResultCodesAndOleCheck) {
  EXPECT_TRUE(SUCCEEDED(S_OK));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_EQ(static_cast<uint32_t>(E_NOINTERFACE), 0x80004002u);
  EXPECT_EQ(OleCheck(S_FALSE), S_FALSE);
  // In the 0x8007xxxx codes the low word is a system error number: 3 is a missing path and 5 is
  // denied access. A number without a known text, such as 0x1234, falls back to the code in
  // hexadecimal.
  const struct {
    HRESULT hr;
    const char* text;
  } cases[] = {
      {E_NOINTERFACE, "No such interface supported"},
      {E_INVALIDARG, "The parameter is incorrect"},
      {static_cast<HRESULT>(0x80001234), "OLE error 80001234"},
      {static_cast<HRESULT>(0x80070003), "The system cannot find the path specified"},
      {static_cast<HRESULT>(0x80070005), "Access is denied"},
      {static_cast<HRESULT>(0x80071234), "OLE error 80071234"},
  };
  for (const auto& c : cases) {
    try {
      OleCheck(c.hr);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EOleSysError& e) {
      EXPECT_EQ(e.ErrorCode(), c.hr);
      EXPECT_EQ(e.Message(), c.text);
    }
  }
}

TEST(Com, TaskMemoryKnowsItsSizeAndGrowsKeepingBytes) {
  IMalloc* allocator = nullptr;
  ASSERT_EQ(CoGetMalloc(1, &allocator), S_OK);
  void* same = nullptr;
  EXPECT_EQ(allocator->QueryInterface(IID_IUnknown, &same), S_OK);
  EXPECT_EQ(same, static_cast<void*>(allocator));
  EXPECT_EQ(allocator->QueryInterface(GUID{1, 2, 3, {4}}, &same), E_NOINTERFACE);
  EXPECT_EQ(same, nullptr);

  auto* p = static_cast<char*>(CoTaskMemAlloc(5));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcde", 5);
  EXPECT_EQ(allocator->GetSize(p), 5u);
  // Growing may move the block, so the old pointer is replaced at once.
  p = static_cast<char*>(allocator->Realloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(allocator->GetSize(p), 4096u);
  EXPECT_EQ(std::memcmp(p, "abcde", 5), 0);
  allocator->Free(p);
  CoTaskMemFree(nullptr);
  EXPECT_EQ(CoTaskMemAlloc(SIZE_MAX), nullptr);
}

TEST(Com, GlobalBlocksAreZeroedLockedAndSized) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(h));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0);
  bytes[99] = 7;
  EXPECT_EQ(GlobalLock(h), bytes);
  // Two locks are held: the first unlock leaves one and returns true, the second reaches zero and
  // returns false.
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h)) << "unbalanced unlock";
  EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(h))[99], 7);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);

  EXPECT_EQ(GlobalAlloc(GHND, SIZE_MAX), nullptr);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}
