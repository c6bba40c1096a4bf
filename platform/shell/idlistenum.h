#pragma once
// An enumerator over items gathered beforehand; each Next hands out new
// one-item lists from the shell's allocator.

#include <atomic>
#include <vector>

#include "platform/shell/itemrecord.h"
#include "platform/shell/shellfolder.h"

class TIdListEnumerator final : public IEnumIDList {
public:
  explicit TIdListEnumerator(std::vector<ItemBytes> items) : items_(std::move(items)) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT Next(uint32_t celt, PIDL* rgelt, uint32_t* pceltFetched) override;
  HRESULT Skip(uint32_t celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumIDList** ppenum) override;

private:
  std::vector<ItemBytes> items_;
  size_t position_ = 0;
  std::atomic<ULONG> refs_{1};
};
