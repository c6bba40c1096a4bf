/*
 * Builds the chooser's window in code, lays it out by hand and ties the tree to the buttons. The
 * constructor holds back the tree's automatic filling so that options, base folder and selection
 * can be set first; DoShow puts the option back and fills the tree. A new selection reaches
 * TreeChanged, which enables the buttons and then passes the item list to OnSelChange. The push
 * buttons and the speed buttons share CreateFolder and DeleteFolder, which leave the work to the
 * tree.
 */
#include "shellctl/folderbrowseform.h"

#include "platform/gui/drawing/canvas.h"
#include "shellctl/shelltreedata.h"

namespace {

constexpr int kGlyph = 16;

// A 16 x 16 folder on the transparent colour, with a mark: a yellow star for
// a new folder, a red cross for deleting.
void DrawFolderGlyph(TBitmap& glyph, bool Delete) {
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(kGlyph, kGlyph);
  TCanvas& c = glyph.Canvas();
  c.Brush().SetColor(clFuchsia);
  c.FillRect(TRect{0, 0, kGlyph, kGlyph});
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(RGB(240, 200, 60));
  const TPoint folder[] = {{1, 4}, {6, 4}, {8, 6}, {14, 6}, {14, 14}, {1, 14}};
  c.Polygon(folder);
  if (Delete) {
    c.Pen().SetColor(clRed);
    // The second pass is shifted one pixel to the right, which makes the strokes of the cross
    // thicker.
    for (int d = 0; d < 2; ++d) {
      c.MoveTo(8 + d, 1);
      c.LineTo(15 + d, 8);
      c.MoveTo(15 + d, 1);
      c.LineTo(8 + d, 8);
    }
  } else {
    c.Brush().SetColor(clYellow);
    c.Pen().SetColor(RGB(160, 120, 0));
    const TPoint star[] = {{12, 0}, {13, 3}, {16, 3}, {14, 5}, {15, 8}, {12, 6}, {9, 8}, {10, 5}, {8, 3}, {11, 3}};
    c.Polygon(star);
  }
}

// Form becomes the owner and Parent the container; they differ for the buttons that sit on
// ButtonPanel.
template <class T>
T* Place(TForm* Form, TWinControl* Parent) {
  auto* control = new T(Form);
  control->SetParent(Parent);
  return control;
}

}  // namespace

TScFrmFolderBrowseDlg::TScFrmFolderBrowseDlg(TComponent* AOwner) : TForm(AOwner) {
  SetBorderIcons(biSystemMenu | biMaximize);
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetClientWidth(358);
  SetClientHeight(313);
  SetConstraints(TSizeConstraints{366, 340, 0, 0});

  StatusTxt = Place<TScFrame>(this, this);
  StatusTxt->SetFrameStyle(ptfsNone);
  StatusTxt->SetFrameSpace(0);
  StatusTxt->SetAlignment(taLeftJustify);
  StatusTxt->SetBounds(12, 8, 276, 22);
  for (TSpeedButton** button : {&CreateNewFolderBtn, &DeleteFolderBtn}) {
    *button = Place<TSpeedButton>(this, this);
    (*button)->SetFlat(true);
    (*button)->SetBounds(0, 8, 23, 22);
    (*button)->SetShowHint(true);
  }
  CreateNewFolderBtn->SetHint("Create New Folder|Create a new folder here");
  DeleteFolderBtn->SetHint("Delete|Deletes the selected item(s).");
  DrawFolderGlyph(CreateNewFolderBtn->Glyph(), false);
  DrawFolderGlyph(DeleteFolderBtn->Glyph(), true);
  CreateNewFolderBtn->OnClick = [this](TObject*) { CreateFolder(); };
  DeleteFolderBtn->OnClick = [this](TObject*) { DeleteFolder(); };

  ButtonPanel = Place<TPanel>(this, this);
  ButtonPanel->SetBevelOuter(bvNone);
  ButtonPanel->SetHeight(41);
  ButtonPanel->SetAlign(alBottom);
  OkBtn = Place<TButton>(this, ButtonPanel);
  OkBtn->SetCaption("OK");
  OkBtn->SetDefault(true);
  // A modal result on a button closes the form and becomes the result of ShowModal, so OK and
  // Cancel need no click handler.
  OkBtn->SetModalResult(mrOk);
  CancelBtn = Place<TButton>(this, ButtonPanel);
  CancelBtn->SetCaption("Cancel");
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);
  CreateBtn = Place<TButton>(this, ButtonPanel);
  CreateBtn->SetCaption("&Create...");
  CreateBtn->OnClick = [this](TObject*) { CreateFolder(); };
  DeleteBtn = Place<TButton>(this, ButtonPanel);
  DeleteBtn->SetCaption("&Delete...");
  DeleteBtn->OnClick = [this](TObject*) { DeleteFolder(); };
  // The left edge of 0 is a placeholder here, as it is for the speed buttons; Arrange works out
  // the real one.
  for (TButton* button : {OkBtn, CancelBtn, CreateBtn, DeleteBtn}) button->SetBounds(0, 8, 75, 25);

  ScShellTree1 = Place<TScShellTree>(this, this);
  ScShellTree1->SetShowRoot(true);
  ScShellTree1->SetShowLines(true);
  ScShellTree1->SetOptions((1u << ptstoAutoFill) | (1u << ptstoVirtualFolders) | (1u << ptstoDesignInteractive) |
                           (1u << ptstoContextMenus) | (1u << ptstoDynamicRefresh));
  // The tree fills once the dialog's settings are in, when the form shows.
  autoFill_ = HasOption(ScShellTree1->Options(), ptstoAutoFill);
  ScShellTree1->SetOptions(ScShellTree1->Options() & ~(1u << ptstoAutoFill));
  ScShellTree1->OnChange = [this](TObject*, TTreeNode* Node) { TreeChanged(Node); };

  // Must stay the last control created: Arrange takes a non-null SizeGrip as the sign that the
  // other controls it touches exist.
  SizeGrip = Place<TSizeGrip>(this, this);
  Arrange();
  DoCreate();
}

TScFrmFolderBrowseDlg::~TScFrmFolderBrowseDlg() { DoDestroy(); }

void TScFrmFolderBrowseDlg::SetCreateDeleteButtons(bool Value) {
  CreateBtn->SetVisible(Value);
  DeleteBtn->SetVisible(Value);
  Arrange();
}

void TScFrmFolderBrowseDlg::Resize() {
  TForm::Resize();
  Arrange();
}

void TScFrmFolderBrowseDlg::Arrange() {
  if (!SizeGrip) return;  // still being built
  const int w = ClientWidth(), h = ClientHeight();
  // Works leftwards from the right margin, skipping hidden buttons so that they leave no gap. With
  // a client width of 358 and both buttons shown, Delete goes to 342 - 23 = 319 and Create to 311
  // - 23 = 288, leaving right at 280.
  int right = w - 16;
  for (TSpeedButton* button : {DeleteFolderBtn, CreateNewFolderBtn}) {
    if (!button->Visible()) continue;
    button->SetLeft(right - button->Width());
    right = button->Left() - 8;
  }
  // An unchanged right means that no speed button is shown, and the status line then runs to the
  // tree's right edge. In the example above it ends at 280 + 8 - 4 = 284, four pixels short of the
  // Create button, and is 272 wide.
  const int statusRight = right == w - 16 ? w - 12 : right + 8 - 4;
  StatusTxt->SetWidth(std::min(w - 24, statusRight - StatusTxt->Left()));
  const int treeTop = StatusTxt->Top() + StatusTxt->Height() + 8;
  ScShellTree1->SetBounds(12, treeTop, w - 24, ButtonPanel->Top() - 8 - treeTop);
  // Testing CreateBtn is enough, since SetCreateDeleteButtons switches both buttons together. At
  // width 358 the four buttons stand at 12 (OK), 91 (Cancel), 188 (Create) and 267 (Delete);
  // without the last two, OK moves to 188 and Cancel to 267.
  if (CreateBtn->Visible()) {
    OkBtn->SetLeft(ScShellTree1->Left());
    CancelBtn->SetLeft(OkBtn->Left() + OkBtn->Width() + 4);
    DeleteBtn->SetLeft(w - 16 - DeleteBtn->Width());
    CreateBtn->SetLeft(DeleteBtn->Left() - 4 - CreateBtn->Width());
  } else {
    CancelBtn->SetLeft(w - 16 - CancelBtn->Width());
    OkBtn->SetLeft(CancelBtn->Left() - 4 - OkBtn->Width());
  }
  SizeGrip->SetBounds(w - SizeGrip->Width(), h - SizeGrip->Height(), SizeGrip->Width(), SizeGrip->Height());
}

void TScFrmFolderBrowseDlg::DoShow() {
  Font().SetName("MS Sans Serif");
  // autoFill_ is not reset, so the tree is filled anew each time the form is shown.
  if (autoFill_) {
    ScShellTree1->SetOptions(ScShellTree1->Options() | (1u << ptstoAutoFill));
    ScShellTree1->FillTree();
  }
  // These texts are set at each show and replace what was set earlier, for example in
  // OnInitialized. OnFormShow is called last, so a handler there can still change them.
  OkBtn->SetCaption("OK");
  CancelBtn->SetCaption("Cancel");
  CreateNewFolderBtn->SetHint("Create Folder|Creates a new, empty folder.");
  DeleteFolderBtn->SetHint("Delete|Deletes the selected items.");
  if (Caption().empty()) SetCaption("Browse for Folder");
  TForm::DoShow();
  if (OnFormShow) OnFormShow(this);
}

void TScFrmFolderBrowseDlg::DoHide() {
  TForm::DoHide();
  if (OnFormClose) OnFormClose(this);
}

void TScFrmFolderBrowseDlg::TreeChanged(TTreeNode* Node) {
  TScShTreeData* data = ScShellTree1->GetNodeData(Node);
  // A node without data leaves the buttons as they are and raises no OnSelChange.
  if (!data) return;
  const bool path = !data->GetPath().empty();
  // Items with no path allow neither creating nor deleting. The tree's first node is its root: a
  // root with a path can take a new folder but cannot be deleted.
  const bool deletable = path && Node != ScShellTree1->Items().GetFirstNode();
  CreateBtn->SetEnabled(path);
  CreateNewFolderBtn->SetEnabled(path);
  DeleteBtn->SetEnabled(deletable);
  DeleteFolderBtn->SetEnabled(deletable);
  if (OnSelChange) OnSelChange(this, data->GetAbsIdList());
}

void TScFrmFolderBrowseDlg::CreateFolder() { ScShellTree1->CreateNewFolder(); }

void TScFrmFolderBrowseDlg::DeleteFolder() {
  // The verb is the shell's language-independent name, so it works whatever the menu caption says.
  ScShellTree1->InvokeNodeVerb(ScShellTree1->Selected(), "delete");
  ScShellTree1->RefreshNodes();
}
