/*
 * Asks Parent for the parsing name of each item in turn, then builds both clipboard blocks at
 * once, so the id lists and the file names describe the same items in the same order.
 */
#include "shellctl/shelldataobject.h"

#include "platform/core/memorydataobject.h"
#include "platform/gui/system/transferformats.h"
#include "platform/shell/idlistarray.h"
#include "shellctl/shellnaming.h"

IDataObject* NewShellItemsDataObject(PCIDL ParentAbsolute, IShellFolder* Parent, const std::vector<PCIDL>& Items) {
  std::vector<std::string> names;
  for (PCIDL item : Items) {
    std::string name;
    GetPidlDisplayName(Parent, item, dnkForParsing, name);
    names.push_back(name);
  }
  return TMemoryDataObject::New({{ShellIdListClipboardFormat(), BuildShellIdListArray(ParentAbsolute, Items)},
                                 {CF_HDROP, BuildDropFilesBlock(names)}});
}
