/*
 * Releases what a transfer medium holds and copies global blocks byte for byte.
 */
#include "platform/core/dataobject.h"

#include <cstring>

void ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (!pmedium) return;
  // The release object then answers for the block, so freeing hGlobal here as well could free it
  // twice.
  if (pmedium->pUnkForRelease) {
    pmedium->pUnkForRelease->Release();
  } else if (pmedium->tymed == TYMED_HGLOBAL && pmedium->hGlobal) {
    GlobalFree(pmedium->hGlobal);
  }
  *pmedium = STGMEDIUM{};
}

HGLOBAL CopyGlobalBlock(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  const size_t size = GlobalSize(hMem);
  HGLOBAL copy = GlobalAlloc(GHND, size);
  if (!copy) return nullptr;
  std::memcpy(GlobalLock(copy), GlobalLock(hMem), size);
  GlobalUnlock(hMem);
  GlobalUnlock(copy);
  return copy;
}
