/*
 * Keeps its values in function-local statics, built on first use, so widths saved by one list are
 * what the next load in the process reads.
 */
#include "shellctl/shellcontrolsunit.h"

#include "platform/gui/system/transferformats.h"

UINT ShellIdListFormat() { return ShellIdListClipboardFormat(); }

TMemoryStream& SharedColumnWidths() {
  static TMemoryStream stream;
  return stream;
}

void SaveColumnWidths(const std::vector<int32_t>& widths) {
  TMemoryStream& s = SharedColumnWidths();
  s.Clear();
  int32_t count = static_cast<int32_t>(widths.size());
  s.WriteBuffer(&count, 4);
  for (int32_t w : widths) s.WriteBuffer(&w, 4);
}

void LoadColumnWidths(std::vector<int32_t>& widths) {
  TMemoryStream& s = SharedColumnWidths();
  s.SetPosition(0);
  int32_t count = 0;
  // A stream nothing was saved to gives a short read, and widths keeps the caller's values.
  if (s.Read(&count, 4) < 4) return;
  // With 5 saved and 3 columns i stops at 3; a negative count applies nothing.
  for (size_t i = 0; count > 0 && i < static_cast<size_t>(count) && i < widths.size(); ++i) {
    int32_t w = 0;
    if (s.Read(&w, 4) < 4) return;
    widths[i] = w;
  }
}

TDirectoryColsMemo& RememberedDirectoryCols() {
  static TDirectoryColsMemo memo;
  return memo;
}
