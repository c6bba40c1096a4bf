/*
 * Shows a modal tree of shell folders and returns the absolute item list of the one chosen.
 * SHBrowseForFolder builds the form and calls Run, which adds the root, reports to the callback,
 * then waits in ShowModal or hands over to the hook. Fill reads a tree level when its node is
 * first expanded or a selection has to pass through it. A choice or a cancel ends in Finish, which
 * stores the result that Run passes to the caller. Open forms are also kept in a map by window
 * handle, through which GetDlgItem finds their child windows.
 */
#include "platform/shell/browseforfolder.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/core/paths.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/treeview.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/parentfont.h"
#include "platform/gui/window/qtstring.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/sharedsystemimages.h"

namespace {

TBrowseForFolderHook& Hook() {
  static TBrowseForFolderHook hook;
  return hook;
}

// The status line: one line of text, clipped at the right.
class TStatusLine : public TWinControl, public TFontHolder {
public:
  using TWinControl::TWinControl;
  TFont& Font() override { return font_; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value) {
    text_ = Value;
    Invalidate();
  }

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override {
    TWinControl::PaintClient(Painter, Region);
    Painter.setFont(QtFont(font_.Data()));
    Painter.setPen(QtColor(font_.Color()));
    Painter.drawText(QRect(0, 0, Width(), Height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ToQString(text_));
  }

private:
  TFont font_;
  std::string text_;
};

struct TRelease {
  void operator()(IUnknown* Interface) const { Interface->Release(); }
};
template <class T>
using TRef = std::unique_ptr<T, TRelease>;

// The folder of an absolute list; nullptr when it is none.
TRef<IShellFolder> BindFolder(PCIDL Absolute) {
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
  TRef<IShellFolder> root(desktop);
  if (ILIsEmpty(Absolute)) return root;
  IShellFolder* folder = nullptr;
  if (FAILED(root->BindToObject(Absolute, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)))) return nullptr;
  return TRef<IShellFolder>(folder);
}

// Filled by the form's constructor and emptied by its destructor, so a handle found here belongs
// to a living form.
std::map<HWND, TFolderChooserForm*>& OpenChoosers() {
  static std::map<HWND, TFolderChooserForm*> open;
  return open;
}

}  // namespace

class TFolderChooserForm : public TForm, public TFolderChooser {
public:
  explicit TFolderChooserForm(BROWSEINFO& Info);
  ~TFolderChooserForm() override;

  PIDL Run();
  HWND Item(int Id);

  TCustomForm& Form() override { return *this; }
  bool SelectPath(const std::string& Path) override;
  std::string SelectedPath() override;
  void SetEditText(const std::string& Text) override { edit_->SetText(Text); }
  std::string StatusText() override { return status_->Text(); }
  bool OKEnabled() override { return ok_->Enabled(); }
  void PressOK() override;
  void PressCancel() override { Finish(nullptr); }

protected:
  void WndProc(TMessage& Message) override;

private:
  // Gives 0 without a callback; for BFFM_VALIDATEFAILED that counts as the answer that closes the
  // chooser.
  int Notify(UINT Msg, LPARAM LParam) { return info_.lpfn ? info_.lpfn(Handle(), Msg, LParam, info_.lParam) : 0; }
  TTreeNode* AddNode(TTreeNode* Parent, PIDL Absolute);
  void Fill(TTreeNode* Node);
  bool SelectPidl(PCIDL Absolute);
  PCIDL NodePidl(TTreeNode* Node) const { return Node ? static_cast<PCIDL>(Node->Data()) : nullptr; }
  void SelectionChanged(TTreeNode* Node);
  void Finish(PIDL Result);

  // A reference to the caller's struct: it must outlive the form, and Run writes the icon index
  // back through it.
  BROWSEINFO& info_;
  TLabel* title_;
  TStatusLine* status_;
  TCustomTreeView* tree_;
  TLabel* editLabel_;
  TEdit* edit_;
  TButton *ok_, *cancel_;
  TImageList images_{nullptr};
  std::vector<TOwnedPidl> pidls_;
  // Nodes already read, including those whose folder could not be listed, so none is tried twice.
  std::set<TTreeNode*> filled_;
  TOwnedPidl result_;
  // The caller hears of selection changes once it has heard of the window.
  bool initialized_ = false;
  bool done_ = false;
};

TFolderChooserForm::TFolderChooserForm(BROWSEINFO& Info) : TForm(nullptr), info_(Info) {
  SetCaption("Browse for Folder");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  const bool editBox = info_.ulFlags & BIF_EDITBOX;
  const bool statusLine = info_.ulFlags & BIF_STATUSTEXT;
  // The optional rows push the rest down: with neither, the buttons sit at 278 and the client
  // height is 313; with both, 327 and 362.
  int y = 8;
  title_ = new TLabel(this);
  title_->SetParent(this);
  title_->SetAutoSize(false);
  title_->SetWordWrap(true);
  title_->SetBounds(12, y, 306, 30);
  title_->SetCaption(info_.lpszTitle);
  y += 32;
  // Created even without BIF_STATUSTEXT, hidden and with no height, so that status messages and
  // Item have a control to use.
  status_ = new TStatusLine(this);
  status_->SetParent(this);
  status_->SetBounds(12, y, 306, statusLine ? 18 : 0);
  status_->SetVisible(statusLine);
  if (statusLine) y += 20;
  ShareSystemImages(images_, true);
  tree_ = new TCustomTreeView(this);
  tree_->SetParent(this);
  tree_->SetBounds(12, y, 306, 230);
  tree_->SetImages(&images_);
  tree_->OnExpanding = [this](TObject*, TTreeNode* Node, bool&) { Fill(Node); };
  tree_->OnChange = [this](TObject*, TTreeNode* Node) { SelectionChanged(Node); };
  y += 238;
  editLabel_ = new TLabel(this);
  editLabel_->SetParent(this);
  editLabel_->SetBounds(12, y + 3, 50, 16);
  editLabel_->SetCaption("Folder:");
  editLabel_->SetVisible(editBox);
  edit_ = new TEdit(this);
  edit_->SetParent(this);
  edit_->SetBounds(62, y, 256, 21);
  edit_->SetVisible(editBox);
  if (editBox) y += 29;
  ok_ = new TButton(this);
  ok_->SetParent(this);
  ok_->SetCaption("OK");
  ok_->SetDefault(true);
  ok_->SetBounds(162, y, 75, 25);
  ok_->OnClick = [this](TObject*) { PressOK(); };
  cancel_ = new TButton(this);
  cancel_->SetParent(this);
  cancel_->SetCaption("Cancel");
  cancel_->SetCancel(true);
  cancel_->SetBounds(243, y, 75, 25);
  cancel_->OnClick = [this](TObject*) { PressCancel(); };
  SetClientHeight(y + 35);
  OpenChoosers()[Handle()] = this;
  DoCreate();
}

TFolderChooserForm::~TFolderChooserForm() {
  DoDestroy();
  OpenChoosers().erase(Handle());
}

HWND TFolderChooserForm::Item(int Id) {
  switch (Id) {
    case kBrowseStatusId: return status_->Handle();
    case 1: return ok_->Handle();
    case 2: return cancel_->Handle();
    default: return 0;
  }
}

// Takes ownership of Absolute: pidls_ keeps the list and the node holds the bare pointer, so the
// entry must stay as long as the node is used. The node starts with an expand mark though its
// children are unknown; Fill corrects that.
TTreeNode* TFolderChooserForm::AddNode(TTreeNode* Parent, PIDL Absolute) {
  SHFILEINFO file;
  SHGetFileInfo(Absolute, 0, &file, SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  pidls_.emplace_back(Absolute);
  TTreeNode* node = tree_->Items().AddChildObject(Parent, file.szDisplayName, Absolute);
  node->SetImageIndex(file.iIcon);
  node->SetSelectedIndex(file.iIcon);
  node->SetHasChildren(true);
  return node;
}

// The node's items, folders first as the shell sorts them.
void TFolderChooserForm::Fill(TTreeNode* Node) {
  // A second call for a node returns here, so expansion and SelectPidl may both ask without
  // doubling the children.
  if (!Node || !filled_.insert(Node).second) return;
  PCIDL parent = NodePidl(Node);
  TRef<IShellFolder> folder = BindFolder(parent);
  IEnumIDList* listing = nullptr;
  uint32_t flags = SHCONTF_FOLDERS;
  if (info_.ulFlags & BIF_BROWSEINCLUDEFILES) flags |= SHCONTF_NONFOLDERS;
  if (!folder || FAILED(folder->EnumObjects(Handle(), flags, &listing)) || !listing) {
    Node->SetHasChildren(false);
    return;
  }
  TRef<IEnumIDList> items(listing);
  std::vector<TOwnedPidl> found;
  PIDL item = nullptr;
  uint32_t fetched = 0;
  while (items->Next(1, &item, &fetched) == S_OK && fetched == 1) found.emplace_back(item);
  // The low 16 bits of the result hold the order as a signed number: 0xFFFF becomes -1, so a goes
  // before b, while 0 and 1 do not put it first.
  std::sort(found.begin(), found.end(), [&](const TOwnedPidl& a, const TOwnedPidl& b) {
    return static_cast<int16_t>(folder->CompareIDs(0, a.get(), b.get()) & 0xFFFF) < 0;
  });
  tree_->Items().BeginUpdate();
  for (const TOwnedPidl& relative : found) {
    // GetAttributesOf narrows this mask to what the item has, so both bits must still be set for
    // an expand mark.
    uint32_t attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
    PCIDL one = relative.get();
    folder->GetAttributesOf(1, &one, &attributes);
    // Enumerated lists are relative to their folder; nodes need absolute ones, since BindFolder
    // starts at the desktop.
    TTreeNode* child = AddNode(Node, ILCombine(parent, relative.get()));
    child->SetHasChildren((attributes & SFGAO_FOLDER) && (attributes & SFGAO_HASSUBFOLDER));
  }
  if (found.empty()) Node->SetHasChildren(false);
  tree_->Items().EndUpdate();
}

// Walks from the root node towards Absolute, one list item per level, filling each node before
// searching its children. With a root of 1 item and a target of 3, the loop tries lists of 2 and 3
// items; equal depth selects the root itself. When a level has no match the selection is not
// touched, but levels already passed remain expanded.
bool TFolderChooserForm::SelectPidl(PCIDL Absolute) {
  TTreeNode* node = tree_->Items().GetFirstNode();
  const int rootDepth = ILItemCount(NodePidl(node)), depth = ILItemCount(Absolute);
  if (!node || depth < rootDepth) return false;
  TOwnedPidl start(ILCloneFirstN(Absolute, rootDepth));
  if (!ILIsSameBytes(start.get(), NodePidl(node))) return false;
  for (int n = rootDepth + 1; n <= depth; ++n) {
    Fill(node);
    TOwnedPidl step(ILCloneFirstN(Absolute, n));
    // The folder's own comparison: an item whose time or size changed since is the same item.
    TRef<IShellFolder> folder = BindFolder(NodePidl(node));
    if (!folder) return false;
    TTreeNode* next = nullptr;
    // CompareIDs takes lists relative to the folder, hence only the last item of each.
    for (TTreeNode* c = node->getFirstChild(); c && !next; c = c->getNextSibling())
      if ((folder->CompareIDs(0, ILFindLastID(NodePidl(c)), ILFindLastID(step.get())) & 0xFFFF) == 0) next = c;
    if (!next) return false;
    node->SetExpanded(true);
    node = next;
  }
  tree_->SetSelected(node);
  node->MakeVisible();
  return true;
}

bool TFolderChooserForm::SelectPath(const std::string& Path) {
  PIDL parsed = nullptr;
  if (FAILED(SHParseDisplayName(Path, &parsed))) return false;
  TOwnedPidl owned(parsed);
  return SelectPidl(owned.get());
}

std::string TFolderChooserForm::SelectedPath() {
  std::string path;
  if (TTreeNode* node = tree_->Selected()) SHGetPathFromIDList(NodePidl(node), path);
  return path;
}

// Copies the node's name into the edit box, which lets PressOK tell a typed name from an unchanged
// one.
void TFolderChooserForm::SelectionChanged(TTreeNode* Node) {
  if (!Node) return;
  std::string path;
  const bool fileSystem = SHGetPathFromIDList(NodePidl(Node), path);
  if (info_.ulFlags & BIF_RETURNONLYFSDIRS) ok_->SetEnabled(fileSystem);
  edit_->SetText(Node->Text());
  if (initialized_) Notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(NodePidl(Node)));
}

void TFolderChooserForm::PressOK() {
  if (!ok_->Enabled()) return;
  TTreeNode* node = tree_->Selected();
  const std::string typed = edit_->Text();
  // Text equal to the selected node's name counts as untouched, and the node's own list is
  // returned below instead of a parsed path.
  if ((info_.ulFlags & BIF_EDITBOX) && !typed.empty() && (!node || typed != node->Text())) {
    // A typed name: absolute, or in the selected folder.
    const std::string path = typed[0] == '/' ? typed : SelectedPath() + "/" + typed;
    PIDL parsed = nullptr;
    if ((FolderExists(path) || ((info_.ulFlags & BIF_BROWSEINCLUDEFILES) && FileExists(path))) &&
        SUCCEEDED(SHParseDisplayName(path, &parsed))) {
      Finish(parsed);
      return;
    }
    // Without BIF_VALIDATE a name that leads nowhere is dropped and the selected node, if there is
    // one, is taken instead.
    if (info_.ulFlags & BIF_VALIDATE) {
      if (Notify(BFFM_VALIDATEFAILED, reinterpret_cast<LPARAM>(typed.c_str())) == 0) Finish(nullptr);
      return;
    }
  }
  // A copy, because pidls_ keeps the node's own list and frees it with the form.
  if (node) Finish(ILClone(NodePidl(node)));
}

// Takes ownership of Result; null means cancelled. Setting the modal result ends ShowModal, and
// done_ tells Run that a decision was made.
void TFolderChooserForm::Finish(PIDL Result) {
  result_.reset(Result);
  done_ = true;
  SetModalResult(Result ? mrOk : mrCancel);
}

// The callback steers the open chooser with the BFFM messages, which are answered here and do not
// reach the base class. BFFM_SETSELECTION reports through Result whether the item was found.
void TFolderChooserForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case BFFM_SETSTATUSTEXT:
      status_->SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      return;
    case BFFM_ENABLEOK: ok_->SetEnabled(Message.LParam != 0); return;
    case BFFM_SETSELECTION:
      if (Message.WParam) Message.Result = SelectPath(reinterpret_cast<const char*>(Message.LParam));
      else Message.Result = SelectPidl(reinterpret_cast<PCIDL>(Message.LParam));
      return;
    default: break;
  }
  TForm::WndProc(Message);
}

PIDL TFolderChooserForm::Run() {
  TTreeNode* root = AddNode(nullptr, ILClone(info_.pidlRoot));
  Fill(root);
  root->SetExpanded(true);
  // The root is selected before BFFM_INITIALIZED goes out, so a callback that answers with
  // BFFM_SETSELECTION replaces this default. Changes up to then are not reported one by one; the
  // BFFM_SELCHANGED below tells the selection they left.
  tree_->SetSelected(root);
  Notify(BFFM_INITIALIZED, 0);
  initialized_ = true;
  if (TTreeNode* selected = tree_->Selected()) Notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(NodePidl(selected)));
  if (Hook()) Hook()(*this);
  else ShowModal();
  if (!done_) Finish(nullptr);
  if (result_) {
    SHFILEINFO file;
    SHGetFileInfo(result_.get(), 0, &file, SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (info_.pszDisplayName) *info_.pszDisplayName = file.szDisplayName;
    info_.iImage = file.iIcon;
  }
  // Gives the list up, so that the form's destructor does not free what the caller now owns.
  return result_.release();
}

PIDL SHBrowseForFolder(BROWSEINFO& Info) {
  TFolderChooserForm chooser(Info);
  return chooser.Run();
}

// Knows only open folder choosers: any other handle gives 0, as does an id that Item does not
// list.
HWND GetDlgItem(HWND Dialog, int Id) {
  auto found = OpenChoosers().find(Dialog);
  return found == OpenChoosers().end() ? 0 : found->second->Item(Id);
}

void SetBrowseForFolderHook(TBrowseForFolderHook Hook) { ::Hook() = std::move(Hook); }
