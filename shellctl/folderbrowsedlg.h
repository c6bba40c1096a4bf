#pragma once
// TScFolderBrowseDlg: a modal folder chooser built on the shell folder tree,
// in a resizable form that keeps its size and state between runs. The
// chosen folder is the selection locator; cancelling keeps it.

#include <cstdint>
#include <memory>
#include <string>

#include "shellctl/folderbrowseform.h"
#include "shellctl/scdialog.h"

enum TScFolderBrowseDlgOption : int {
  ptfbCreateDeleteButtons = 0, ptfbContextMenus, ptfbReadOnly, ptfbIncludeNonFolders, ptfbOleDrag, ptfbOleDrop,
  ptfbCreateFolderIcon, ptfbDeleteFolderIcon, ptfbVirtualFolders, ptfbShowHidden,
};
// A set of options as bits.
using TScFolderBrowseDlgOptions = uint32_t;
inline constexpr TScFolderBrowseDlgOptions kDefaultFolderBrowseOptions =
    (1u << ptfbContextMenus) | (1u << ptfbCreateFolderIcon) | (1u << ptfbDeleteFolderIcon) | (1u << ptfbShowHidden);

class TScCustomFolderBrowseDlg : public TScDialog {
public:
  explicit TScCustomFolderBrowseDlg(TComponent* AOwner);
  ~TScCustomFolderBrowseDlg() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }
  TScShellLocator& BaseFolder() { return *baseFolder_; }
  void SetBaseFolder(const TScShellLocator& Value) { baseFolder_->Assign(&Value); }
  TScFolderBrowseDlgOptions Options() const { return options_; }
  void SetOptions(TScFolderBrowseDlgOptions Value) { options_ = Value; }
  std::string GetSelectionPath() { return selection_->GetPath(); }
  void SetSelectionPath(const std::string& Value) { selection_->SetPath(Value); }
  TScShellLocator& Selection() { return *selection_; }
  // Shown in the form's status line, at once while it is open.
  const std::string& StatusText() const { return statusText_; }
  void SetStatusText(const std::string& Value);
  // The open form; nullptr outside Execute.
  TScFrmFolderBrowseDlg* Form() const { return form_; }

  TScShAddItemEvent OnAddItem;
  TScFolderBrowseSelChangeEvent OnSelChange;
  TNotifyEvent OnFormShow, OnFormClose;
  TScShTvCustomDrawEvent OnTvCustomDrawSh, OnTvCustomDrawShEx;

protected:
  bool DoExecute() override;
  std::string ClassName() const override { return "TScCustomFolderBrowseDlg"; }

private:
  void ApplyOptions(TScFrmFolderBrowseDlg& Form);

  std::string title_, statusText_;
  std::unique_ptr<TScShellLocator> baseFolder_, selection_;
  TScFolderBrowseDlgOptions options_ = kDefaultFolderBrowseOptions;
  TScFrmFolderBrowseDlg* form_ = nullptr;
};

class TScFolderBrowseDlg : public TScCustomFolderBrowseDlg {
public:
  using TScCustomFolderBrowseDlg::TScCustomFolderBrowseDlg;

protected:
  std::string ClassName() const override { return "TScFolderBrowseDlg"; }
};
