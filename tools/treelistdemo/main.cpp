// treelistdemo [SECONDS [icon|small|list]]
// A test tool: a TScCustomTreeView and two TScCustomListViews in report view
// with the system image lists, custom-drawn items and sort arrows in two
// display modes; the lower list in another view style when one is named.
// Quits after SECONDS when given.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/gui/controls/imagelist.h"
#include "shellctl/sctreelist.h"
#include "shellctl/shellicons.h"

namespace {

// Publishes OnScCustomDraw so that main can assign it from outside, and takes over the base
// constructors; it adds no behaviour of its own.
class TDemoTree : public TScCustomTreeView {
public:
  using TScCustomTreeView::OnScCustomDraw;
  using TScCustomTreeView::TScCustomTreeView;
};

class TDemoList : public TScCustomListView {
public:
  using TScCustomListView::OnScCustomDraw;
  using TScCustomListView::TScCustomListView;
};


struct Row {
  const char* name;
  const char* size;
  const char* type;
  int image;
};

// Builds one list in report view with the same seven rows each time, so that main can show two of
// them with different sorting. Owner goes to the constructor, while Window becomes the Qt parent.
TDemoList* MakeList(TComponent& Owner, QWidget& Window, TImageList& Images, TImageList& LargeImages, TRect Bounds) {
  auto* list = new TDemoList(&Owner);
  list->SetParentWidget(&Window);
  list->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  list->SetSmallImages(&Images);
  list->SetLargeImages(&LargeImages);
  list->SetHideSelection(false);
  list->SetViewStyle(vsReport);
  // Only the first element names std::pair. The element type is deduced from it, a const char*
  // with an int, and the bare braces after it are converted to that type.
  for (auto [caption, width] : {std::pair{"Name", 150}, {"Size", 70}, {"Type", 110}, {"Modified", 110}}) {
    TListColumn* column = list->Columns().Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  list->Columns()[1]->SetAlignment(taRightJustify);
  const Row rows[] = {
      {"Documents", "", "File folder", SII_FOLDER},         {"Pictures", "", "File folder", SII_FOLDER},
      {"holiday.jpg", "1,204 KB", "JPEG image", SII_DOCUMENT}, {"notes.txt", "2 KB", "Plain text", SII_DOCUMENT},
      {"report.pdf", "88 KB", "PDF document", SII_DOCUMENT},   {"shared", "", "File folder", SII_FOLDER},
      {"link to music", "", "File folder", SII_FOLDER},
  };
  // The caption fills column 0 and the subitems fill the next columns in the order they are added,
  // so these calls must follow the column order. For report.pdf, "88 KB" lands under Size and "PDF
  // document" under Type.
  for (const Row& row : rows) {
    TListItem* item = list->Items().Add();
    item->SetCaption(row.name);
    item->SetImageIndex(row.image);
    item->SubItems().Add(row.size);
    item->SubItems().Add(row.type);
    item->SubItems().Add("12/12/2026 08:06");
  }
  // Positions count from zero in the order of rows: 5 is "shared" and 6 is "link to music". A row
  // inserted above them would move the overlays to other items.
  list->Items()[5]->SetOverlayIndex(0);
  list->Items()[6]->SetOverlayIndex(1);
  // Items are matched by caption, not by position, so the colours stay with their items in any
  // order. The lambda captures nothing and can be called after MakeList has returned.
  list->OnScCustomDraw = [](TObject*, TScCustomDraw* CD, TListItem* Item) {
    if (Item->Caption() == "report.pdf") CD->Font().SetColor(clRed);
    if (Item->Caption() == "notes.txt") CD->Brush().SetColor(clYellow);
  };
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  TComponent owner(nullptr);
  QWidget window;
  window.setWindowTitle("treelistdemo");
  window.resize(700, 430);
  TImageList images(&owner), largeImages(&owner);
  ShareSystemIcons(images, ilsSmall);
  ShareSystemIcons(largeImages, ilsLarge);

  auto* tree = new TDemoTree(&owner);
  tree->SetParentWidget(&window);
  tree->SetBounds(8, 8, 200, 414);
  tree->SetImages(&images);
  tree->SetHideSelection(false);
  TTreeNode* desktop = tree->Items().AddChild(nullptr, "Desktop");
  desktop->SetImageIndex(SII_DESKTOP);
  desktop->SetSelectedIndex(SII_DESKTOP);
  desktop->SetHasChildren(true);
  // Fills the desktop node when it is first expanded. The count test keeps a second expansion from
  // adding the five children again, and the other nodes stay empty although they are marked as
  // having children. The lambda refers to locals of main, which last until the event loop ends.
  tree->OnExpanding = [&](TObject*, TTreeNode* Node, bool&) {
    if (Node->Count() > 0 || Node != desktop) return;
    for (auto [name, image] : {std::pair{"Home", SII_HOME}, {"Computer", SII_COMPUTER}, {"Pictures", SII_FOLDER},
                               {"Music", SII_FOLDER}, {"Projects", SII_FOLDER}}) {
      TTreeNode* node = tree->Items().AddChild(Node, name);
      node->SetImageIndex(image);
      node->SetSelectedIndex(image == SII_FOLDER ? SII_FOLDER_OPEN : image);
      node->SetHasChildren(true);
    }
    Node->Item(3)->SetOverlayIndex(1);
  };
  tree->OnScCustomDraw = [](TObject*, TScCustomDraw* CD, TTreeNode* Node) {
    if (Node->Text() == "Pictures") CD->Font().SetColor(clRed);
    if (Node->Text() == "Projects") CD->Brush().SetColor(clYellow);
  };
  // This runs the handler above, so it must follow its assignment. The selection depends on it:
  // index 0 is Desktop, 1 is Home and 2 is Computer.
  desktop->Expand(false);
  tree->Items()[2]->SetSelected(true);

  TDemoList* byName = MakeList(owner, window, images, largeImages, Bounds(216, 8, 476, 200));
  byName->SetSortColumn(0);
  byName->SetSortAscending(true);
  byName->SetSelected(byName->Items()[2]);

  TDemoList* bySize = MakeList(owner, window, images, largeImages, Bounds(216, 216, 476, 206));
  bySize->SetHeaderSortDisplayMode(ptlvLeftAlign);
  bySize->SetSortColumn(1);
  bySize->SetSortAscending(false);
  const std::string style = argc > 2 ? argv[2] : "";
  if (style == "icon") bySize->SetViewStyle(vsIcon);
  if (style == "small") bySize->SetViewStyle(vsSmallIcon);
  if (style == "list") bySize->SetViewStyle(vsList);

  window.show();
  tree->SetFocus();
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
