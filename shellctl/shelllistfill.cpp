// Filling the shell list from its folder, the differential refresh, the
// filter and the items' data coming and going.

#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"
#include "platform/shell/idlist.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelllistrefresh.h"
#include "shellctl/shellnaming.h"

namespace {

// How often a refresh waiting for an edit to close looks again.
constexpr uint32_t kRetryDelay = 400;
// The attributes the list asks of every item it is offered.
constexpr uint32_t kAddItemAttributes = 0xF20B0000;

// Items().BeginUpdate for a scope.
struct TItemsUpdate {
  explicit TItemsUpdate(TListItems& items) : items_(items) { items_.BeginUpdate(); }
  ~TItemsUpdate() { items_.EndUpdate(); }
  TListItems& items_;
};

}  // namespace

// ------------------------------------------------------------------ filling

void TScCustomShellList::Fill() {
  if (!HandleAllocated()) return;
  if (busy_ || IsEditing()) {
    DeferRefresh();
    return;
  }
  TScreenCursor hourglass;
  {
    TItemsUpdate update(Items());
    ClearItems();
  }
  {
    TItemsUpdate update(Items());
    IShellFolder* folder = nullptr;
    OleCheck(BindToShellFolder(folder_->GetPidl(), &folder));
    std::unique_ptr<IShellFolder, void (*)(IShellFolder*)> held(folder, [](IShellFolder* f) { f->Release(); });
    BeginFilter();
    TScopeExit endFilter{[this] { EndFilter(); }};
    FillFromFolder(folder, folder_->GetPidl());
  }
  if (HasOption(options_, ptsloDynamicRefresh)) StartWatching();
}

void TScCustomShellList::FillFromFolder(IShellFolder* Folder, PCIDL FolderPidl) {
  TItemsUpdate update(Items());
  if (OnFillStart) OnFillStart(this);
  TScopeExit complete{[this] {
    SetAllocBy(256);
    if (OnFillComplete) OnFillComplete(this);
  }};
  ClearItems();
  std::unique_ptr<TScShellListSource> previous = std::move(source_);
  source_ = std::make_unique<TScShellListSource>();
  source_->Open(Folder, FolderPidl);
  // The items made so far belong to the folder that failed.
  TScopeExit restore{[&] {
    ClearItems();
    source_ = std::move(previous);
  }};
  SetupColumns();
  TScFolderItems found;
  bool refused = false;
  const HRESULT hr = EnumerateFolder(Folder, OwnerWindow(), EnumFlags(), found, &refused);
  // A folder that cannot be read, and E_FAIL, show nothing without a word.
  if (!refused && hr != E_FAIL) {
    OleCheck(hr);
    SetAllocBy(static_cast<int>(found.Items().size()));
    for (size_t i = 0; i < found.Items().size(); ++i) {
      TOwnedPidl item(found.Take(i));
      uint32_t attributes = 0;
      if (CanAddItem(item.get(), attributes)) AddShellItem(item.release(), attributes);
    }
    SortItems();
    if (Items().Count() > 0) Items()[0]->SetFocused(true);
  }
  restore.Dismiss();
}

bool TScCustomShellList::CanAddItem(PCIDL Item, uint32_t& Attributes) {
  Attributes = kAddItemAttributes;
  PCIDL items[] = {Item};
  if (FAILED(source_->Folder()->GetAttributesOf(1, items, &Attributes))) Attributes = 0;
  if (!HasOption(options_, ptsloNonFilesystemAncestors) && !(Attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
    return false;
  if (HasOption(options_, ptsloHideFoldersWhenLinkedToTree) && tree_ && (Attributes & SFGAO_FOLDER) &&
      (Attributes & SFGAO_FILESYSTEM))
    return false;
  return DoAddItem(source_->Folder(), source_->FolderPidl(), Attributes, Item);
}

bool TScCustomShellList::DoAddItem(IShellFolder* Folder, PCIDL FolderPidl, uint32_t Attributes, PCIDL Item) {
  bool allow = true;
  if (filter_.Active() && !(Attributes & SFGAO_FOLDER)) {
    std::string parsing;
    GetPidlDisplayName(Folder, Item, dnkForParsing, parsing);
    allow = MatchesFilter(ExtractFileName(parsing), false);
  }
  if (allow && OnAddItem) OnAddItem(this, Folder, FolderPidl, Item, Attributes, allow);
  return allow;
}

void TScCustomShellList::AddShellItem(PIDL Item, uint32_t Attributes) {
  pendingData_ = new TScShListData(*source_, Item);
  pendingAttributes_ = Attributes;
  // On failure InsertItem did not get to take the data.
  TScopeExit drop{[this] {
    delete pendingData_;
    pendingData_ = nullptr;
  }};
  Items().Add();
  drop.Dismiss();
}

void TScCustomShellList::InsertItem(TListItem* Item) {
  if (TScShListData* data = pendingData_) {
    pendingData_ = nullptr;
    Item->SetData(data);
    if (pendingAttributes_ & SFGAO_SHARE) Item->SetOverlayIndex(0);
    else if (pendingAttributes_ & SFGAO_LINK) Item->SetOverlayIndex(1);
    if (pendingAttributes_ & SFGAO_GHOSTED) Item->SetCut(true);
    const int subItems = source_->Details() ? Columns().Count() - 1 : 3;
    for (int i = 0; i < subItems; ++i) Item->SubItems().Add("");
    // A real caption at once: lists read while hidden show the names too.
    Item->SetCaption(data->GetDisplayName());
  }
  TScCustomListView::InsertItem(Item);
}

void TScCustomShellList::ClearItems() {
  TItemsUpdate update(Items());
  Items().Clear();
}

void TScCustomShellList::Delete(TListItem* Item) {
  if (Item == dropItem_) dropItem_ = nullptr;
  std::unique_ptr<TScShListData> data(DataOf(Item));
  if (data) {
    if (OnDeleteItem) OnDeleteItem(this, Item, data.get());
    Item->SetData(nullptr);
  }
  TScCustomListView::Delete(Item);
}

// ----------------------------------------------------------------- refresh

void TScCustomShellList::RefreshList() {
  if (busy_ || IsEditing()) {
    DeferRefresh();
    return;
  }
  // Items a program added to a list never filled have no folder to compare
  // with, and a list moved while it waited has another folder to show.
  if (Items().Count() == 0 || !source_->Folder() || !ShowsItsFolder()) {
    Fill();
    return;
  }
  // What a scheduled refresh would see is seen now.
  timer_->SetEnabled(false);
  TScreenCursor hourglass;
  if (OnFillStart) OnFillStart(this);
  BeginFilter();
  Items().BeginUpdate();
  TScopeExit complete{[this] {
    EndFilter();
    Items().EndUpdate();
    if (OnFillComplete) OnFillComplete(this);
    SetAllocBy(256);
  }};
  std::vector<TScKnownItem> known;
  known.reserve(static_cast<size_t>(Items().Count()));
  for (int i = 0; i < Items().Count(); ++i)
    if (TScShListData* data = DataOf(Items()[i])) known.push_back({data->RelPidl(), Items()[i]});
  TScFolderItems fresh;
  if (FAILED(EnumerateFolder(source_->Folder(), OwnerWindow(), EnumFlags(), fresh))) {
    // What could not be read counts as gone.
    TScFolderItems partial;
    partial.Items().swap(fresh.Items());
  }
  std::vector<void*> vanished;
  // In a file-system folder a changed size or date makes a fresh item.
  DiffFolderItems(source_->Folder(), !source_->Path().empty(), known, fresh, vanished);
  for (void* item : vanished) static_cast<TListItem*>(item)->Delete();
  SetAllocBy(static_cast<int>(fresh.Items().size()));
  for (size_t i = 0; i < fresh.Items().size(); ++i) {
    TOwnedPidl item(fresh.Take(i));
    TScopeExit report{[this] {
      MessageBox(OwnerWindow(), "Exception in AddNewShellItem", Application ? Application->Title() : "", MB_OK);
    }};
    uint32_t attributes = 0;
    if (CanAddItem(item.get(), attributes)) AddShellItem(item.release(), attributes);
    report.Dismiss();
  }
}

void TScCustomShellList::DeferRefresh() {
  refreshPending_ = true;
  // A cancelled edit does not say so: look again until it has closed.
  if (IsEditing()) RestartTimer(kRetryDelay);
}

bool TScCustomShellList::ShowsItsFolder() const {
  const PCIDL wanted = folder_->GetPidl(), shown = source_->FolderPidl();
  if (ILIsEmpty(wanted) || ILIsEmpty(shown)) return ILIsEmpty(wanted) && ILIsEmpty(shown);
  return ILIsSameBytes(wanted, shown);
}

// ------------------------------------------------------------------ filter

void TScCustomShellList::BeginFilter() { filter_.Begin(PidlToPath(folder_->GetPidl())); }

bool TScCustomShellList::MatchesFilter(const std::string& FileName, bool IsFolder) {
  return filter_.Matches(FileName, IsFolder);
}

void TScCustomShellList::EndFilter() { filter_.End(); }
