#pragma once
// Column details of a folder for the shell list: a folder's own
// IShellDetails, or an adapter over IShellFolder2 that offers only the
// columns shown by default.

#include <atomic>

#include "platform/shell/shellfolder.h"

class TShellFolder2ToShellDetailsAdapter final : public IShellDetails {
public:
  // Holds a reference to folder.
  explicit TShellFolder2ToShellDetailsAdapter(IShellFolder2* folder);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  // A column not shown by default answers E_INVALIDARG, which ends the
  // list's walk over the columns there.
  HRESULT GetDetailsOf(PCIDL pidl, uint32_t iColumn, SHELLDETAILS* pDetails) override;
  HRESULT ColumnClick(uint32_t iColumn) override;

private:
  ~TShellFolder2ToShellDetailsAdapter() override;

  std::atomic<ULONG> refs_{1};
  IShellFolder2* folder_;
};

// The details of a folder, one reference for the caller; nil when it has none.
IShellDetails* GetShellDetails(IShellFolder* folder);
