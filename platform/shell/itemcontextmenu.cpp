/*
 * Builds and runs the context menu for a set of items in one folder. NewItemContextMenu copies the
 * items, works out their paths and asks the folder once for the attributes they share; the menu
 * object then works from that snapshot. Offered is the single gate: QueryContextMenu uses it to
 * choose what to show, and InvokeCommand and GetCommandString use it to refuse the rest. Command
 * numbers are offsets, to which QueryContextMenu adds the caller's First. The commands hand the
 * paths to the file operations, the clipboard or the opener.
 */
#include "platform/shell/itemcontextmenu.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/comobject.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/system/fileclipboard.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/keystate.h"
#include "platform/shell/fileoperations.h"
#include "platform/shell/filetypes.h"
#include "platform/shell/folderdetails.h"
#include "platform/shell/idlist.h"
#include "platform/shell/idlistarray.h"
#include "platform/shell/itemattributes.h"
#include "platform/shell/shellerrors.h"

namespace {

constexpr HRESULT CLIPBRD_E_CANT_OPEN = static_cast<HRESULT>(0x800401D0);
const HRESULT kNotOffered = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// Not a command: where the Send To submenu goes among them.
constexpr uint32_t kSendToPlace = 0xFFFF;
constexpr int kNewFolderTries = 10000;

struct TVerb {
  uint32_t offset;
  const char* verb;
  const char* text;
  const char* help;
};

// The offsets tie the table to the rest: a new command needs a row here, a place in kGroups and a
// case in both Offered and InvokeCommand, whose default case runs NewFolder.
const TVerb kVerbs[] = {
    {kCmdOpen, "open", "&Open", "Opens the selected items."},
    {kCmdCut, "cut", "Cu&t", "Removes the selected items and copies them onto the Clipboard."},
    {kCmdCopy, "copy", "&Copy", "Copies the selected items to the Clipboard."},
    {kCmdPaste, "paste", "&Paste", "Inserts the items you have copied or cut into the selected location."},
    {kCmdLink, "link", "Create &Link", "Creates a link to the selected item."},
    {kCmdDelete, "delete", "&Delete", "Deletes the selected items."},
    {kCmdRename, "rename", "Rena&me", "Renames the selected item."},
    {kCmdNewFolder, "newfolder", "Ne&w Folder", "Creates a new, empty folder."},
    {kCmdProperties, "properties", "P&roperties", "Displays the properties of the selected items."},
};

// The menu in groups; separators go between groups that show something.
const std::vector<std::vector<uint32_t>> kGroups = {
    {kCmdOpen}, {kSendToPlace}, {kCmdCut, kCmdCopy, kCmdPaste}, {kCmdLink, kCmdDelete, kCmdRename},
    {kCmdNewFolder, kCmdProperties},
};

// Null for an offset without a row, kSendToPlace among them, so the Send To place cannot be
// invoked as a command.
const TVerb* VerbAt(uint32_t Offset) {
  for (const TVerb& v : kVerbs)
    if (v.offset == Offset) return &v;
  return nullptr;
}

const TVerb* VerbNamed(const char* Name) {
  for (const TVerb& v : kVerbs)
    if (strcasecmp(v.verb, Name) == 0) return &v;
  return nullptr;
}

// The attributes requested when the menu is created. A bit missing here would read as absent in
// Has, whatever the items allow.
constexpr uint32_t kAskedAttributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME |
                                      SFGAO_CANDELETE | SFGAO_HASPROPSHEET | SFGAO_DROPTARGET | SFGAO_FOLDER |
                                      SFGAO_FILESYSTEM;

// items_ and paths_ run in parallel, so one index serves both, and attributes_ holds the bits
// common to all items. Nothing here is refreshed later; a command can still fail if the disk has
// changed since the menu was made.
class TItemContextMenu final : public TComObject<IContextMenu, IID_IContextMenu> {
public:
  TItemContextMenu(TNamespaceFolder& Folder, std::vector<ItemBytes> Items, std::vector<std::string> Paths,
                   uint32_t Attributes, bool AllEntries)
      : folder_(Folder), items_(std::move(Items)), paths_(std::move(Paths)), attributes_(Attributes),
        allEntries_(AllEntries) {
    // folder_ is a plain reference, so this count keeps the folder alive until the destructor
    // gives it back.
    folder_.AddRef();
  }

  HRESULT QueryContextMenu(HMENU Menu, uint32_t Index, uint32_t First, uint32_t Last, uint32_t Flags) override;
  HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* Info) override;
  HRESULT GetCommandString(uintptr_t Command, uint32_t Type, uint32_t*, char* Name, uint32_t Size) override;

private:
  ~TItemContextMenu() override { folder_.Release(); }

  // True when all of Bits are set, so a combined test such as SFGAO_DROPTARGET | SFGAO_FOLDER
  // fails if either is missing.
  bool Has(uint32_t Bits) const { return (attributes_ & Bits) == Bits; }
  bool Single() const { return items_.size() == 1; }
  bool Offered(uint32_t Offset, uint32_t Flags) const;
  std::string Name(size_t Index) const { return ExtractFileName(paths_[Index]); }

  HRESULT Open(HWND Owner, int Show);
  HRESULT Delete(HWND Owner, bool Permanently);
  HRESULT Properties(HWND Owner);
  HRESULT ToClipboard(HWND Owner, bool Cut);
  HRESULT Paste(HWND Owner);
  HRESULT NewFolder(HWND Owner);

  TNamespaceFolder& folder_;
  std::vector<ItemBytes> items_;
  std::vector<std::string> paths_;
  uint32_t attributes_;
  bool allEntries_;
};

// Decides from the snapshot alone, without touching the disk or the clipboard. Paste therefore
// counts as offered for a writable folder even when there is nothing to paste; QueryContextMenu
// grays it in that case.
bool TItemContextMenu::Offered(uint32_t Offset, uint32_t Flags) const {
  if (items_.empty()) return false;
  switch (Offset) {
    case kCmdOpen: return Has(SFGAO_FILESYSTEM);
    case kSendToPlace: return Has(SFGAO_FILESYSTEM);
    // Volumes have a path and so carry SFGAO_CANLINK too; allEntries_ keeps them out, since the
    // link is made in the folder that holds the item.
    case kCmdLink: return allEntries_ && Has(SFGAO_CANLINK);
    case kCmdDelete: return Has(SFGAO_CANDELETE);
    case kCmdRename: return Single() && Has(SFGAO_CANRENAME) && (Flags & CMF_CANRENAME);
    case kCmdProperties: return Has(SFGAO_HASPROPSHEET);
    case kCmdCut: return Has(SFGAO_CANMOVE);
    case kCmdCopy: return Has(SFGAO_CANCOPY);
    case kCmdPaste:
    case kCmdNewFolder: return Single() && Has(SFGAO_DROPTARGET | SFGAO_FOLDER);
    default: return false;
  }
}

// Walks kGroups in order and inserts at a running position, so the commands land together at
// Index. The result carries the highest offset used plus one, from which the caller knows the
// range of ids taken: a readable file whose last command by number is Copy (25) gives 26.
HRESULT TItemContextMenu::QueryContextMenu(HMENU Menu, uint32_t Index, uint32_t First, uint32_t Last, uint32_t Flags) {
  if (!IsMenu(Menu)) return E_INVALIDARG;
  uint32_t position = Index, highest = 0;
  bool any = false;
  // Offered comes first, so the clipboard is not read when Paste will not appear.
  const bool pasteable = Offered(kCmdPaste, Flags) && GetClipboardFiles(0).has_value();
  for (const std::vector<uint32_t>& group : kGroups) {
    // The first group that shows something gets no separator. A later group gets one just before
    // its first visible command, so an empty group leaves no double line.
    bool separated = !any;
    for (uint32_t offset : group) {
      if (!Offered(offset, Flags) || ((Flags & CMF_DEFAULTONLY) && offset != kCmdOpen)) continue;
      // Commands that do not fit below Last are left out one by one. Send To takes no id of its
      // own and is exempt.
      if (offset != kSendToPlace && First + offset > Last) continue;
      if (!separated) InsertMenu(Menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
      separated = any = true;
      if (offset == kSendToPlace) {
        const HMENU sendTo = CreatePopupMenu();
        AppendMenu(sendTo, MF_STRING | MF_GRAYED, 0, "(empty)");
        InsertMenu(Menu, position++, MF_BYPOSITION | MF_POPUP, sendTo, "Se&nd To");
        continue;
      }
      const UINT state = offset == kCmdPaste && !pasteable ? MF_GRAYED : MF_ENABLED;
      InsertMenu(Menu, position++, MF_BYPOSITION | MF_STRING | state, First + offset, VerbAt(offset)->text);
      if (offset == kCmdOpen) SetMenuDefaultItem(Menu, First + offset, 0);
      highest = std::max(highest, offset + 1);
    }
  }
  return MAKE_HRESULT(0, 0, highest);
}

// Answers the verb or the help text for an offset. CMF_CANRENAME is passed so that Rename has its
// texts even if the menu was shown without it.
HRESULT TItemContextMenu::GetCommandString(uintptr_t Command, uint32_t Type, uint32_t*, char* Name, uint32_t Size) {
  const TVerb* verb = Command < 0x10000 ? VerbAt(static_cast<uint32_t>(Command)) : nullptr;
  if (!verb || !Offered(verb->offset, CMF_CANRENAME) || !Name || Size == 0) return E_INVALIDARG;
  const char* text = Type == GCS_VERBA ? verb->verb : (Type == GCS_HELPTEXTA ? verb->help : nullptr);
  if (!text) return E_INVALIDARG;
  // Text that is too long is cut to leave room for the NUL: "delete" with a Size of 4 becomes
  // "del".
  const size_t n = std::min<size_t>(std::strlen(text), Size - 1);
  std::memcpy(Name, text, n);
  Name[n] = '\0';
  return S_OK;
}

// Runs a command given by offset or by verb name, and returns what the command returns.
HRESULT TItemContextMenu::InvokeCommand(const CMINVOKECOMMANDINFO* Info) {
  if (!Info) return E_INVALIDARG;
  // lpVerb holds either a small number or a pointer to a name; values below 0x10000 are taken as
  // offsets. A null lpVerb is thus offset 0, which is Open.
  const auto raw = reinterpret_cast<uintptr_t>(Info->lpVerb);
  const TVerb* verb = raw < 0x10000 ? VerbAt(static_cast<uint32_t>(raw)) : VerbNamed(Info->lpVerb);
  // Only what the menu offers for these items runs.
  if (!verb || !Offered(verb->offset, CMF_CANRENAME)) return kNotOffered;
  const HWND owner = Info->hwnd;
  switch (verb->offset) {
    case kCmdOpen: return Open(owner, Info->nShow);
    // The links go into the folder of the first item, which serves for the rest because all items
    // come from one folder.
    case kCmdLink: return TransferItems(owner, TFileAction::Link, paths_, ExtractFileDir(paths_[0]));
    case kCmdDelete:
      // GetKeyState is negative while the key is down.
      return Delete(owner, (Info->fMask & CMIC_MASK_SHIFT_DOWN) || GetKeyState(VK_SHIFT) < 0);
    case kCmdRename: return S_OK;
    case kCmdProperties: return Properties(owner);
    case kCmdCut: return ToClipboard(owner, true);
    case kCmdCopy: return ToClipboard(owner, false);
    case kCmdPaste: return Paste(owner);
    default: return NewFolder(owner);
  }
}

// Opens the items one at a time and goes on after a failure, with a message for each item that
// failed.
HRESULT TItemContextMenu::Open(HWND Owner, int Show) {
  HRESULT result = S_OK;
  for (size_t i = 0; i < paths_.size(); ++i) {
    const intptr_t code = ShellExecute(Owner, "open", paths_[i], "", "", Show);
    // ShellExecute reports success with a value above 32; lower values are error codes.
    if (code > 32) continue;
    MessageBox(Owner, Format("Cannot open '%s': no program could open it.", Name(i)), "Open", MB_OK | MB_ICONERROR);
    // The first error is kept: codes 2 and then 5 give the result for 2.
    if (SUCCEEDED(result)) result = HRESULT_FROM_WIN32(static_cast<uint32_t>(code));
  }
  return result;
}

// Asks before anything is touched. Any answer but Yes returns kCancelled, which lets the caller
// tell a refusal from a completed deletion.
HRESULT TItemContextMenu::Delete(HWND Owner, bool Permanently) {
  const bool folder = Single() && Has(SFGAO_FOLDER);
  const std::string what = Single() ? "'" + Name(0) + "'" : Format("these %d items", static_cast<int>(items_.size()));
  const std::string text = Permanently ? "Are you sure you want to permanently delete " + what + "?"
                                       : "Are you sure you want to move " + what + " to the Trash?";
  const char* caption = !Single() ? "Confirm Multiple File Delete" : (folder ? "Confirm Folder Delete" : "Confirm File Delete");
  if (MessageBox(Owner, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return kCancelled;
  return DeleteItems(Owner, paths_, Permanently);
}

// Shows the details in a message box, one layout for a single item and a summary for several.
// Paths are present here because SFGAO_HASPROPSHEET is given to items with a path.
HRESULT TItemContextMenu::Properties(HWND Owner) {
  std::string text, caption = "Properties";
  uint64_t bytes = 0;
  // Adds up regular files alone; folders are not searched, so their contents do not count.
  for (const ItemBytes& bytesOfItem : items_)
    if (auto item = ReadItem(reinterpret_cast<PCIDL>(bytesOfItem.data())); item && item->kind == ItemKind::File)
      bytes += item->size;
  // From 1024 bytes on the exact count follows the rounded one: 1500 adds " (1500 bytes)", while
  // 900 adds nothing.
  const std::string size = FormatByteSize(bytes) + (bytes >= 1024 ? " (" + std::to_string(bytes) + " bytes)" : "");
  if (Single()) {
    // The result is used without a test because NewItemContextMenu refuses items that ReadItem
    // cannot read, and items_ holds copies of those same bytes.
    const auto item = ReadItem(reinterpret_cast<PCIDL>(items_[0].data()));
    caption = Name(0) + " Properties";
    text = "Name: " + Name(0) + "\nType: " + ItemTypeName(*item) + "\nLocation: " + ExtractFileDir(paths_[0]);
    if (item->kind == ItemKind::File) text += "\nSize: " + size;
    // Volumes are left out, as their items are made with a zero modification time.
    if (item->IsFileSystemEntry())
      text += "\nModified: " + FormatModified(item->mtimeNs) + "\nPermissions: " + FormatPermissions(item->mode);
  } else {
    text = Format("%d items\nLocation: %s\nSize of the files: %s", static_cast<int>(items_.size()),
                  ExtractFileDir(paths_[0]), size);
  }
  MessageBox(Owner, text, caption, MB_OK | MB_ICONINFORMATION);
  return S_OK;
}

// Puts two forms on the clipboard: the plain paths with the cut flag, and an id list array
// relative to this folder.
HRESULT TItemContextMenu::ToClipboard(HWND Owner, bool Cut) {
  PIDL parent = ILFromBytes(folder_.AbsoluteBytes().data(), folder_.AbsoluteBytes().size());
  std::vector<PCIDL> items;
  for (const ItemBytes& item : items_) items.push_back(reinterpret_cast<PCIDL>(item.data()));
  // The pointers in items lead into items_, and parent is needed until the array is built, so it
  // is freed afterwards. Without a parent list the array stays empty and the paths still go out.
  const std::vector<uint8_t> idList = parent ? BuildShellIdListArray(parent, items) : std::vector<uint8_t>();
  ILFree(parent);
  return SetClipboardFiles(Owner, TClipboardFiles{paths_, Cut}, idList) ? S_OK : CLIPBRD_E_CANT_OPEN;
}

// Copies or moves the clipboard's files into the one selected folder, paths_[0]. S_FALSE means
// there were no files to paste.
HRESULT TItemContextMenu::Paste(HWND Owner) {
  const auto files = GetClipboardFiles(Owner);
  if (!files) return S_FALSE;
  const HRESULT hr = TransferItems(Owner, files->Cut ? TFileAction::Move : TFileAction::Copy, files->Paths, paths_[0]);
  // After a move the old paths no longer hold the files, so the cut is withdrawn from the
  // clipboard. A failed move leaves it there for another attempt.
  if (files->Cut && SUCCEEDED(hr)) ClearClipboardCut(Owner, *files);
  return hr;
}

// Tries "New Folder", then "New Folder (2)" and so on until a name is free.
HRESULT TItemContextMenu::NewFolder(HWND Owner) {
  for (int n = 1; n <= kNewFolderTries; ++n) {
    const std::string name = n == 1 ? "New Folder" : Format("New Folder (%d)", n);
    // mkdir tests and takes the name in one step, so a folder created by another program in
    // between shows up as EEXIST and the next number is tried.
    if (mkdir(JoinPath(paths_[0], name).c_str(), 0777) == 0) return S_OK;
    if (errno == EEXIST) continue;
    // Saved before the message box, since later calls may change errno.
    const int error = errno;
    MessageBox(Owner, Format("Unable to create the folder '%s'\n\n%s", name, SysErrorMessage(error)), "New Folder",
               MB_OK | MB_ICONWARNING);
    return HResultFromErrno(error);
  }
  return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
}

}  // namespace

// Checks and copies the items, so the caller may free its lists after the call. One unreadable
// item, or a failed attribute query, refuses the whole menu.
IContextMenu* NewItemContextMenu(TNamespaceFolder& Folder, uint32_t Count, PCIDL* Items) {
  if (Count == 0 || !Items) return nullptr;
  std::vector<ItemBytes> items;
  std::vector<std::string> paths;
  bool allEntries = true;
  for (uint32_t i = 0; i < Count; ++i) {
    auto item = ReadItem(Items[i]);
    if (!item) return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(Items[i]);
    // With its terminator, so the copy is a list of its own.
    items.emplace_back(bytes, bytes + ILFirstSize(Items[i]));
    items.back().insert(items.back().end(), {0, 0});
    paths.push_back(Folder.ItemPath(*item));
    allEntries = allEntries && item->IsFileSystemEntry();
  }
  // Goes in as the question and comes back as the answer. GetAttributesOf also refuses lists of
  // more than one item, which the loop above does not check.
  uint32_t attributes = kAskedAttributes;
  if (FAILED(Folder.GetAttributesOf(Count, Items, &attributes))) return nullptr;
  return new TItemContextMenu(Folder, std::move(items), std::move(paths), attributes, allEntries);
}
