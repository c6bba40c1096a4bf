// TfrmMain: the selected picture as the desktop's wallpaper, through a BMP
// file beside it.

#include "browser/mainform.h"
#include "imaging/views/raster.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "widgets/wallpaper.h"

void TfrmMain::SetSelectedAsWallpaper(bool Tile, bool Stretch) {
  const std::string path = GetSelectedFile();
  if (path.empty() || !FileExists(path)) return;
  std::string bmp = ChangeFileExt(path, ".bmp");
  // A BMP picture is its own wallpaper file, whatever the case of its name.
  if (SameText(bmp, path)) bmp = path;
  // An existing file of the name is used as it is, never overwritten.
  if (!FileExists(bmp)) {
    Raster1->LoadFromFile(path);
    Raster1->SaveToFile(bmp);
    // A save stopped through its progress leaves no file.
    if (!FileExists(bmp)) return;
  }
  // The mode only once the picture is ready: a picture that cannot be
  // converted leaves the desktop as it was.
  WallPaper1->SetTile(Tile);
  WallPaper1->SetStretch(Stretch);
  WallPaper1->SetWallpaper(bmp);
  // The desktop is one the program cannot set, or its tool failed: the user
  // would otherwise see nothing happen.
  if (!WallPaper1->Applied())
    MessageBox(Handle(),
               "The picture was saved for the wallpaper as\n\n" + bmp +
                   "\n\nbut the desktop did not take it. Choose that file as the wallpaper in the desktop's own "
                   "settings.",
               kBrowserTitle, MB_OK | MB_ICONWARNING);
}
