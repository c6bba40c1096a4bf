#pragma once
// The socket unit loads "wsock32.dll" by name, as on the platform; here it is
// a module built into the program whose exports are our own Winsock
// functions, registered with the module loader on first use.

#include "platform/core/modules.h"

namespace ws {

using ::ERROR_INVALID_HANDLE;
using ::ERROR_MOD_NOT_FOUND;
using ::ERROR_PROC_NOT_FOUND;
using ::FARPROC;
using ::HMODULE;

HMODULE LoadLibraryA(const char* lpLibFileName);
inline FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName) { return ::GetProcAddress(hModule, lpProcName); }
inline bool FreeLibrary(HMODULE hLibModule) { return ::FreeLibrary(hLibModule); }
inline uint32_t GetLastError() { return ::GetLastError(); }

}  // namespace ws
