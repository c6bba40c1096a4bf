// thumbviewdemo FOLDER [vertical|horizontal] [SIZE] [normal|center|fit]
// A test tool: the thumbnail scroll box showing a folder in a form, its
// selection (Ctrl and Shift with the mouse) in the form's caption.

#include <QApplication>
#include <cstdlib>
#include <string>

#include "browser/thumbview.h"
#include "formats/registration.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/form.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  TApplication app;
  app.Initialize();
  RegisterImageFormats();
  TForm* form = nullptr;
  app.CreateForm(form);
  form->SetCaption("Thumbview demo");
  form->SetBounds(20, 20, 620, 500);
  auto* view = new TThumbview(form);
  view->SetParent(form);
  view->SetAlign(alClient);
  const std::string mode = argc > 2 ? argv[2] : "vertical";
  view->SetScrollMode(mode == "horizontal" ? SMHorizontal : SMVertical);
  if (argc > 3) view->SetSize(std::atoi(argv[3]));
  const std::string align = argc > 4 ? argv[4] : "normal";
  view->SetAlignView(align == "center" ? VTCenter : align == "fit" ? VTFitToScreen : VTNormal);
  view->OnStopScanning = [form, view](TObject*) {
    form->SetCaption("Thumbview demo: " + std::to_string(view->Count()) + " pictures");
  };
  view->OnClick = [form, view](TObject*) { form->SetCaption("Selected: " + view->SelectedFile()); };
  view->SetDirectory(argc > 1 ? argv[1] : ".");
  form->Show();
  app.Run();
  return 0;
}
