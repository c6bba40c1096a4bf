// shellprobe verb VERB PATH... [--to NAME]: one command of the items'
// context menu, chosen as a click on it would choose it.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellerrors.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shellmenus.h"
#include "shellctl/shellnaming.h"
#include "tools/shellprobe/probe.h"

namespace shellprobe {

namespace {

// Owns everything BuildMenu() acquires, so each early return and exception in RunVerb() releases
// it. The members start out null or empty, which lets a half-built menu be cleaned up too. The
// folder goes last, after the menu and items obtained through it.
struct TMenuOfItems {
  ~TMenuOfItems() {
    if (menu) menu->Release();
    DestroyMenu(popup);
    for (PIDL item : items) ILFree(item);
    if (folder) folder->Release();
  }
  IShellFolder* folder = nullptr;
  std::vector<PIDL> items;
  IContextMenu* menu = nullptr;
  HMENU popup = 0;
};

// The items' menu, built as the shell controls build theirs.
HRESULT BuildMenu(const std::string& Parent, const std::vector<std::string>& Paths, TMenuOfItems& Out) {
  PIDL parent = nullptr;
  HRESULT hr = PathToPidl(Parent, &parent);
  if (FAILED(hr)) return hr;
  hr = BindToShellFolder(parent, &Out.folder);
  // Freed before the result is checked, so both outcomes release it.
  ILFree(parent);
  if (FAILED(hr)) return hr;
  for (const std::string& path : Paths) {
    PIDL item = nullptr;
    // Only the last part of the path is parsed, relative to the folder already bound.
    hr = Out.folder->ParseDisplayName(0, nullptr, ExtractFileName(path).c_str(), nullptr, &item, nullptr);
    if (FAILED(hr)) return hr;
    // Stored at once, so that if a later path fails, the items parsed so far are still freed by
    // Out's owner.
    Out.items.push_back(item);
  }
  // A copy of the pointers with the const type the call takes; Out.items still owns the lists.
  std::vector<PCIDL> items(Out.items.begin(), Out.items.end());
  return BuildContextMenu(0, Out.folder, static_cast<uint32_t>(items.size()), items.data(), &Out.menu, &Out.popup,
                          CMF_EXPLORE | CMF_CANRENAME, kFirstShellCommand);
}

}  // namespace

// Returns 0 when the command was carried out, 1 when it failed or did nothing, and 2 for arguments
// that can't form one menu.
int RunVerb(const std::vector<std::string>& Args) {
  std::vector<std::string> paths;
  std::string newName;
  bool hasNewName = false;
  for (size_t i = 1; i < Args.size(); ++i) {
    // A --to with nothing after it is taken as a path. "rename a.jpg --to" therefore has no new
    // name and ends in the usage text.
    if (Args[i] == "--to" && i + 1 < Args.size()) {
      newName = Args[++i];
      hasNewName = true;
    } else {
      paths.push_back(AbsolutePath(Args[i]));
    }
  }
  // The last test refuses rename without --to as well as --to with any other verb.
  if (Args.empty() || paths.empty() || (Args[0] == "rename") != hasNewName) {
    std::fprintf(stderr, "usage: shellprobe verb VERB PATH... [--to NAME]\n");
    return 2;
  }
  const std::string& verb = Args[0];
  // The first path sets the folder that all the others must share.
  const std::string parent = ExtractFileDir(paths[0]);
  for (const std::string& path : paths)
    if (ExtractFileDir(path) != parent) {
      std::printf("failed: the items of one menu lie in one folder\n");
      return 2;
    }
  try {
    TMenuOfItems menu;
    HRESULT hr = BuildMenu(parent, paths, menu);
    if (FAILED(hr)) return Failed(hr);
    // A folder item is where paste and new folder put things.
    std::vector<std::string> watched{parent};
    // With newfolder on /t/d the new entry appears inside /t/d, while its parent /t lists the same
    // names as before.
    if (verb == "paste" || verb == "newfolder") watched.push_back(paths[0]);
    // Taken just before the command, so the difference covers what happened while it ran.
    const TFolderChanges changes(watched);
    if (verb == "rename") {
      // The menu's rename hands the name to the control; the probe is that control.
      if (GetMenuState(menu.popup, kRenameCommand, MF_BYCOMMAND) == kNoMenuItem || paths.size() != 1)
        return Failed(HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
      hr = menu.folder->SetNameOf(0, menu.items[0], newName.c_str(), SHGDN_INFOLDER, nullptr);
    } else {
      hr = InvokeVerb(0, *menu.menu, verb.c_str());
    }
    // Printed before the result is checked, so a command that failed halfway still shows what it
    // changed.
    changes.Print();
    if (FAILED(hr)) return Failed(hr);
    // S_FALSE is a success code that FAILED() lets through, so it needs its own check to give exit
    // code 1.
    if (hr == S_FALSE) {
      std::printf("nothing done\n");
      return 1;
    }
    if (verb == "cut" || verb == "copy")
      for (const std::string& path : paths) std::printf("%s %s\n", verb == "cut" ? "cut" : "copied", path.c_str());
    if (verb == "open")
      for (const std::string& path : paths) std::printf("opened %s\n", path.c_str());
    return 0;
  } catch (const Exception& e) {
    std::printf("failed: %s\n", e.Message().c_str());
    return 1;
  }
}

}  // namespace shellprobe
