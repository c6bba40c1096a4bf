/*
 * Leaves the ordering to the folder and only translates between the signed sort key and a column.
 */
#include "shellctl/shelllistsort.h"

#include <cstdint>
#include <cstdlib>

#include "shellctl/shelllistdata.h"

int CompareShellItems(IShellFolder* folder, int sortKey, TScShListData* a, TScShListData* b) {
  if (!folder || !a || !b || sortKey == 0) return 0;
  const HRESULT hr = folder->CompareIDs(std::abs(sortKey) - 1, a->RelPidl(), b->RelPidl());
  if (FAILED(hr)) return 0;
  // The order is in the low 16 bits and signed: 0xFFFF is -1, so a comes first.
  const int order = static_cast<int16_t>(static_cast<uint32_t>(hr) & 0xFFFF);
  return sortKey > 0 ? order : -order;
}

int SortKeyAfterColumnClick(int sortKey, int column) { return sortKey == column + 1 ? -sortKey : column + 1; }
