/*
 * Puts file lists on the clipboard and reads them back, translating between paths with a cut flag
 * and several MIME formats. Each public function opens the clipboard through a scope object that
 * closes it on every return path, and the shared reader relies on its caller having done so.
 */
#include "platform/gui/system/fileclipboard.h"

#include "platform/core/fileuri.h"
#include "platform/gui/clipboard/clipboard.h"
#include "platform/gui/system/dropfiles.h"
#include "platform/gui/system/transferformats.h"

namespace {

const char kGnomeFiles[] = "x-special/gnome-copied-files";
const char kKdeCut[] = "application/x-kde-cutselection";

// Opens the clipboard for the scope.
class TClipboardSession {
public:
  explicit TClipboardSession(HWND Owner) : open_(OpenClipboard(Owner)) {}
  ~TClipboardSession() {
    if (open_) CloseClipboard();
  }
  // A copy would close the clipboard a second time.
  TClipboardSession(const TClipboardSession&) = delete;
  TClipboardSession& operator=(const TClipboardSession&) = delete;
  bool Open() const { return open_; }

private:
  bool open_;
};

// Needs the clipboard open. The format that carries its own action is preferred; if that action is
// unknown, the result is none, without falling back to the plain URI list.
std::optional<TClipboardFiles> ReadFiles() {
  TClipboardFiles files;
  if (auto gnome = GetClipboardMimeData(kGnomeFiles)) {
    const size_t eol = gnome->find('\n');
    const std::string action = gnome->substr(0, eol);
    if (action != "copy" && action != "cut") return std::nullopt;
    files.Cut = action == "cut";
    if (eol != std::string::npos) files.Paths = LocalFilesOfUriList(gnome->substr(eol + 1));
  } else if (auto list = GetClipboardMimeData(kUriList)) {
    files.Paths = LocalFilesOfUriList(*list);
    auto kde = GetClipboardMimeData(kKdeCut);
    // Looks at the first character only; missing or empty data means copy.
    files.Cut = kde && kde->compare(0, 1, "1") == 0;
  }
  if (files.Paths.empty()) return std::nullopt;
  return files;
}

}  // namespace

bool SetClipboardFiles(HWND Owner, const TClipboardFiles& Files, const std::vector<uint8_t>& IdList) {
  TClipboardSession session(Owner);
  if (!session.Open() || !EmptyClipboard()) return false;
  std::string uris, lines;
  for (const std::string& path : Files.Paths) {
    const std::string uri = FileUriOfPath(path);
    uris += uri + "\r\n";
    lines += "\n" + uri;
  }
  bool ok = SetClipboardMimeData(kUriList, uris) &&
            SetClipboardMimeData(kGnomeFiles, (Files.Cut ? "cut" : "copy") + lines);
  if (ok && Files.Cut) ok = SetClipboardMimeData(kKdeCut, "1");
  if (ok && !IdList.empty()) {
    HGLOBAL block = GlobalBlockOf(IdList);
    ok = block && SetClipboardData(ShellIdListClipboardFormat(), block);
    GlobalFree(block);
  }
  return ok;
}

std::optional<TClipboardFiles> GetClipboardFiles(HWND Owner) {
  TClipboardSession session(Owner);
  return session.Open() ? ReadFiles() : std::nullopt;
}

void ClearClipboardCut(HWND Owner, const TClipboardFiles& Moved) {
  TClipboardSession session(Owner);
  if (!session.Open()) return;
  auto now = ReadFiles();
  // Reading and emptying share one session, so the contents are compared and cleared without
  // closing in between. Paths must match in order too.
  if (now && now->Cut && now->Paths == Moved.Paths) EmptyClipboard();
}
