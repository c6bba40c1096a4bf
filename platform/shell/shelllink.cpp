/*
 * Reads shortcuts, either symbolic links or .desktop files, behind the COM shell link interfaces.
 * CoCreateInstance makes the object, Load fills its state, and the getters then hand out copies of
 * that state. Before a successful Load they report E_FAIL, apart from the hotkey and show command,
 * which are constants. Resolve is a separate step that looks for the target on disk and fills in
 * the find data, so GetPath returns default find data until it has succeeded.
 */
#include "platform/shell/shelllink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/core/applicationentry.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/shell/desktopentry.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellplaces.h"

namespace {

// A file that cannot be opened reads as empty, and one longer than limit is cut there without an
// error.
std::string ReadText(const std::string& path, size_t limit) {
  FILE* f = fopen(path.c_str(), "rbe");
  if (!f) return {};
  std::string text(limit, '\0');
  text.resize(fread(text.data(), 1, limit, f));
  fclose(f);
  return text;
}

std::string DirectoryOf(const std::string& path) {
  const std::string dir = ExtractFileDir(path);
  return dir.empty() ? "." : dir;
}

// A program name without a slash is looked up along PATH.
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* pathVar = std::getenv("PATH");
  std::string paths = pathVar ? pathVar : "/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= paths.size()) {
    size_t end = paths.find(':', pos);
    if (end == std::string::npos) end = paths.size();
    std::string candidate = paths.substr(pos, end - pos) + "/" + program;
    // Empty PATH entries are skipped, so "/usr/bin::/bin" tries two folders and not the current
    // one.
    if (end > pos && access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  // An empty result does not stop Load; Resolve later reports it as file not found.
  return {};
}

std::string JoinArguments(const std::vector<std::string>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) {
    if (!out.empty()) out += ' ';
    // Arguments with a space or tab are put in quotes, so a b and c become "a b" c.
    out += args[i].find_first_of(" \t") == std::string::npos ? args[i] : "\"" + args[i] + "\"";
  }
  return out;
}

class TShellLink final : public IShellLinkA, public IPersistFile {
public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Both bases derive from IUnknown, so that request must go through the same base each time:
    // COM compares this pointer to tell objects apart.
    if (riid == IID_IUnknown || riid == IID_IShellLinkA) *ppv = static_cast<IShellLinkA*>(this);
    else if (riid == IID_IPersistFile) *ppv = static_cast<IPersistFile*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because no member may be touched after delete this.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Load(const char* fileName, uint32_t) override {
    if (!fileName) return E_INVALIDARG;
    // Clearing first means a failed Load leaves loaded false instead of the previous shortcut's
    // data.
    state_ = {};
    std::string file = fileName;
    struct stat st {};
    // lstat sees the link itself; stat would follow it and the symlink branch would never be
    // taken.
    if (lstat(file.c_str(), &st) != 0) return HResultFromErrno(errno);
    if (S_ISLNK(st.st_mode)) return LoadSymlink(file);
    std::string lower = LowerCase(file);
    if (S_ISREG(st.st_mode) && lower.size() > 8 && lower.compare(lower.size() - 8, 8, ".desktop") == 0)
      return LoadDesktopEntry(file);
    return E_FAIL;
  }

  HRESULT Resolve(HWND, uint32_t) override {
    if (!state_.loaded) return E_FAIL;
    // A link to a web address has no file to look for, so it resolves without a check.
    if (!state_.checkTarget) return S_OK;
    struct stat st {};
    if (state_.target.empty() || stat(state_.target.c_str(), &st) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    state_.findData = FindDataFromStat(st, ExtractFileName(state_.target));
    return S_OK;
  }

  HRESULT GetPath(std::string& path, WIN32_FIND_DATA* fd, uint32_t) override {
    path = state_.target;
    if (fd) *fd = state_.findData;
    return state_.loaded ? S_OK : E_FAIL;
  }
  HRESULT GetIDList(PIDL* ppidl) override {
    if (!ppidl) return E_POINTER;
    *ppidl = nullptr;
    // Only absolute paths can become item lists; a URL target or a program that was not found
    // fails here.
    if (!state_.loaded || state_.target.empty() || state_.target.front() != '/') return E_FAIL;
    return SHParseDisplayName(state_.target, ppidl);
  }
  HRESULT GetDescription(std::string& text) override { return Text(state_.description, text); }
  HRESULT GetWorkingDirectory(std::string& dir) override { return Text(state_.workingDir, dir); }
  HRESULT GetArguments(std::string& args) override { return Text(state_.arguments, args); }
  HRESULT GetHotkey(uint16_t* hotkey) override {
    if (!hotkey) return E_POINTER;
    *hotkey = 0;
    return S_OK;
  }
  HRESULT GetShowCmd(int* showCmd) override {
    if (!showCmd) return E_POINTER;
    *showCmd = SW_SHOWNORMAL;
    return S_OK;
  }
  HRESULT GetIconLocation(std::string& iconPath, int* iconIndex) override {
    if (iconIndex) *iconIndex = 0;
    return Text(state_.iconPath, iconPath);
  }

private:
  HRESULT Text(const std::string& value, std::string& out) const {
    out = value;
    return state_.loaded ? S_OK : E_FAIL;
  }

  HRESULT LoadSymlink(const std::string& file) {
    std::string target(4096, '\0');
    for (;;) {
      ssize_t n = readlink(file.c_str(), target.data(), target.size());
      if (n < 0) return HResultFromErrno(errno);
      // readlink does not report cutting, so a result that fills the buffer may be incomplete and
      // is read again with twice the size, 4096 then 8192.
      if (static_cast<size_t>(n) < target.size()) {
        target.resize(static_cast<size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    // A relative target counts from the link's own folder: ../c in /a/b/link gives /a/c.
    state_.target = NormalizePath(target.front() == '/' ? target : DirectoryOf(file) + "/" + target);
    state_.loaded = state_.checkTarget = true;
    return S_OK;
  }

  HRESULT LoadDesktopEntry(const std::string& file) {
    auto entry = ParseDesktopEntry(ReadText(file, 1 << 20));
    if (!entry) return E_FAIL;
    state_.description = entry->comment;
    state_.iconPath = entry->icon;
    state_.workingDir = entry->path;
    if (entry->type == "Link") {
      std::string path = PathOfFileUrl(entry->url);
      state_.target = path.empty() ? entry->url : path;
      // When the URL yields no path it is kept whole as the target, and Resolve leaves it
      // unchecked.
      state_.checkTarget = !path.empty();
    } else if (entry->type == "Application") {
      std::vector<std::string> args = ExecArguments(entry->exec, "");
      if (args.empty()) return E_FAIL;
      state_.target = FindProgram(args[0]);
      state_.arguments = JoinArguments(args, 1);
      state_.checkTarget = true;
    } else {
      return E_FAIL;
    }
    state_.loaded = true;
    return S_OK;
  }

  // What Load read; emptied by each Load.
  struct LinkState {
    std::string target, arguments, description, workingDir, iconPath;
    WIN32_FIND_DATA findData;
    bool loaded = false;
    bool checkTarget = false;  // a path that Resolve can look for
  };

  std::atomic<ULONG> refs_{1};
  LinkState state_;
};

}  // namespace

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t clsContext, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
  constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
  if (!(clsid == CLSID_ShellLink) || !(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* link = new TShellLink();
  HRESULT hr = link->QueryInterface(riid, ppv);
  // Drops the creating reference. After a successful QueryInterface the caller's remains; after a
  // failed one this deletes the object.
  link->Release();
  return hr;
}
