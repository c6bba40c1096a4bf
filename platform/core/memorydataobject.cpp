/*
 * Serves copies of in-memory blocks through the COM data object interface. The constructor moves
 * the bytes to global memory and builds a format list in the same order, so one index serves both;
 * GetData checks a request against the list before it looks up the block. Enumerators read that
 * same list by reference, which is why they hold a reference on the data object.
 */
#include "platform/core/memorydataobject.h"

#include <cstring>

// ------------------------------------------------------------ format list

TFormatEtcList::TFormatEtcList(const std::vector<CLIPFORMAT>& Formats) {
  for (CLIPFORMAT format : Formats) {
    FORMATETC record;
    record.cfFormat = format;
    record.tymed = TYMED_HGLOBAL;
    records_.push_back(record);
  }
}

HRESULT TFormatEtcList::QueryGetData(const FORMATETC* Format) const {
  if (!Format || Format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  bool known = false;
  for (const FORMATETC& record : records_) {
    if (record.cfFormat != Format->cfFormat) continue;
    // tymed is a bit mask, so a caller may accept several media: TYMED_HGLOBAL (1) with
    // TYMED_ISTREAM (4) gives 5, and 1 & 5 is not zero. The search goes on after a mismatch, since
    // a later record may fit.
    if (record.tymed & Format->tymed) return S_OK;
    known = true;
  }
  return known ? DV_E_TYMED : DV_E_FORMATETC;
}

// ------------------------------------------------------------ enumerator

TFormatEtcEnumerator::TFormatEtcEnumerator(IUnknown* Owner, const TFormatEtcList& List, size_t Position)
    : owner_(Owner), list_(List), position_(Position) {
  // list_ lives inside the owner, so this reference must last until the destructor.
  owner_->AddRef();
}

TFormatEtcEnumerator::~TFormatEtcEnumerator() { owner_->Release(); }

HRESULT TFormatEtcEnumerator::Next(uint32_t celt, FORMATETC* rgelt, uint32_t* pceltFetched) {
  if (!rgelt && celt > 0) return E_POINTER;
  uint32_t fetched = 0;
  while (fetched < celt && position_ < list_.Count()) rgelt[fetched++] = list_[position_++];
  if (pceltFetched) *pceltFetched = fetched;
  // With 3 formats, position 2 and celt 2, one record is copied, the position becomes 3 and the
  // result is S_FALSE.
  return fetched == celt ? S_OK : S_FALSE;
}

HRESULT TFormatEtcEnumerator::Skip(uint32_t celt) {
  // Comparing with what remains, instead of adding first, avoids overflow for a huge celt and
  // keeps the position within the list.
  if (celt > list_.Count() - position_) {
    position_ = list_.Count();
    return S_FALSE;
  }
  position_ += celt;
  return S_OK;
}

HRESULT TFormatEtcEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT TFormatEtcEnumerator::Clone(IEnumFORMATETC** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = new TFormatEtcEnumerator(owner_, list_, position_);
  return S_OK;
}

// ------------------------------------------------------------ data object

std::vector<CLIPFORMAT> TMemoryDataObject::FormatsOf(const std::vector<TBlock>& Blocks) {
  std::vector<CLIPFORMAT> formats;
  for (const TBlock& block : Blocks) formats.push_back(block.first);
  return formats;
}

TMemoryDataObject::TMemoryDataObject(std::vector<TBlock> Blocks) : formats_(FormatsOf(Blocks)) {
  for (const TBlock& block : Blocks) {
    HGLOBAL memory = GlobalAlloc(GHND, block.second.size());
    if (memory && !block.second.empty()) std::memcpy(GlobalLock(memory), block.second.data(), block.second.size());
    GlobalUnlock(memory);
    blocks_.push_back(memory);
  }
}

TMemoryDataObject::~TMemoryDataObject() {
  for (HGLOBAL block : blocks_) GlobalFree(block);
}

HRESULT TMemoryDataObject::GetData(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
  if (!pmedium) return E_POINTER;
  *pmedium = STGMEDIUM{};
  // This also rejects a null request, so the loop below can read pformatetcIn freely.
  const HRESULT hr = QueryGetData(pformatetcIn);
  if (FAILED(hr)) return hr;
  for (size_t i = 0; i < formats_.Count(); ++i) {
    if (formats_[i].cfFormat != pformatetcIn->cfFormat) continue;
    // The receiver gets its own block to free, while the original stays for later requests. If a
    // format was given twice, the first block is used.
    HGLOBAL copy = CopyGlobalBlock(blocks_[i]);
    if (!copy) return E_OUTOFMEMORY;
    pmedium->tymed = TYMED_HGLOBAL;
    pmedium->hGlobal = copy;
    return S_OK;
  }
  return DV_E_FORMATETC;
}

HRESULT TMemoryDataObject::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* pformatetcOut) {
  if (pformatetcOut) pformatetcOut->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TMemoryDataObject::EnumFormatEtc(uint32_t dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
  if (!ppenumFormatEtc) return E_POINTER;
  *ppenumFormatEtc = nullptr;
  // Only the get direction has formats to list, as SetData is not implemented.
  if (dwDirection != DATADIR_GET) return E_NOTIMPL;
  *ppenumFormatEtc = new TFormatEtcEnumerator(this, formats_);
  return S_OK;
}
