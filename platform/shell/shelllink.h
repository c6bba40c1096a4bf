#pragma once
// Shortcuts: the shell-link object reads a symbolic link or a desktop entry
// (a .desktop file of Type=Link or Type=Application) and tells where it
// leads. Texts are whole strings, never cut to a buffer.

#include <cstdint>
#include <string>

#include "platform/core/com.h"
#include "platform/gui/system/shellexecute.h"  // the show commands
#include "platform/gui/window/winapi.h"
#include "platform/shell/finddata.h"
#include "platform/shell/shelltypes.h"

enum : uint32_t { SLR_NO_UI = 0x1, SLR_ANY_MATCH = 0x2 };
enum : uint32_t { CLSCTX_INPROC_SERVER = 0x1 };

struct IShellLinkA : IUnknown {
  // The target; fd (optional) describes it as Resolve found it.
  virtual HRESULT GetPath(std::string& path, WIN32_FIND_DATA* fd, uint32_t flags) = 0;
  // A new absolute list of the target (the caller frees it).
  virtual HRESULT GetIDList(PIDL* ppidl) = 0;
  virtual HRESULT GetDescription(std::string& text) = 0;
  virtual HRESULT GetWorkingDirectory(std::string& dir) = 0;
  virtual HRESULT GetArguments(std::string& args) = 0;
  virtual HRESULT GetHotkey(uint16_t* hotkey) = 0;
  virtual HRESULT GetShowCmd(int* showCmd) = 0;
  virtual HRESULT GetIconLocation(std::string& iconPath, int* iconIndex) = 0;
  // Checks that the target exists; never shows anything. Fails with the
  // platform's file error for a dangling link.
  virtual HRESULT Resolve(HWND hwnd, uint32_t flags) = 0;
};

struct IPersistFile : IUnknown {
  virtual HRESULT Load(const char* fileName, uint32_t mode) = 0;
};

// Only CLSID_ShellLink exists, in process.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t clsContext, REFIID riid, void** ppv);
