/*
 * Serves module loading from two sources: a mutex-guarded table of built-in modules, and shared
 * objects opened with dlopen. LoadLibrary tries the table first and then the file system; the low
 * bit of the handle it returns tells GetProcAddress and FreeLibrary which source to ask. Failures
 * leave a code, and failed loads also a text, in per-thread variables. A later success does not
 * clear them, so they mean something only right after a call that failed.
 */
#include "platform/core/modules.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/sysutils.h"

namespace {

thread_local uint32_t lastError = 0;
thread_local std::string lastLoadError;

// A built-in module's handle is its index shifted left with the low bit
// set; dlopen's handles are aligned addresses, so their low bit is clear.
HMODULE BuiltinHandle(size_t index) { return (static_cast<HMODULE>(index) << 1) | 1; }
size_t BuiltinIndex(HMODULE m) { return static_cast<size_t>(m >> 1); }

// A handle is a position in builtins, so entries are appended or changed in place but not removed
// or reordered. Index 2 gives handle 5, and 5 >> 1 is 2 again.
struct Registry {
  std::mutex lock;
  std::vector<std::pair<std::string, std::vector<TModuleExport>>> builtins;
};

Registry& Modules() {
  // Built on first use, so a registration made while other files' statics are being initialised
  // finds it ready.
  static Registry registry;
  return registry;
}

bool IsBuiltin(HMODULE m) { return (m & 1) != 0; }

}  // namespace

void RegisterBuiltinModule(const std::string& Name, std::vector<TModuleExport> Exports) {
  Registry& r = Modules();
  std::lock_guard<std::mutex> hold(r.lock);
  for (auto& entry : r.builtins)
    if (SameText(entry.first, Name)) {
      // The index stays the same, so handles already given out look up the new exports from now
      // on.
      entry.second = std::move(Exports);
      return;
    }
  r.builtins.emplace_back(Name, std::move(Exports));
}

std::string ModuleFileName(const std::string& Name) {
  std::string folder = ExtractFilePath(Name);
  std::string file = LowerCase(ExtractFileName(Name));
  // "Plugins/NAME.DLL" becomes "Plugins/name.so"; a file called just ".dll" is too short to match
  // and stays as it is.
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".dll") == 0) file.replace(file.size() - 4, 4, ".so");
  return folder + file;
}

HMODULE LoadLibrary(const std::string& Name) {
  {
    Registry& r = Modules();
    std::lock_guard<std::mutex> hold(r.lock);
    for (size_t i = 0; i < r.builtins.size(); ++i)
      if (SameText(r.builtins[i].first, Name)) return BuiltinHandle(i);
  }
  std::string path = ModuleFileName(Name);
  if (path.find('/') == std::string::npos) path = ProgramFolder() + path;
  if (!FileExists(path)) {
    lastError = ERROR_MOD_NOT_FOUND;
    lastLoadError = path + ": no such module";
    return 0;
  }
  // The registry lock is released by now: initialisers of the opened module run inside dlopen, and
  // one that registers a built-in module would otherwise deadlock.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    lastError = ERROR_MOD_NOT_FOUND;
    const char* why = dlerror();
    lastLoadError = why ? why : path;
    return 0;
  }
  return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
  if (Module == 0 || !ProcName) {
    lastError = Module == 0 ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND;
    return nullptr;
  }
  if (IsBuiltin(Module)) {
    Registry& r = Modules();
    std::lock_guard<std::mutex> hold(r.lock);
    const size_t index = BuiltinIndex(Module);
    if (index >= r.builtins.size()) {
      lastError = ERROR_INVALID_HANDLE;
      return nullptr;
    }
    for (const TModuleExport& e : r.builtins[index].second)
      if (std::strcmp(e.name, ProcName) == 0) return e.proc;
    lastError = ERROR_PROC_NOT_FOUND;
    return nullptr;
  }
  void* symbol = dlsym(reinterpret_cast<void*>(Module), ProcName);
  if (!symbol) {
    lastError = ERROR_PROC_NOT_FOUND;
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

bool FreeLibrary(HMODULE Module) {
  if (IsBuiltin(Module)) {
    Registry& r = Modules();
    std::lock_guard<std::mutex> hold(r.lock);
    // Nothing is unloaded for a built-in module; the handle is only checked and keeps working
    // afterwards.
    if (BuiltinIndex(Module) < r.builtins.size()) return true;
  } else if (Module != 0 && dlclose(reinterpret_cast<void*>(Module)) == 0) {
    return true;
  }
  lastError = ERROR_INVALID_HANDLE;
  return false;
}

uint32_t GetLastError() { return lastError; }

std::string ModuleLoadError() { return lastLoadError; }
