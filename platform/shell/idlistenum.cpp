/*
 * Steps through a fixed set of items by a position that Next and Skip advance and Reset returns to
 * the start; the object deletes itself with its last reference.
 */
#include "platform/shell/idlistenum.h"

#include "platform/shell/idlist.h"

HRESULT TIdListEnumerator::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IEnumIDList) {
    *ppv = static_cast<IEnumIDList*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TIdListEnumerator::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  // The count is kept in a local because the object may be gone by now.
  return left;
}

HRESULT TIdListEnumerator::Next(uint32_t celt, PIDL* rgelt, uint32_t* pceltFetched) {
  // Only a request for at most one item may omit the count, as the result code then tells whether
  // it came.
  if (!rgelt || (celt > 1 && !pceltFetched)) return E_POINTER;
  uint32_t fetched = 0;
  while (fetched < celt && position_ < items_.size()) {
    PIDL p = ItemToPidl(items_[position_]);
    if (!p) {
      for (uint32_t i = 0; i < fetched; ++i) ILFree(rgelt[i]);
      return E_OUTOFMEMORY;
    }
    rgelt[fetched++] = p;
    ++position_;
  }
  if (pceltFetched) *pceltFetched = fetched;
  return fetched == celt ? S_OK : S_FALSE;
}

HRESULT TIdListEnumerator::Skip(uint32_t celt) {
  size_t left = items_.size() - position_;
  // With 2 items left, Skip(5) moves to the end and returns S_FALSE.
  position_ += celt < left ? celt : left;
  return celt <= left ? S_OK : S_FALSE;
}

HRESULT TIdListEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT TIdListEnumerator::Clone(IEnumIDList** ppenum) {
  if (!ppenum) return E_POINTER;
  auto* copy = new TIdListEnumerator(items_);
  copy->position_ = position_;
  *ppenum = copy;
  return S_OK;
}
