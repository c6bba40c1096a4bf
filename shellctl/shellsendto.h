#pragma once
// The Send To submenu of a shell context menu, which the controls fill and
// draw themselves: the shell puts a grayed placeholder in it; when it opens,
// the files of the Send To folder (neither folders nor hidden) take its
// place as owner-drawn entries with their small icons, ids 1, 2... and item
// data 0, 1... A chosen entry is given the items as a drop (copy).

#include <string>
#include <vector>

#include "platform/core/dataobject.h"
#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/controls/popupmenu.h"
#include "platform/shell/contextmenu.h"
#include "shellctl/shellmenus.h"

class TImageList;
class TObject;

struct TSendToEntry {
  std::string Name;  // the file's name in the Send To folder
  int IconIndex = -1;  // its small system icon
};

// The entries of the Send To folder as last read, sorted by name.
const std::vector<TSendToEntry>& SendToList();

// The five menu messages of a control's shell menu, after their default
// handling; nothing happens without a current menu. A menu with
// IContextMenu2 gets all five through HandleMenuMsg, and nothing else runs. Exceptions inside the
// init, measure and draw routines are swallowed: a menu that cannot draw an
// entry still shows. WM_MENUSELECT goes to MenuSelectHint. True when the
// message was answered (Result set).
bool ShellMenuMessage(IContextMenu* Current, TObject* Sender, TImageList* SmallImages,
                      const TScShPopupHintEvent& OnPopupHint, TMessage& Message);

void SendToMenuInit(IContextMenu* Current, HMENU Popup);
void SendToMenuMeasure(IContextMenu* Current, MEASUREITEMSTRUCT& Measure);
void SendToMenuDraw(IContextMenu* Current, DRAWITEMSTRUCT& Draw, TImageList* SmallImages);
// WM_MENUCHAR: the next entry after the highlighted one whose name starts
// with the character (ignoring case), to select when several do, to run
// when it is the only one; 1 when none does.
LRESULT SendToMenuChar(IContextMenu* Current, char Char, HMENU Menu);

// Drops the items of Data (copy) on the Send To entry named EntryName;
// failures to reach its drop target raise the OLE error.
void SendToTarget(const std::string& EntryName, IDataObject* Data);
