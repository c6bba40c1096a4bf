#pragma once
// A data object over blocks of bytes held in memory, one per clipboard
// format, offered on global memory in the order they were given; and the
// format list and enumerator it is made of. Objects count their references
// and free themselves at 0; an enumerator keeps its data object alive.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/comobject.h"
#include "platform/core/dataobject.h"

// Owned FORMATETC records, as a data object offers them.
class TFormatEtcList {
public:
  // Each format with no target device, DVASPECT_CONTENT, lindex -1 and TYMED_HGLOBAL.
  explicit TFormatEtcList(const std::vector<CLIPFORMAT>& Formats);

  size_t Count() const { return records_.size(); }
  const FORMATETC& operator[](size_t Index) const { return records_[Index]; }
  // DV_E_FORMATETC for another aspect or an unknown format, DV_E_TYMED for
  // a known format with no medium in common, else S_OK.
  HRESULT QueryGetData(const FORMATETC* Format) const;

private:
  std::vector<FORMATETC> records_;
};

// Enumerates a list that Owner holds; Owner lives at least as long.
class TFormatEtcEnumerator final : public TComObject<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
  TFormatEtcEnumerator(IUnknown* Owner, const TFormatEtcList& List, size_t Position = 0);

  HRESULT Next(uint32_t celt, FORMATETC* rgelt, uint32_t* pceltFetched) override;
  HRESULT Skip(uint32_t celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumFORMATETC** ppenum) override;

private:
  ~TFormatEtcEnumerator() override;

  IUnknown* owner_;
  const TFormatEtcList& list_;
  size_t position_;
};

class TMemoryDataObject final : public TComObject<IDataObject, IID_IDataObject> {
public:
  using TBlock = std::pair<CLIPFORMAT, std::vector<uint8_t>>;
  // One reference for the caller.
  static TMemoryDataObject* New(std::vector<TBlock> Blocks) { return new TMemoryDataObject(std::move(Blocks)); }

  HRESULT GetData(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
  HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(const FORMATETC* pformatetc) override { return formats_.QueryGetData(pformatetc); }
  HRESULT GetCanonicalFormatEtc(const FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, bool) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(uint32_t dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
  HRESULT DAdvise(const FORMATETC*, uint32_t, IAdviseSink*, uint32_t*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(uint32_t) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  explicit TMemoryDataObject(std::vector<TBlock> Blocks);
  ~TMemoryDataObject() override;
  static std::vector<CLIPFORMAT> FormatsOf(const std::vector<TBlock>& Blocks);

  std::vector<HGLOBAL> blocks_;
  TFormatEtcList formats_;
};
