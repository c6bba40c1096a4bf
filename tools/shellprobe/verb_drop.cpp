// shellprobe drop DIR PATH... [--move]: the files dropped on the folder's
// drop target, as another program's drag brings them (CF_HDROP), with Ctrl
// held for a copy or Shift for a move.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/memorydataobject.h"
#include "platform/core/paths.h"
#include "platform/gui/system/transferformats.h"
#include "platform/shell/idlist.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelldragdrop.h"
#include "shellctl/shellnaming.h"
#include "tools/shellprobe/probe.h"

namespace shellprobe {

// Args[0] is the target folder; --move may stand anywhere after it. Returns 0 for a copy or a
// move, 1 for a failure or when nothing was dropped, and 2 for a wrong call.
int RunDrop(const std::vector<std::string>& Args) {
  std::vector<std::string> paths;
  bool move = false;
  for (size_t i = 1; i < Args.size(); ++i) {
    if (Args[i] == "--move") move = true;
    else paths.push_back(AbsolutePath(Args[i]));
  }
  if (Args.empty() || paths.empty()) {
    std::fprintf(stderr, "usage: shellprobe drop DIR PATH... [--move]\n");
    return 2;
  }
  const std::string folder = AbsolutePath(Args[0]);
  PIDL pidl = nullptr;
  HRESULT hr = PathToPidl(folder, &pidl);
  if (FAILED(hr)) return Failed(hr);
  IDropTarget* target = nullptr;
  hr = GetUIObjectOfPidl(pidl, IID_IDropTarget, reinterpret_cast<void**>(&target));
  // The list is needed only to get the target, and is freed before the check so that a failure
  // doesn't leak it.
  ILFree(pidl);
  if (FAILED(hr)) return Failed(hr);

  // Source folders are watched too: moving /t/s/a.jpg to /t/d shows "+" in /t/d and "-" in /t/s.
  std::vector<std::string> watched{folder};
  for (const std::string& path : paths) watched.push_back(ExtractFileDir(path));
  // Must come before the drop, or there would be no difference to print.
  const TFolderChanges changes(watched);
  IDataObject* data = TMemoryDataObject::New({{CF_HDROP, BuildDropFilesBlock(paths)}});
  uint32_t effect = DROPEFFECT_NONE;
  PlayDragOnto(target, data, MK_LBUTTON | (move ? MK_SHIFT : MK_CONTROL), TPoint{0, 0},
               DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
  data->Release();
  target->Release();
  changes.Print();
  // The target's reported effect decides the result, not the key that was held; a link counts as
  // nothing dropped.
  switch (effect) {
    case DROPEFFECT_COPY: std::printf("copied\n"); return 0;
    case DROPEFFECT_MOVE: std::printf("moved\n"); return 0;
    default: std::printf("nothing dropped\n"); return 1;
  }
}

}  // namespace shellprobe
