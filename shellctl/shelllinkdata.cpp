/*
 * Creates the shell's link object, loads the shortcut through its IPersistFile side, resolves it
 * and then copies the fields into the record one at a time. Each step returns at once on failure,
 * with Held releasing the interfaces.
 */
#include "shellctl/shelllinkdata.h"

#include "platform/shell/shelllink.h"

namespace {

// Releases an interface on every path out.
template <class T>
struct Held {
  ~Held() {
    if (p) p->Release();
  }
  // Meant for an empty Held: a pointer already in p would be overwritten without a release.
  void** Out() { return reinterpret_cast<void**>(&p); }
  T* p = nullptr;
};

}  // namespace

HRESULT ResolveShellLink(const std::string& path, TLinkData& data, bool wantIdList) {
  Held<IShellLinkA> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out());
  if (FAILED(hr)) return hr;
  Held<IPersistFile> file;
  if (FAILED(hr = link.p->QueryInterface(IID_IPersistFile, file.Out()))) return hr;
  if (FAILED(hr = file.p->Load(path.c_str(), 0))) return hr;
  // Resolving comes before the reads because it can find a target that has moved and update the
  // link.
  if (FAILED(hr = link.p->Resolve(0, SLR_ANY_MATCH | (data.NoUI ? SLR_NO_UI : 0u)))) return hr;
  if (FAILED(hr = link.p->GetPath(data.Path, &data.FindData, 0))) return hr;
  if (FAILED(hr = link.p->GetArguments(data.Arguments))) return hr;
  if (FAILED(hr = link.p->GetDescription(data.Description))) return hr;
  int iconIndex = 0;
  if (FAILED(hr = link.p->GetIconLocation(data.IconPath, &iconIndex))) return hr;
  data.IconIndex = iconIndex;
  if (FAILED(hr = link.p->GetWorkingDirectory(data.WorkingDir))) return hr;
  int showCmd = 0;
  if (FAILED(hr = link.p->GetShowCmd(&showCmd))) return hr;
  data.ShowCmd = showCmd;
  if (FAILED(hr = link.p->GetHotkey(&data.HotKey))) return hr;
  // Set before the list is fetched, so a failing GetIDList returns its error with ValidFields
  // already at 63.
  data.ValidFields = 63;
  data.IdList = nullptr;
  if (wantIdList) hr = link.p->GetIDList(&data.IdList);
  return hr;
}
