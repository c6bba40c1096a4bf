/*
 * Runs a folder chooser whose form lives for one DoExecute call. The component's settings are
 * copied into a fresh form, the form is shown modally, and its size, its window state and, after
 * OK, its selected folder are copied back. form_ points at the form from just before DoInitialized
 * until DoExecute ends, which is how SetStatusText knows whether there is a form to update.
 */
#include "shellctl/folderbrowsedlg.h"

#include "platform/core/exceptions.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"

TScCustomFolderBrowseDlg::TScCustomFolderBrowseDlg(TComponent* AOwner)
    : TScDialog(AOwner), baseFolder_(std::make_unique<TScShellLocator>()),
      selection_(std::make_unique<TScShellLocator>()) {}

TScCustomFolderBrowseDlg::~TScCustomFolderBrowseDlg() = default;

void TScCustomFolderBrowseDlg::SetStatusText(const std::string& Value) {
  statusText_ = Value;
  if (form_) form_->StatusTxt->SetCaption(Value);
}

void TScCustomFolderBrowseDlg::ApplyOptions(TScFrmFolderBrowseDlg& Form) {
  const auto has = [this](TScFolderBrowseDlgOption Option) { return ((options_ >> Option) & 1u) != 0; };
  // Starts from the tree's present options, so bits the table does not list, such as
  // ptstoDynamicRefresh, keep the value the form's constructor gave them.
  TScShellTreeOptions tree = Form.ScShellTree1->Options();
  const std::pair<TScFolderBrowseDlgOption, TScShellTreeOption> mapped[] = {
      {ptfbOleDrag, ptstoOleDrag}, {ptfbOleDrop, ptstoOleDrop}, {ptfbIncludeNonFolders, ptstoIncludeNonFolders},
      {ptfbVirtualFolders, ptstoVirtualFolders}, {ptfbContextMenus, ptstoContextMenus}, {ptfbShowHidden, ptstoShowHidden},
  };
  for (const auto& [option, treeOption] : mapped) {
    if (has(option)) tree |= 1u << treeOption;
    else tree &= ~(1u << treeOption);
  }
  Form.ScShellTree1->SetOptions(tree);
  Form.SetCreateDeleteButtons(has(ptfbCreateDeleteButtons));
  Form.CreateNewFolderBtn->SetVisible(has(ptfbCreateFolderIcon));
  Form.DeleteFolderBtn->SetVisible(has(ptfbDeleteFolderIcon));
  Form.ScShellTree1->SetReadOnly(has(ptfbReadOnly));
  // SetCreateDeleteButtons has already arranged the form, but before the visibility of the two
  // speed buttons was settled, so the layout is worked out again.
  Form.Arrange();
}

bool TScCustomFolderBrowseDlg::DoExecute() {
  if (form_) throw Exception("TScFolderBrowseDlg form already active");
  TScreenCursor hourglass;
  std::unique_ptr<TScFrmFolderBrowseDlg> form(new TScFrmFolderBrowseDlg(Application));
  form->OnSelChange = OnSelChange;
  form->OnFormShow = OnFormShow;
  form->OnFormClose = OnFormClose;
  form->ScShellTree1->OnAddItem = OnAddItem;
  form->ScShellTree1->OnCustomDrawSh = OnTvCustomDrawSh;
  form->ScShellTree1->OnCustomDrawShEx = OnTvCustomDrawShEx;
  form->StatusTxt->SetCaption(statusText_);
  // The width and height are -1 until known; the form then keeps the size from its constructor.
  if (FormWidth() > 0) form->SetWidth(FormWidth());
  if (FormHeight() > 0) form->SetHeight(FormHeight());
  form->SetWindowState(FormWindowState());
  ApplyOptions(*form);
  form->SetCaption(title_.empty() ? "Browse for Folder" : title_);
  form->ScShellTree1->SetBaseFolder(baseFolder_.get());
  form->ScShellTree1->SetSelectedFolder(selection_.get());

  form_ = form.get();
  // Declared after form, so it is destroyed first: form_ is cleared before the form is deleted,
  // also when a handler throws.
  struct TForget {
    TScFrmFolderBrowseDlg*& form;
    ~TForget() { form = nullptr; }
  } forget{form_};
  DoInitialized();
  const bool chosen = form->ShowModal() == mrOk;
  // Size and state are kept after Cancel too; only the selection depends on OK.
  const TRect normal = form->NormalBounds();
  SetFormWidth(normal.Width());
  SetFormHeight(normal.Height());
  SetFormWindowState(form->WindowState());
  if (chosen) selection_->Assign(&form->ScShellTree1->SelectedFolder());
  return chosen;
}
