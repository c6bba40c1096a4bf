// Changing things through the shell tree: renaming by label edit, new
// folders, the shell's verbs on a node, and the default keys.

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/screen.h"
#include "platform/gui/window/shortcuts.h"
#include "platform/shell/contextmenu.h"
#include "platform/shell/idlist.h"
#include "shellctl/shconsts.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltext.h"
#include "shellctl/shelltree.h"

namespace {

// SetNameOf's flags for a name typed in a label.
constexpr uint32_t kRenameFlags = 0x20;
// The most numbers tried for a new folder's name, in each series.
constexpr int kNewFolderTries = 50;
// The shell needs a moment to report a new folder; the Desktop longer.
constexpr int kNewFolderWait = 1000, kNewFolderWaitDesktop = 2100;

void ShowCreateFolderFailed(HWND Owner, int Error, const std::string& Name) {
  MessageBox(Owner, FormatStrPos(ShConstText(ShConsts::SCreateFolderFailed), {SysErrorMessage(Error), Name}),
             Application ? Application->Title() : std::string(), MB_OK | MB_ICONWARNING);
}

// One series of names: Base, then Base and a number made by Numbered. A
// failure other than "exists" is shown and ends the series.
bool CreateFolderSeries(HWND Owner, const std::string& Folder, const std::string& Base,
                        std::string (*Numbered)(const std::string&, int), std::string& Name) {
  for (int n = 1; n <= kNewFolderTries; ++n) {
    const std::string candidate = n == 1 ? Base : Numbered(Base, n);
    if (mkdir((Folder + candidate).c_str(), 0777) == 0) {
      Name = candidate;
      return true;
    }
    if (errno != EEXIST) {
      ShowCreateFolderFailed(Owner, errno, candidate);
      return false;
    }
  }
  return false;
}

// Creates "New Folder", "New Folder (2)"... or else "fldr", "fldr2"... in
// Folder; every failure is shown. A folder without a path (a virtual one)
// takes no new folder.
bool CreateNewFolderIn(HWND Owner, const std::string& Folder, std::string& Name) {
  const std::string base = ShConstText(ShConsts::SNewFolder);
  if (Folder.empty()) {
    ShowCreateFolderFailed(Owner, EACCES, base);
    return false;
  }
  const std::string folder = IncludeTrailingChar(Folder, '/');
  if (CreateFolderSeries(Owner, folder, base, [](const std::string& b, int n) { return b + " (" + std::to_string(n) + ")"; },
                         Name) ||
      CreateFolderSeries(Owner, folder, "fldr", [](const std::string& b, int n) { return b + std::to_string(n); }, Name))
    return true;
  ShowCreateFolderFailed(Owner, EEXIST, base);
  return false;
}

// The default key table's shortcuts, in its order.
enum TDefaultKey { dkSelectAll, dkDelete, dkCopy, dkCut, dkPaste, dkRefresh, dkRename };
const std::array<TShortCut, 7>& DefaultShortCuts() {
  static const std::array<TShortCut, 7> keys = [] {
    std::array<TShortCut, 7> parsed{};
    const auto texts = DefaultKeyTexts();
    for (size_t i = 0; i < texts.size(); ++i) parsed[i] = TextToShortCut(texts[i]);
    return parsed;
  }();
  return keys;
}

}  // namespace

bool TScCustomShellTree::CanEdit(TTreeNode* Node) {
  TScShTreeData* data = GetNodeData(Node);
  if (data && !data->CanRename()) return false;
  return TScCustomTreeView::CanEdit(Node);
}

void TScCustomShellTree::Edit(TTreeNode* Node, const std::string& Text) {
  TScShTreeData* data = GetNodeData(Node);
  if (!data) {
    TScCustomTreeView::Edit(Node, Text);
    return;
  }
  std::string name = Text;
  if (OnEdited) OnEdited(this, Node, name);
  {
    TScreenCursor wait;
    ignoreNextChange_ = true;
    TSyncScope sync(*this);
    IShellFolder* parent = data->GetParentFolder();
    PIDL renamed = nullptr;
    const HRESULT result =
        parent ? parent->SetNameOf(OwnerWindow(), data->RelPidl(), name.c_str(), kRenameFlags, &renamed) : E_FAIL;
    if (SUCCEEDED(result) && renamed) {
      for (TTreeNode* below = Node->GetNext(); below && below->HasAsParent(Node); below = below->GetNext())
        if (TScShTreeData* belowData = GetNodeData(below)) belowData->ClearCache();
      data->SetRelPidl(renamed);
      Node->SetText(name);
      // The folder's order holds for the new name too.
      SortChildren(Node->Parent());
      // The selected folder's list changes when it lies at or below the node.
      if (TTreeNode* selected = Selected(); selected == Node || (selected && selected->HasAsParent(Node))) {
        selectedFolder_->SetPidl(GetNodeData(selected)->GetAbsIdList());
        CopySelectedFolderToList();
      }
    } else {
      // Nothing changed on disk, so no change is coming to be ignored.
      ignoreNextChange_ = false;
    }
    ILFree(renamed);
  }
  // The editor is still open: a refresh that waited for it runs after it.
  if (refreshPending_) PostMessage(Handle(), kPendingRefreshMessage, 0, 0);
}

bool TScCustomShellTree::CreateNewFolder() {
  const std::string path = GetSelectedPath();
  ignoreNextChange_ = true;
  std::string name;
  if (!CreateNewFolderIn(OwnerWindow(), path, name)) {
    ignoreNextChange_ = false;
    return false;
  }
  {
    TScreenCursor wait;
    const PCIDL selected = selectedFolder_->GetPidl();
    std::this_thread::sleep_for(std::chrono::milliseconds(ILIsEmpty(selected) ? kNewFolderWaitDesktop : kNewFolderWait));
  }
  RefreshNodes();
  if (TTreeNode* node = Selected()) {
    if (node->Count() == 0) node->SetHasChildren(true);
    node->Expand(false);
    for (TTreeNode* child = node->getFirstChild(); child; child = child->getNextSibling())
      if (child->Text() == name) {
        child->EditText();
        break;
      }
  }
  return true;
}

HRESULT TScCustomShellTree::InvokeNodeVerb(TTreeNode* Node, const char* Verb) {
  TScShTreeData* data = GetNodeData(Node);
  IShellFolder* parent = data && Node->Parent() ? data->GetParentFolder() : nullptr;
  if (!parent) return S_FALSE;
  PCIDL items[] = {data->RelPidl()};
  void* object = nullptr;
  // Without the item's menu there is nothing to run the verb.
  if (const HRESULT found = parent->GetUIObjectOf(OwnerWindow(), 1, items, IID_IContextMenu, nullptr, &object);
      FAILED(found))
    return found;
  TInterfaceRef<IContextMenu> menu(static_cast<IContextMenu*>(object));
  // By its name: a verb the menu lacks fails instead of running another command.
  CMINVOKECOMMANDINFO info;
  info.hwnd = OwnerWindow();
  info.lpVerb = Verb;
  info.nShow = SW_SHOWNORMAL;
  const HRESULT result = menu->InvokeCommand(&info);
  menu.reset();
  RefreshNodes();
  return result;
}

void TScCustomShellTree::KeyDown(uint16_t& Key, TShiftState Shift) {
  TScCustomTreeView::KeyDown(Key, Shift);
  if (Key == 0 || IsEditing() || !HasOption(options_, ptstoDefaultKeyHandling)) return;
  if (DefaultKey(Key, Shift)) Key = 0;
}

bool TScCustomShellTree::DefaultKey(uint16_t Key, TShiftState Shift) {
  const std::array<TShortCut, 7>& keys = DefaultShortCuts();
  const TShortCut pressed = ShortCut(Key, Shift);
  if (pressed == keys[dkRename]) {
    if (TTreeNode* node = Selected()) node->EditText();
  } else if (pressed == keys[dkRefresh]) {
    RefreshNodes();
  } else if (pressed == keys[dkCut]) {
    InvokeNodeVerb(Selected(), "cut");
  } else if (pressed == keys[dkCopy]) {
    InvokeNodeVerb(Selected(), "copy");
  } else if (pressed == keys[dkPaste]) {
    InvokeNodeVerb(Selected(), "paste");
    RefreshNodes();
  } else if (pressed == keys[dkDelete] || pressed == (keys[dkDelete] | scShift)) {
    InvokeNodeVerb(Selected(), "delete");
    RefreshNodes();
  } else {
    return false;
  }
  return true;
}
