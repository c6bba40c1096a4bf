/*
 * Parts sit behind unique_ptr, so their addresses survive growth of the list.
 */
#include "mail/mailmessage.h"

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

// TMailPart is complete here, as deleting it requires.
TMailPartList::TMailPartList() = default;
TMailPartList::~TMailPartList() = default;

TMailPart* TMailPartList::Add(TMailPart* ParentPart) {
  parts_.push_back(std::make_unique<TMailPart>(ParentPart));
  return parts_.back().get();
}

TMailPart* TMailPartList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SysConst::SListIndexError, Index));
  return parts_[static_cast<size_t>(Index)].get();
}

void TMailPartList::Delete(int Index) {
  // Called only for its range check, since erase has none.
  Items(Index);
  parts_.erase(parts_.begin() + Index);
}
