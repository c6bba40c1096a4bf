/*
 * Builds the viewer's path from AppFolder, which ends in '/', and fills a local TVQFileAssociate
 * with it, the texts and the extensions before RememberExtensions is called on it.
 */
#include "viewer/viewerassociate.h"

#include "appcore/fileassociate.h"
#include "formats/imageformats.h"
#include "platform/core/pathhelpers.h"

std::string ViewerProgramPath() { return AppFolder() + "viewer"; }

void RememberViewerFileTypes() {
  TVQFileAssociate associate(nullptr);
  associate.IniFileName = AppFolder() + "associate.ini";
  associate.OpenWith = ViewerProgramPath();
  associate.ExtDescription = "TavrinImage";
  associate.FileDescription = "Tavrin Image";
  associate.ParamString = "%1";
  for (const std::string& ext : AssociatedExtensions()) associate.Extensions.Add(ext);
  associate.RememberExtensions();
}
