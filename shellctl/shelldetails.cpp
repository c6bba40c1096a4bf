/*
 * Finds column details for a folder. GetShellDetails prefers IShellFolder2, wrapped in the
 * adapter, but first tests it by asking for the header of column 0; if that fails it asks the
 * folder for its own IShellDetails. The adapter checks a column's default state before it forwards
 * the question.
 */
#include "shellctl/shelldetails.h"

#include "shellctl/shellnaming.h"

TShellFolder2ToShellDetailsAdapter::TShellFolder2ToShellDetailsAdapter(IShellFolder2* folder) : folder_(folder) {
  folder_->AddRef();
}

TShellFolder2ToShellDetailsAdapter::~TShellFolder2ToShellDetailsAdapter() { folder_->Release(); }

HRESULT TShellFolder2ToShellDetailsAdapter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IShellDetails) {
    *ppv = static_cast<IShellDetails*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TShellFolder2ToShellDetailsAdapter::Release() {
  ULONG left = --refs_;
  // The count starts at 1 for the creator, so the last Release also gives back the folder.
  if (left == 0) delete this;
  return left;
}

HRESULT TShellFolder2ToShellDetailsAdapter::GetDetailsOf(PCIDL pidl, uint32_t iColumn, SHELLDETAILS* pDetails) {
  uint32_t state = 0;
  HRESULT hr = folder_->GetDefaultColumnState(iColumn, &state);
  // A folder that cannot tell the column's state is not filtered: the question goes through to it.
  if (SUCCEEDED(hr) && !(state & SHCOLSTATE_ONBYDEFAULT)) return E_INVALIDARG;
  return folder_->GetDetailsOf(pidl, iColumn, pDetails);
}

HRESULT TShellFolder2ToShellDetailsAdapter::ColumnClick(uint32_t) { return E_NOTIMPL; }

IShellDetails* GetShellDetails(IShellFolder* folder) {
  if (!folder) return nullptr;
  IShellFolder2* folder2 = nullptr;
  if (SUCCEEDED(folder->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(&folder2)))) {
    SHELLDETAILS header;
    HRESULT hr = folder2->GetDetailsOf(nullptr, 0, &header);
    // The header was fetched as a test, so its text is freed at once.
    if (SUCCEEDED(hr)) StrRetFree(header.str);
    IShellDetails* adapter = SUCCEEDED(hr) ? new TShellFolder2ToShellDetailsAdapter(folder2) : nullptr;
    // The adapter took its own reference in its constructor; the one from QueryInterface ends here
    // on both outcomes.
    folder2->Release();
    if (adapter) return adapter;
  }
  IShellDetails* details = nullptr;
  if (FAILED(folder->CreateViewObject(0, IID_IShellDetails, reinterpret_cast<void**>(&details)))) return nullptr;
  return details;
}
