#pragma once
// The least of the platform's run-time linking that the socket unit needs:
// "wsock32.dll" is a module of this stand-in, its exports a table of our own
// Winsock functions. Any other module name is not found.

#include <cstdint>

namespace ws {

using HMODULE = uintptr_t;
using FARPROC = void (*)();

enum : uint32_t { ERROR_INVALID_HANDLE = 6, ERROR_MOD_NOT_FOUND = 126, ERROR_PROC_NOT_FOUND = 127 };

// 0 with ERROR_MOD_NOT_FOUND for a module other than "wsock32.dll" (any case).
HMODULE LoadLibraryA(const char* lpLibFileName);
// nullptr with ERROR_PROC_NOT_FOUND for a name the module does not export.
FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName);
bool FreeLibrary(HMODULE hLibModule);
// The last error of these calls, per thread.
uint32_t GetLastError();

}  // namespace ws
