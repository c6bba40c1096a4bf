#pragma once
// Modules loaded by name at run time, as callers of the platform's
// LoadLibrary expect. A name registered as built in (the socket layer's
// "wsock32.dll") is answered from its export table; any other name is a
// shared module of ours, opened with dlopen: "NAME.DLL" is the file
// "name.so", looked for in the given folder when the name has one, else in
// the program folder. Names compare without case, as the platform's do.

#include <cstdint>
#include <string>
#include <vector>

using HMODULE = uintptr_t;
using FARPROC = void (*)();

enum : uint32_t { ERROR_INVALID_HANDLE = 6, ERROR_MOD_NOT_FOUND = 126, ERROR_PROC_NOT_FOUND = 127 };

struct TModuleExport {
  const char* name;
  FARPROC proc;
};

template <class F>
FARPROC ModuleProc(F* f) {
  return reinterpret_cast<FARPROC>(f);
}

// Makes NAME load as the given exports; a second registration of a name
// replaces the first.
void RegisterBuiltinModule(const std::string& Name, std::vector<TModuleExport> Exports);

// The file a module name stands for: the folder part kept, the file part
// lower-cased and a ".dll" ending replaced by ".so".
std::string ModuleFileName(const std::string& Name);

// 0 with ERROR_MOD_NOT_FOUND when the module is neither built in nor found
// (or cannot be opened: ModuleLoadError() then says why).
HMODULE LoadLibrary(const std::string& Name);
// nullptr with ERROR_PROC_NOT_FOUND for a name the module does not export.
FARPROC GetProcAddress(HMODULE Module, const char* ProcName);
bool FreeLibrary(HMODULE Module);
// The last error of these calls, per thread, and the loader's own text for
// the last failed load.
uint32_t GetLastError();
std::string ModuleLoadError();
