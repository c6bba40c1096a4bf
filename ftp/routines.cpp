/*
 * Title-cases the program folder, searches lists without regard to case and centres items in rows,
 * keeping no state.
 */
#include "ftp/routines.h"

#include "platform/core/programfolders.h"
#include "platform/core/stringlist.h"
#include "platform/core/sysutils.h"
#include "platform/gui/drawing/canvas.h"

std::string ProgramFolder(bool TitleCase) {
  std::string folder = ProgramFolder();
  if (!TitleCase) return folder;
  folder = LowerCase(folder);
  // Stopping one short spares the closing '/': "/opt/my app/" becomes "/Opt/My App/".
  for (size_t i = 0; i + 1 < folder.size(); ++i)
    if (i == 0 || folder[i - 1] == ' ' || folder[i - 1] == '/') folder[i] = UpperCase(folder.substr(i, 1))[0];
  return folder;
}

int IndexOfText(const TStringList& List, const std::string& Text) {
  for (int i = 0; i < List.Count(); ++i)
    if (SameText(List[i], Text)) return i;
  return -1;
}

// A row from 20 to 38 and a height of 16 give (58 - 16) / 2 = 21.
int VCenterTop(const TRect& Rect, int Height) { return (Rect.Top + Rect.Bottom - Height) / 2; }

int VCenterTextTop(const TRect& Rect, TCanvas& Canvas, const std::string& Text) {
  return VCenterTop(Rect, Canvas.TextHeight(Text));
}
