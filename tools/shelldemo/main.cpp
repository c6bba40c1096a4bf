// shelldemo FOLDER [SECONDS [icon|small|list|report]]
// A test tool: a form with a shell tree on the left and a shell list linked
// to it, showing FOLDER (selected in the tree) in report view unless another
// style is named. Quits after SECONDS when given and not 0.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "platform/gui/controls/splitter.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/form.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllist.h"
#include "shellctl/shellnaming.h"
#include "shellctl/shelltree.h"

namespace {

TViewStyle StyleNamed(const std::string& Name) {
  if (Name == "icon") return vsIcon;
  if (Name == "small") return vsSmallIcon;
  if (Name == "list") return vsList;
  return vsReport;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TApplication application;
  application.SetTitle("shelldemo");
  const std::string folder = argc > 1 ? argv[1] : ".";
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;

  TForm form(nullptr);
  form.SetCaption("shelldemo");
  form.SetClientWidth(900);
  form.SetClientHeight(520);
  auto* tree = new TScShellTree(&form);
  tree->SetParent(&form);
  tree->SetAlign(alLeft);
  tree->SetWidth(260);
  auto* splitter = new TSplitter(&form);
  splitter->SetParent(&form);
  splitter->SetAlign(alLeft);
  splitter->SetLeft(261);
  auto* list = new TScShellList(&form);
  list->SetParent(&form);
  list->SetAlign(alClient);
  list->SetViewStyle(StyleNamed(argc > 3 ? argv[3] : "report"));
  tree->SetShellList(list);

  form.Show();
  QTimer::singleShot(50, [tree, folder] {
    PIDL pidl = nullptr;
    if (SUCCEEDED(PathToPidl(folder, &pidl))) tree->SelectPidl(pidl);
    ShellFree(pidl);
  });
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
