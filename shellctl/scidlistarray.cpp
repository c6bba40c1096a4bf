/*
 * Walks a borrowed item list and hands out clones of one item or of its leading items. Each clone
 * goes through KeepResult, which frees the one before it.
 */
#include "shellctl/scidlistarray.h"

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/shell/idlist.h"
#include "platform/shell/itemrecord.h"

TScIdListArray::TScIdListArray(const void* bytes, size_t size) : pidl_(static_cast<PCIDL>(bytes)) {
  if (!IsValidIdList(bytes, size))
    throw EOleSysError("TScIdListArray - the item identifier list is not valid", E_INVALIDARG);
}

TScIdListArray::~TScIdListArray() { ILFree(last_); }

void TScIdListArray::KeepResult(PIDL result) {
  ILFree(last_);
  last_ = result;
}

int TScIdListArray::GetCount() const { return pidl_ ? ILItemCount(pidl_) : 0; }

PCIDL TScIdListArray::GetItem(int index) {
  int count = GetCount();
  if (!pidl_ || index < 0 || (count > 0 && index >= count))
    throw Exception(Format("TScIdListArray - index %d out of range", index));
  if (count == 0) {
    KeepResult(index == 0 ? ILClone(nullptr) : nullptr);
    return last_;
  }
  // Steps over index items, then clones just the first of what is left.
  PCIDL item = pidl_;
  for (int i = 0; i < index; ++i) item = ILNext(item);
  KeepResult(ILCloneFirst(item));
  return last_;
}

PCIDL TScIdListArray::GetAncestor(int n) {
  int count = GetCount();
  // For a list of three items, n = 1 gives a clone of the first two. The clone is made before
  // KeepResult frees the previous result.
  KeepResult(!pidl_ || n < 0 || n > count ? nullptr : ILCloneFirstN(pidl_, count - n));
  return last_;
}
