/*
 * Fills and runs the Send To submenu from one shared list of entries. ShellMenuMessage is the way
 * in: it first offers a menu message to the shell menu's own IContextMenu2 and, where that is
 * absent, passes it to the routine for that message. Opening the submenu rereads the folder and
 * gives each menu item its index in the list; measuring, drawing and key search then find the
 * entry again through that index. SendToTarget does not use the list: it looks the chosen name up
 * in the folder and plays a complete drag and drop on it.
 */
#include "shellctl/shellsendto.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/system/dragdrop.h"
#include "platform/gui/window/systemmetrics.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shellnaming.h"

namespace {

// Item data below this marks a Send To entry.
constexpr uintptr_t kLastEntryData = 49;
constexpr int kTextIndent = 32, kIconIndent = 8, kTop = 2;

// One list serves the whole process. A pointer from EntryOf or an index kept in a menu item is
// good until ReadSendToFolder next clears and refills the list.
std::vector<TSendToEntry>& Entries() {
  static std::vector<TSendToEntry> entries;
  return entries;
}

std::string NameWithoutExtension(const std::string& Name) { return ChangeFileExt(Name, ""); }

// The Send To folder's files as they are now: an entry removed there is gone
// from the menu too.
void ReadSendToFolder() {
  std::vector<TSendToEntry>& entries = Entries();
  entries.clear();
  const std::string folder = GetSpecialFolderPath(0, CSIDL_SENDTO);
  // Without a Send To folder the list stays empty, as it was cleared just before.
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    struct stat st {};
    const std::string path = folder + "/" + name;
    // The leading dot also rules out the "." and ".." entries. stat follows symbolic links, so a
    // link to a directory is left out and a link to a file is kept.
    if (name.empty() || name[0] == '.' || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    PIDL pidl = nullptr;
    // An entry whose icon cannot be found is still listed; -1 makes SendToMenuDraw show its text
    // alone.
    const int icon = SUCCEEDED(PathToPidl(path, &pidl)) ? GetPidlIconIndex(pidl, SHGFI_SMALLICON) : -1;
    ShellFree(pidl);
    entries.push_back({name, icon});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const TSendToEntry& a, const TSendToEntry& b) { return CompareText(a.Name, b.Name) < 0; });
}

const TSendToEntry* EntryOf(uintptr_t ItemData) {
  // The item data is an index, checked against the list's present size because the list can have
  // shrunk since the menu was filled.
  return ItemData <= kLastEntryData && ItemData < Entries().size() ? &Entries()[ItemData] : nullptr;
}

char FirstUpper(const std::string& Name) {
  // The cast matters: toupper is undefined for the negative values a plain char can take, as bytes
  // of UTF-8 text beyond ASCII may. Just the first byte is compared, not a whole character.
  return Name.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(Name[0])));
}

// Used around menu steps that can raise, so that the exception does not travel out through the
// window procedure.
template <class F>
void Swallowing(F&& Step) {
  try {
    Step();
  } catch (...) {
  }
}

}  // namespace

const std::vector<TSendToEntry>& SendToList() { return Entries(); }

void SendToMenuInit(IContextMenu* Current, HMENU Popup) {
  // The placeholder is recognised by its shape: a single item, and grayed. Once filled, the
  // submenu no longer matches, so opening it again neither rereads the folder nor adds the entries
  // twice.
  if (!Current || GetMenuItemCount(Popup) != 1 || !(GetMenuState(Popup, 0, MF_BYPOSITION) & MF_GRAYED)) return;
  ReadSendToFolder();
  DeleteMenu(Popup, 0, MF_BYPOSITION);
  // The index stops at 48, which gives at most 49 entries with ids 1 to 49. One more would take id
  // 50, the first id of the shell's own commands. The third entry, for example, has id 3 and item
  // data 2.
  for (size_t i = 0; i < Entries().size() && i <= kLastEntryData - 1; ++i)
    AppendMenu(Popup, MF_OWNERDRAW, i + 1, reinterpret_cast<const char*>(i));
}

void SendToMenuMeasure(IContextMenu* Current, MEASUREITEMSTRUCT& Measure) {
  const TSendToEntry* entry = Current ? EntryOf(Measure.itemData) : nullptr;
  if (!entry) return;
  // Measuring comes before there is a canvas to draw on; this one-pixel bitmap lends its canvas to
  // work out the text width.
  TBitmap screen;
  screen.SetWidth(1);
  screen.SetHeight(1);
  Measure.itemWidth = static_cast<UINT>(screen.Canvas().TextWidth(NameWithoutExtension(entry->Name)) + kTextIndent);
  Measure.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + 2);
}

void SendToMenuDraw(IContextMenu* Current, DRAWITEMSTRUCT& Draw, TImageList* SmallImages) {
  const TSendToEntry* entry = Current ? EntryOf(Draw.itemData) : nullptr;
  if (!entry || !Draw.hDC) return;
  TCanvas& canvas = *Draw.hDC;
  const bool selected = Draw.itemState & ODS_SELECTED;
  canvas.Font().SetData(MenuFontData());
  canvas.Font().SetColor(selected ? clHighlightText : clMenuText);
  canvas.Brush().SetColor(selected ? clHighlight : clMenu);
  canvas.FillRect(Draw.rcItem);
  // A negative id means there is no item to show, so the background just painted is the whole
  // result.
  if (static_cast<int>(Draw.itemID) < 0) return;
  // The old clip region is kept and put back after the text, so a long name is cut at the item's
  // edge without narrowing what is drawn later on this canvas.
  const auto clip = canvas.ClipRegion();
  canvas.IntersectClipRect(Draw.rcItem);
  canvas.TextOut(Draw.rcItem.Left + kTextIndent, Draw.rcItem.Top + kTop, NameWithoutExtension(entry->Name));
  canvas.SetClipRegion(clip);
  if (entry->IconIndex >= 0 && SmallImages)
    SmallImages->Draw(canvas, Draw.rcItem.Left + kIconIndent, Draw.rcItem.Top + kTop, entry->IconIndex);
}

LRESULT SendToMenuChar(IContextMenu* Current, char Char, HMENU Menu) {
  const int count = GetMenuItemCount(Menu);
  if (!Current || count <= 0) return 1;
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(Char)));
  // Items that are not owner-drawn, or whose data is no entry's index, give a zero character and
  // so do not match a typed letter.
  auto firstOf = [&](int Position) {
    MENUITEMINFO info;
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    if (!GetMenuItemInfo(Menu, static_cast<UINT>(Position), true, info) || !(info.fType & MFT_OWNERDRAW)) return '\0';
    const TSendToEntry* entry = EntryOf(info.dwItemData);
    return entry ? FirstUpper(entry->Name) : '\0';
  };
  // With nothing highlighted, start stays 0 and the search begins at the second item, reaching the
  // first one last. With 4 items and item 2 highlighted the order is 3, 0, 1, 2.
  int start = 0, matches = 0, found = -1;
  for (int i = 0; i < count; ++i) {
    if (GetMenuState(Menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) start = i;
    if (firstOf(i) == wanted) ++matches;
  }
  // From after the highlighted (or first) item round to it again.
  for (int step = 1; step <= count && found < 0; ++step)
    if (firstOf((start + step) % count) == wanted) found = (start + step) % count;
  if (found < 0) return 1;
  // The menu reads the position from the low word and the action from the high word. Matches at 1
  // and 3 with 1 highlighted select 3; a lone match at 1 is run at once.
  return static_cast<LRESULT>(MakeWParam(static_cast<uint16_t>(found), matches > 1 ? MNC_SELECT : MNC_EXECUTE));
}

void SendToTarget(const std::string& EntryName, IDataObject* Data) {
  PIDL folderPidl = nullptr;
  OleCheck(GetSpecialFolderPidl(0, CSIDL_SENDTO, &folderPidl));
  // Held from here on, because the OleCheck calls below can leave by an exception.
  TOwnedPidl heldFolder(folderPidl);
  IShellFolder* folder = nullptr;
  OleCheck(BindToShellFolder(folderPidl, &folder));
  PIDL entry = nullptr;
  HRESULT hr = folder->ParseDisplayName(0, nullptr, EntryName.c_str(), nullptr, &entry, nullptr);
  TOwnedPidl heldEntry(entry);
  IDropTarget* target = nullptr;
  if (SUCCEEDED(hr)) {
    PCIDL items[] = {entry};
    hr = folder->GetUIObjectOf(0, 1, items, IID_IDropTarget, nullptr, reinterpret_cast<void**>(&target));
  }
  // Released before hr is checked, since OleCheck raises on failure and would skip it.
  folder->Release();
  OleCheck(hr);
  const TPoint origin{0, 0};
  // The effect goes both ways: the target overwrites it with what it would do. It is therefore set
  // back to copy before each call, or one step's answer would limit the next. Enter, over, drop is
  // the order a drop target expects.
  uint32_t effect = DROPEFFECT_COPY;
  target->DragEnter(Data, MK_LBUTTON, origin, &effect);
  effect = DROPEFFECT_COPY;
  target->DragOver(MK_LBUTTON, origin, &effect);
  effect = DROPEFFECT_COPY;
  target->Drop(Data, MK_LBUTTON, origin, &effect);
  target->Release();
}

namespace {

// A menu that handles its own menu messages (IContextMenu2) gets the
// message; true when it has that interface.
bool PassedToTheMenu(IContextMenu* Menu, const TMessage& Message) {
  // A successful QueryInterface adds a reference, which is given back once the message is handled.
  // What HandleMenuMsg answers is not passed on.
  IContextMenu2* own = nullptr;
  if (FAILED(Menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&own))) || !own) return false;
  own->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
  own->Release();
  return true;
}

bool IsMenuMessage(UINT Msg) {
  return Msg == WM_INITMENUPOPUP || Msg == WM_MEASUREITEM || Msg == WM_DRAWITEM || Msg == WM_MENUCHAR ||
         Msg == WM_MENUSELECT;
}

}  // namespace

bool ShellMenuMessage(IContextMenu* Current, TObject* Sender, TImageList* SmallImages,
                      const TScShPopupHintEvent& OnPopupHint, TMessage& Message) {
  if (!Current || !IsMenuMessage(Message.Msg)) return false;
  // Then nothing else runs: the menu draws and answers its own submenus.
  if (PassedToTheMenu(Current, Message)) return false;
  switch (Message.Msg) {
    case WM_INITMENUPOPUP:
      Swallowing([&] { SendToMenuInit(Current, static_cast<HMENU>(Message.WParam)); });
      return false;
    case WM_MEASUREITEM:
      // LParam points to the sender's own record, so the width and height are written straight
      // into it.
      Swallowing([&] { SendToMenuMeasure(Current, *reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)); });
      return false;
    case WM_DRAWITEM:
      Swallowing([&] { SendToMenuDraw(Current, *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam), SmallImages); });
      return false;
    case WM_MENUCHAR:
      // Without MF_POPUP the character was not typed in a submenu or popup, and the default answer
      // stands.
      if (!(HiWord(Message.WParam) & MF_POPUP)) return false;
      Message.Result = SendToMenuChar(Current, static_cast<char>(LoWord(Message.WParam)), static_cast<HMENU>(Message.LParam));
      return true;
    case WM_MENUSELECT:
      MenuSelectHint(Current, Sender, Message.WParam, OnPopupHint);
      return false;
    default: return false;
  }
}
