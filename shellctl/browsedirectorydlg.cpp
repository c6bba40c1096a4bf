/*
 * Runs the shell's folder chooser modally and keeps its settings and result in one component.
 * Execute turns the options into browse flags and calls SHBrowseForFolder, which reports back
 * through Callback. The opening message stores the window handle and applies the stored settings;
 * while that handle is set, the setters for selection, status, OK button and caption also act on
 * the open window. The selection is held both as a path and as an item id list. Closing replaces
 * both with the choice, or clears both on cancel.
 */
#include "shellctl/browsedirectorydlg.h"

#include "platform/core/paths.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/window/findcontrol.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/parentfont.h"
#include "platform/gui/window/screen.h"
#include "platform/shell/browseforfolder.h"
#include "platform/shell/shellapi.h"
#include "shellctl/statusfit.h"

namespace {

// The roots' special folders, the NT column of the platform's table.
constexpr int kRootCsidls[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0xFEFE};

// A path without its trailing '/', except the root.
std::string WithoutTrailingSlash(const std::string& Path) {
  return Path == "/" ? Path : ExcludeTrailingSlash(Path);
}

}  // namespace

// Indexes the table directly, so its order must match TRootID: idDrives is 13 and gives 17. A new
// root needs an entry at the same position.
int RootCsidl(TRootID Root) { return kRootCsidls[Root]; }

TdfsBrowseDirectoryDlg::TdfsBrowseDirectoryDlg(TComponent* AOwner) : TComponent(AOwner) {}

TdfsBrowseDirectoryDlg::~TdfsBrowseDirectoryDlg() = default;

// ------------------------------------------------------------------ setters

void TdfsBrowseDirectoryDlg::SetSelection(const std::string& Value) {
  // Compares with the stored form, which may already end in a slash: setting "/tmp" over "/tmp/"
  // is processed again and ends the same.
  if (Value == selection_) return;
  selection_ = Value;
  if (!selection_.empty() && selection_.back() != '/' && FolderExists(selection_)) selection_ += '/';
  if (window_) ApplySelection();
}

void TdfsBrowseDirectoryDlg::SetStatusText(const std::string& Value) {
  statusText_ = Value;
  if (window_) SendStatusText();
}

void TdfsBrowseDirectoryDlg::SetFitStatusText(bool Value) {
  fitStatusText_ = Value;
  if (window_) SendStatusText();
}

void TdfsBrowseDirectoryDlg::SetEnableOKButton(bool Value) {
  enableOK_ = Value;
  if (window_) SendMessage(window_, BFFM_ENABLEOK, 0, Value);
}

std::string TdfsBrowseDirectoryDlg::Caption() const {
  if (auto* form = dynamic_cast<TCustomForm*>(FindControl(window_))) return form->Caption();
  return caption_;
}

void TdfsBrowseDirectoryDlg::SetCaption(const std::string& Value) {
  caption_ = Value;
  if (auto* form = dynamic_cast<TCustomForm*>(FindControl(window_))) form->SetCaption(Value);
}

// ---------------------------------------------------------------- the chooser

std::string TdfsBrowseDirectoryDlg::FittedStatusText() const {
  TWinControl* status = fitStatusText_ ? FindControl(GetDlgItem(window_, kBrowseStatusId)) : nullptr;
  // A cross-cast that yields null for a missing control or one without a font. A font found
  // therefore means status is not null below.
  auto* font = dynamic_cast<TFontHolder*>(status);
  if (!font) return statusText_;
  // Measures off screen in the status line's own font, so the widths match what will be drawn.
  TImageDC measure;
  measure.Canvas().Font().Assign(font->Font());
  // The leading :: is needed because the member of the same name hides the free function.
  return ::FitStatusText(statusText_, status->ClientWidth(), FolderExists(statusText_),
                       [&](const std::string& Text) { return measure.Canvas().TextWidth(Text); });
}

void TdfsBrowseDirectoryDlg::SendStatusText() {
  // Kept in a named local so that the pointer stays valid until SendMessage returns.
  const std::string text = FittedStatusText();
  SendMessage(window_, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TdfsBrowseDirectoryDlg::ApplySelection() {
  // A path wins over the id list. An empty path without a list also comes here, which passes the
  // empty selection on to the window.
  if (!selection_.empty() || !selectionPidl_) {
    PIDL parsed = nullptr;
    if (SUCCEEDED(SHParseDisplayName(selection_, &parsed))) selectionPidl_.reset(parsed);
    const std::string path = WithoutTrailingSlash(selection_);
    SendMessage(window_, BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(path.c_str()));
    return;
  }
  std::string path;
  SHGetPathFromIDList(selectionPidl_.get(), path);
  selection_ = path;
  // The 0 marks the value as an id list; the 1 above marks it as a path.
  SendMessage(window_, BFFM_SETSELECTION, 0, reinterpret_cast<LPARAM>(selectionPidl_.get()));
}

void TdfsBrowseDirectoryDlg::DoInitialized(HWND Window) {
  // Must come first: the helpers called below send to window_.
  window_ = Window;
  if (center_)
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(Window)))
      form->SetBounds((Screen->Width() - form->Width()) / 2, (Screen->Height() - form->Height()) / 2, form->Width(),
                      form->Height());
  SendMessage(Window, BFFM_ENABLEOK, 0, enableOK_);
  if (!statusText_.empty()) SendStatusText();
  if (!selection_.empty() || selectionPidl_) ApplySelection();
  if (!caption_.empty()) SetCaption(caption_);
  // Last, so that the handler finds every setting applied and can still change it.
  if (OnCreate) OnCreate(this);
}

void TdfsBrowseDirectoryDlg::DoSelChanged(HWND, PCIDL Pidl) {
  if (!showSelectionInStatus_ && !OnSelChanged) return;
  std::string path;
  // Items without a file system path are reported with an empty one.
  if (!SHGetPathFromIDList(Pidl, path)) path.clear();
  // Before the event, so a handler can replace the status text. This also overwrites the stored
  // text, which the next opening will start with.
  if (showSelectionInStatus_) SetStatusText(path);
  if (OnSelChanged) OnSelChanged(this, path, Pidl);
}

void TdfsBrowseDirectoryDlg::DoValidateFailed(const std::string& Path, bool& Cancel) {
  if (OnValidateFailed) OnValidateFailed(this, Path, Cancel);
}

int TdfsBrowseDirectoryDlg::Callback(HWND Window, UINT Msg, LPARAM LParam) {
  switch (Msg) {
    case BFFM_INITIALIZED: DoInitialized(Window); return 0;
    case BFFM_SELCHANGED: DoSelChanged(Window, reinterpret_cast<PCIDL>(LParam)); return 0;
    case BFFM_VALIDATEFAILED: {
      bool cancel = false;
      DoValidateFailed(reinterpret_cast<const char*>(LParam), cancel);
      // 0 lets the chooser close, 1 keeps it open. Without a handler cancel stays false, so a
      // rejected path keeps it open.
      return cancel ? 0 : 1;
    }
    default: return 0;
  }
}

bool TdfsBrowseDirectoryDlg::Execute() {
  // For example, options 0x41 give BIF_RETURNONLYFSDIRS, BIF_EDITBOX and BIF_VALIDATE.
  UINT flags = 0;
  if (options_ & bfDirectoriesOnly) flags |= BIF_RETURNONLYFSDIRS;
  if (options_ & bfDomainOnly) flags |= BIF_DONTGOBELOWDOMAIN;
  if (options_ & bfAncestors) flags |= BIF_RETURNFSANCESTORS;
  if (options_ & bfComputers) flags |= BIF_BROWSEFORCOMPUTER;
  if (options_ & bfPrinters) flags |= BIF_BROWSEFORPRINTER;
  if (options_ & bfIncludeFiles) flags |= BIF_BROWSEINCLUDEFILES;
  if (options_ & bfEditBox) flags |= BIF_EDITBOX | BIF_VALIDATE;
  // Decided before the window opens, so a text set only later does not ask for a status line.
  if (!statusText_.empty() || showSelectionInStatus_) flags |= BIF_STATUSTEXT;

  // A root with no counterpart here leaves the tree unrestricted.
  PIDL root = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(0, RootCsidl(root_), &root))) root = nullptr;
  // Owns the root list until Execute returns; info merely borrows it.
  TOwnedPidl ownedRoot(root);
  std::string displayName;
  BROWSEINFO info;
  info.pidlRoot = root;
  info.pszDisplayName = &displayName;
  info.lpszTitle = title_;
  info.ulFlags = flags;
  info.lpfn = [this](HWND Window, UINT Msg, LPARAM LParam, LPARAM) { return Callback(Window, Msg, LParam); };
  TOwnedPidl chosen(SHBrowseForFolder(info));
  // The window is gone, so setters go back to storing only.
  window_ = 0;

  if (!chosen) {
    // A cancel also forgets a selection set beforehand, but leaves the image index as it was.
    selection_.clear();
    selectionPidl_.reset();
    return false;
  }
  std::string path;
  if (!SHGetPathFromIDList(chosen.get(), path)) path.clear();
  // A computer may have no path; one displayed as SERVER becomes "//SERVER".
  if ((options_ & bfComputers) && path.empty()) path = "//" + displayName;
  imageIndex_ = info.iImage;
  // When the chooser gave no icon, the small system icon of the path is looked up.
  if (imageIndex_ == -1) {
    SHFILEINFO file;
    SHGetFileInfo(path.c_str(), 0, &file, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    imageIndex_ = file.iIcon;
  }
  selection_ = path;
  selectionPidl_ = std::move(chosen);
  return true;
}
