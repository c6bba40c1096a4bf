// TfrmMain: the HTML thumbnail gallery wizard for the folder shown.

#include "browser/gallerywizard.h"
#include "browser/mainform.h"
#include "platform/core/paths.h"
#include "platform/gui/window/application.h"

void TfrmMain::OpenGalleryWizard() {
  TOwnedPtr<TfrmHTMLThumbWizard> wizard(new TfrmHTMLThumbWizard(Application));
  wizard->CurrentFolder = IncludeTrailingSlash(SelectedFolderPath());
  wizard->SelectedFiles = ListedFiles(true);
  wizard->AllFiles = ListedFiles(false);
  wizard->ShowModal();
}
