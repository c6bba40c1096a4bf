#pragma once
// What the shell controls hand to drags and Send To entries: a data object
// of items of one folder, offering "Shell IDList Array" (the folder's
// absolute list, then the items' relative lists) and CF_HDROP (the items'
// parsing names, whole), in that order.

#include <vector>

#include "platform/core/dataobject.h"
#include "platform/shell/shellfolder.h"

// One reference for the caller. Parent names the items; ParentAbsolute may be
// empty or null (the desktop).
IDataObject* NewShellItemsDataObject(PCIDL ParentAbsolute, IShellFolder* Parent, const std::vector<PCIDL>& Items);
