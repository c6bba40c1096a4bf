// shelldemo FOLDER [SECONDS [icon|small|list|report]] [--where FILE]
// A test tool: a form with a shell tree on the left and a shell list linked
// to it, showing FOLDER (selected in the tree) in report view unless another
// style is named. Quits after SECONDS when given and not 0. With --where,
// once FOLDER is shown, FILE gets the screen centre of every tree node
// ("node TEXT X Y") and list item ("item CAPTION X Y"), so that a test can
// drive the mouse over them from outside.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

// Where the nodes and items are on screen, written whole and then renamed
// into place, so a reader never sees half of it.
void WriteWhere(const std::string& File, TScShellTree& Tree, TScShellList& List) {
  std::ofstream out(File + ".part");
  for (TTreeNode* node = Tree.Items().GetFirstNode(); node; node = node->GetNext()) {
    if (!node->IsVisible()) continue;
    const TRect r = node->DisplayRect(true);
    const TPoint at = Tree.ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    out << "node " << node->Text() << " " << at.X << " " << at.Y << "\n";
  }
  for (int i = 0; i < List.Items().Count(); ++i) {
    TListItem* item = List.Items()[i];
    const TRect r = item->DisplayRect(drBounds);
    const TPoint at = List.ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    out << "item " << item->Caption() << " " << at.X << " " << at.Y << "\n";
  }
  out.close();
  std::rename((File + ".part").c_str(), File.c_str());
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TApplication application;
  application.SetTitle("shelldemo");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string where;
  if (args.size() >= 2 && args[args.size() - 2] == "--where") {
    where = args.back();
    args.resize(args.size() - 2);
  }
  const std::string folder = !args.empty() ? args[0] : ".";
  const int seconds = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;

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
  list->SetViewStyle(StyleNamed(args.size() > 2 ? args[2] : "report"));
  tree->SetShellList(list);

  form.Show();
  QTimer::singleShot(50, [tree, list, folder, where] {
    PIDL pidl = nullptr;
    if (SUCCEEDED(PathToPidl(folder, &pidl))) tree->SelectPidl(pidl);
    ShellFree(pidl);
    tree->FlushPendingSync();
    if (!where.empty()) QTimer::singleShot(200, [tree, list, where] { WriteWhere(where, *tree, *list); });
  });
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
