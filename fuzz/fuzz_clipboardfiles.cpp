// Files on the clipboard as another program left them: the text goes under
// the types the first byte picks (x-special/gnome-copied-files, text/uri-list,
// application/x-kde-cutselection). What the clipboard gives is one or more
// absolute local names without NUL, a cut only where the text said so, and
// putting them back gives back the same names and the same cut.

#include <QApplication>
#include <cstdint>
#include <string>

#include "fuzz/fuzzapplication.h"
#include "platform/gui/clipboard/clipboard.h"
#include "platform/gui/system/fileclipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication<QApplication>();
  if (size == 0) return 0;
  const uint8_t types = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool gnome = types & 1, uriList = types & 2, kde = types & 4;

  if (!OpenClipboard(0)) __builtin_trap();
  EmptyClipboard();
  if (gnome) SetClipboardMimeData("x-special/gnome-copied-files", text);
  if (uriList) SetClipboardMimeData("text/uri-list", text);
  if (kde) SetClipboardMimeData("application/x-kde-cutselection", text);
  CloseClipboard();

  const auto files = GetClipboardFiles(0);
  if (!files) return 0;
  if (files->Paths.empty()) __builtin_trap();
  for (const std::string& path : files->Paths)
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) __builtin_trap();
  const bool saidCut = gnome ? text.starts_with("cut") : kde && text.starts_with("1");
  if (files->Cut && !saidCut) __builtin_trap();

  if (!SetClipboardFiles(0, *files, {})) __builtin_trap();
  const auto again = GetClipboardFiles(0);
  if (!again || again->Paths != files->Paths || again->Cut != files->Cut) __builtin_trap();
  return 0;
}
