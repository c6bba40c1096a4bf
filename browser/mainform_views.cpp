// TfrmMain: the view types, the folder shown, the selection and the preview.

#include "browser/mainform.h"
#include "browser/preview.h"
#include "platform/core/pathhelpers.h"
#include "browser/thumbnail.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/shell/idlist.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"
#include "widgets/headlabel.h"

namespace {

// GetSelectedFilesText joins paths with line breaks, so a name holding one would read there as two
// files.
bool HasLineBreak(const std::string& Name) { return Name.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool TfrmMain::ThumbnailsShown() const { return lvThumbs->Visible(); }

// Returns an empty string for the root, which RefreshContents takes as having no folder to list.
// The root is recognised by its empty item id list, before any path is asked for.
std::string TfrmMain::SelectedFolderPath() {
  // The namespace's root is virtual: it holds more than its folder's entries.
  if (ILIsEmpty(ScShellTree1->SelectedFolder().GetPidl())) return "";
  return ScShellTree1->GetSelectedPath();
}

// The thumbnail build puts each square's full path in its first sub-item. A null item, or one
// without sub-items, gives an empty string, so callers need no check of their own before calling.
std::string TfrmMain::StoredPath(TListItem* Item) {
  return Item && Item->SubItems().Count() > 0 ? Item->SubItems()[0] : std::string();
}

// Item is dereferenced unchecked, so callers must rule out null first.
std::string TfrmMain::ShellItemPath(TListItem* Item) {
  return IncludeTrailingSlash(SelectedFolderPath()) + Item->Caption();
}

std::string TfrmMain::GetSelectedFile() {
  if (ThumbnailsShown()) return lvThumbs->SelCount() > 0 ? StoredPath(lvThumbs->Selected()) : std::string();
  if (ScShellList1->SelCount() == 0) return "";
  TScShListData* data = ScShellList1->GetSelectedData();
  return data ? IncludeTrailingSlash(SelectedFolderPath()) + data->GetFileName() : std::string();
}

// Files come in the order the visible view lists them. Entries without a path are dropped, so the
// result can be shorter than ItemCount or SelectedCount.
std::vector<std::string> TfrmMain::ListedFiles(bool SelectedOnly) {
  std::vector<std::string> files;
  const auto add = [&](TListItem* Item, const std::string& Path) {
    if ((!SelectedOnly || Item->Selected()) && !Path.empty()) files.push_back(Path);
  };
  if (ThumbnailsShown()) {
    for (int i = 0; i < lvThumbs->Items().Count(); ++i) add(lvThumbs->Items()[i], StoredPath(lvThumbs->Items()[i]));
    return files;
  }
  const std::string folder = IncludeTrailingSlash(SelectedFolderPath());
  for (int i = 0; i < ScShellList1->Items().Count(); ++i) {
    TScShListData* data = ScShellList1->GetItemData(i);
    const std::string name = data ? data->GetFileName() : std::string();
    // An empty name is passed on bare so that add drops it; with the folder in front, the folder
    // itself would be listed as a file.
    add(ScShellList1->Items()[i], name.empty() ? name : folder + name);
  }
  return files;
}

std::string TfrmMain::GetSelectedFilesText() {
  std::string text;
  for (const std::string& path : ListedFiles(true)) {
    if (HasLineBreak(path)) continue;
    if (!text.empty()) text += "\r\n";
    text += path;
  }
  return text;
}

int TfrmMain::ItemCount() { return ThumbnailsShown() ? lvThumbs->Items().Count() : ScShellList1->Items().Count(); }

int TfrmMain::SelectedCount() {
  if (!ThumbnailsShown()) return ScShellList1->SelCount();
  int count = 0;
  for (int i = 0; i < lvThumbs->Items().Count(); ++i)
    if (lvThumbs->Items()[i]->Selected()) ++count;
  return count;
}

void TfrmMain::CheckViewItems() {
  // Each view's pop-up item shares the menu item's action, and so its check.
  TMenuItem* const items[] = {miThumbnail, miLargeIcons, miSmallIcons, miList, miDetails};
  for (uint8_t v = vtThumbnail; v <= vtDetails; ++v) items[v]->Action()->SetChecked(v == viewType_);
}

// viewType_ is set before CheckViewItems, which compares against it. The grid is shown before
// RefreshContents, because ThumbnailsShown reads the grid's visibility and the thumbnails load
// only when it is true. A value above vtDetails is stored but leaves every item unchecked and the
// shown control as it was.
void TfrmMain::SetViewType(uint8_t Value) {
  viewType_ = Value;
  CheckViewItems();
  if (Value == vtThumbnail) {
    ScShellList1->Hide();
    lvThumbs->Show();
    RefreshContents();
  } else if (Value <= vtDetails) {
    // Also indexed by view type. The first entry is a filler, as vtThumbnail is handled by the
    // branch above; it keeps the other styles at their own index.
    static constexpr TViewStyle kStyles[] = {vsIcon, vsIcon, vsSmallIcon, vsList, vsReport};
    lvThumbs->Hide();
    ScShellList1->Show();
    ScShellList1->SetViewStyle(kStyles[Value]);
  }
}

void TfrmMain::RefreshContents() {
  // Runs on the early return too, so the commands are updated even while the form is starting.
  TScopeExit last{[this] { UpdateCommandStates(); }};
  if (starting_) return;
  if (!SelectedFolderPath().empty()) {
    UpdateHeading();
    // During a search fileList_ holds the results, so the folder's own files are not loaded.
    if (ThumbnailsShown() && !searching_) LoadFolderThumbnails();
  } else {
    // A running build owns the grid; it is refreshed when the build ends.
    if (ThumbnailsShown() && !Building()) lvThumbs->Items().Clear();
    UpdateHeading();
  }
}

void TfrmMain::UpdateHeading() {
  headedFolder_ = SelectedFolderPath();
  kzhContents->SetCaption("Contents of: " + headedFolder_);
}

// The ignored flag means that a deselected item is previewed as well as a selected one;
// ShowPreview guards against the repeat this can cause after a failure.
void TfrmMain::ScShellList1SelectItem(TObject*, TListItem* Item, bool) {
  if (!selectingAll_ && Item) ShowPreview(ShellItemPath(Item));
}

void TfrmMain::lvThumbsSelectItem(TObject*, TListItem* Item, bool) {
  const std::string path = StoredPath(Item);
  if (!selectingAll_ && !path.empty()) ShowPreview(path);
}

void TfrmMain::ListMouseMove(TCustomListView& List, int X, int Y) {
  TListItem* item = List.GetItemAt(X, Y);
  if (!item)
    lblFileName->SetCaption("");
  else
    lblFileName->SetCaption(&List == lvThumbs ? StoredPath(item) : ShellItemPath(item));
}

void TfrmMain::SelectAllItems() {
  // Selecting item by item would otherwise load a preview for each one. The scope exit clears the
  // flag even if a call below raises.
  selectingAll_ = true;
  TScopeExit done{[this] { selectingAll_ = false; }};
  if (ThumbnailsShown()) {
    for (int i = 0; i < lvThumbs->Items().Count(); ++i) lvThumbs->Items()[i]->SetSelected(true);
    lvThumbs->SetFocus();
  } else {
    ScShellList1->SelectAll();
    ScShellList1->SetFocus();
  }
}

void TfrmMain::ShowPreview(const std::string& Path) {
  TScopeExit last{[this] { UpdateCommandStates(); }};
  // The list reports the item it deselects too: a file whose preview has
  // just failed is not tried again when the selection leaves it.
  if (!failedPreview_.empty() && Path == failedPreview_) return;
  failedPreview_.clear();
  // Armed before the load, so a raised error records Path on its way out and the next call for the
  // same file returns early. A normal return dismisses it, also when PreviewFile returns false for
  // a missing file, so that file can be tried again. Selecting a different file clears the record.
  TScopeExit failed{[&] { failedPreview_ = Path; }};
  PreviewFile(*tnPreview, Path);
  failed.Dismiss();
}
