// Item lists from outside (drags, the clipboard, form records): a list that
// passes the check is walked within its bytes, an array block hands out only
// lists that pass it, and a locator record reads back as it writes.

#include <cstdint>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/shell/idlist.h"
#include "platform/shell/idlistarray.h"
#include "platform/shell/itemrecord.h"
#include "shellctl/scidlistarray.h"
#include "shellctl/scshelllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (IsValidIdList(data, size)) {
    for (PCIDL p = reinterpret_cast<PCIDL>(data); !ILIsEmpty(p); p = ILNext(p))
      if (!ReadItem(p)) __builtin_trap();
    TScIdListArray array(data, size);
    for (int i = 0; i <= array.GetCount(); ++i) {
      array.GetAncestor(i);
      if (i < array.GetCount() && ILItemCount(array.GetItem(i)) != 1) __builtin_trap();
    }
  }
  if (auto block = ParseShellIdListArray(data, size)) {
    if (!IsValidIdList(block->parent.data(), block->parent.size())) __builtin_trap();
    for (const auto& item : block->items)
      if (!IsValidIdList(item.data(), item.size())) __builtin_trap();
  }
  fuzz::InputStream in(data, size);
  TScShellLocator locator;
  if (!fuzz::Reads<EReadError>([&] { locator.ReadPidl(in); })) return 0;
  // A special folder would be looked up on disk; only lists are written back.
  if (locator.Kind() != TScShellLocator::lkPidl) return 0;
  TMemoryStream out;
  locator.WritePidl(out);
  out.SetPosition(0);
  TScShellLocator again;
  again.ReadPidl(out);
  // The Desktop as a list is written as size 0, which reads as the Desktop special folder.
  bool same = locator.GetPidl() ? again.Kind() == TScShellLocator::lkPidl && ILIsSameBytes(again.GetPidl(), locator.GetPidl())
                                : again.Kind() == TScShellLocator::lkSpecialFolder && again.Csidl() == 0;
  if (!same) __builtin_trap();
  return 0;
}
