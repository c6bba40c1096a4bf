#pragma once
// The data-transfer interfaces of the platform's component object model: a
// data object offers blocks by format, and an enumerator lists the formats.
// Drags and the clipboard hand them between programs.

#include <cstdint>

#include "platform/core/com.h"

inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
inline constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003);

enum : uint32_t { DATADIR_GET = 1, DATADIR_SET = 2 };

inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IEnumFORMATETC : IUnknown {
  // S_OK when celt records were copied, S_FALSE when fewer were left.
  virtual HRESULT Next(uint32_t celt, FORMATETC* rgelt, uint32_t* pceltFetched) = 0;
  virtual HRESULT Skip(uint32_t celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;
};

// Advise sinks are not supported here; the slots keep the interface's shape.
struct IAdviseSink;
struct IEnumSTATDATA;

struct IDataObject : IUnknown {
  // A new medium the caller releases with ReleaseStgMedium.
  virtual HRESULT GetData(const FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT GetDataHere(const FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(const FORMATETC* pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
  virtual HRESULT SetData(const FORMATETC* pformatetc, STGMEDIUM* pmedium, bool fRelease) = 0;
  virtual HRESULT EnumFormatEtc(uint32_t dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(const FORMATETC* pformatetc, uint32_t advf, IAdviseSink* pAdvSink, uint32_t* pdwConnection) = 0;
  virtual HRESULT DUnadvise(uint32_t dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
};

// Frees what a medium holds: its release object when it has one, else its global block.
void ReleaseStgMedium(STGMEDIUM* pmedium);
// A new block with the same bytes; null for a null block or without memory.
HGLOBAL CopyGlobalBlock(HGLOBAL hMem);
