#pragma once
// TScCustomShellTree: a tree of the shell namespace below a base folder,
// filled as nodes are expanded. It keeps a locator of the selected folder,
// drives a linked TScCustomShellList, refreshes itself when folders change on
// disk, renames and creates folders. TScShellTree publishes it.
//
// Selection and the linked list: a click, a refresh or SelectPidl move the
// list at once; keyboard moves only after 500 ms without a further move.
// FlushPendingSync runs an armed move at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/com.h"
#include "platform/shell/shellfolder.h"
#include "shellctl/scshelllocator.h"
#include "shellctl/sctreelisttree.h"
#include "shellctl/shelltreedata.h"
#include "shellctl/shelltreeitem.h"

class TScCustomShellList;

// May veto an item (afAllowAdd) of a folder before it gets a node or an item.
using TScShAddItemEvent = std::function<void(TObject* aSender, IShellFolder* aParentIShf, PCIDL aParentAbsIdList,
                                             PCIDL aItemRelIdList, uint32_t aAttribs, bool& afAllowAdd)>;
using TScShTreeInsertItemEvent = std::function<void(TObject* aSender, TTreeNode* aNode)>;
using TScShTreeDeleteItemEvent = std::function<void(TObject* aSender, TTreeNode* aNode, TScShTreeData* aShTreeData)>;
using TScShPopupHintEvent = std::function<void(TObject* aSender, const std::string& hint)>;
using TScShTvCustomDrawEvent =
    std::function<void(TObject* aSender, TScCustomDraw* aCD, TTreeNode* aNode, TScShTreeData* aData)>;

class TScCustomShellTree : public TScCustomTreeView {
public:
  explicit TScCustomShellTree(TComponent* AOwner);
  ~TScCustomShellTree() override;

  // The folder shown at the root (the Desktop when it holds nothing).
  TScShellLocator& BaseFolder() { return *baseFolder_; }
  void SetBaseFolder(TScShellLocator* Value);
  // The selected folder's absolute list.
  TScShellLocator& SelectedFolder() { return *selectedFolder_; }
  void SetSelectedFolder(TScShellLocator* Value);
  TScCustomShellList* ShellList() const { return shellList_; }
  void SetShellList(TScCustomShellList* Value);
  TScShellTreeOptions Options() const { return options_; }
  void SetOptions(TScShellTreeOptions Value);

  void FillTree();
  void RefreshNodes();
  // Selects the node of an absolute list, adding the missing nodes on the way.
  void SelectPidl(PCIDL Pidl);
  std::string GetSelectedPath();
  void SelectParent(int Levels);
  bool CreateNewFolder();
  HRESULT InvokeNodeVerb(TTreeNode* Node, const char* Verb);
  // nullptr for a node without shell data.
  TScShTreeData* GetNodeData(TTreeNode* Node) const;
  void FlushPendingSync();

  TScShAddItemEvent OnAddItem;
  TScShTreeInsertItemEvent OnInsertItem;
  TScShTreeDeleteItemEvent OnDeleteItem;
  TScShPopupHintEvent OnPopupHint;
  TScShTvCustomDrawEvent OnCustomDrawSh, OnCustomDrawShEx;
  TNotifyEvent OnFillStart, OnFillComplete;

private:
  std::unique_ptr<TScShellLocator> baseFolder_, selectedFolder_;
  TScCustomShellList* shellList_ = nullptr;
  TScShellTreeOptions options_ = kDefaultShellTreeOptions;
};

class TScShellTree : public TScCustomShellTree {
public:
  explicit TScShellTree(TComponent* AOwner) : TScCustomShellTree(AOwner) {}
};
