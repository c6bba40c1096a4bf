#pragma once
// A shell tree and a shell list side by side on a temporary folder, linked as
// a browser links them, on the test's own volume.

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/gui/tests/controltestutil.h"
#include "platform/shell/tests/shelltestenv.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"

class ShellTreeAndList : public ShellTestEnv {
protected:
  void SetUp() override {
    ShellTestEnv::SetUp();
    SetMountTable("/dev/sdt " + temp_.Path() + " ext4 rw 0 0\n");
  }
  // Shows $T/Base in the tree, whose selection the list shows.
  void ShowBase(const std::string& Base = "base") {
    tree = new TScShellTree(&owner);
    list = new TScShellList(&owner);
    tree->SetParentWidget(&host.widget);
    tree->SetBounds(0, 0, 200, 300);
    list->SetParentWidget(&host.widget);
    list->SetBounds(200, 0, 300, 300);
    TScShellLocator base;
    base.SetPath(T(Base));
    tree->SetBaseFolder(&base);
    tree->SetShellList(list);
    ASSERT_TRUE(controltest::PumpUntil([&] { return tree->Items().Count() > 0 && list->Items().Count() > 0; }));
  }

  std::string T(const std::string& Name) { return temp_.File(Name); }
  bool Exists(const std::string& Name) { return access(T(Name).c_str(), F_OK) == 0; }
  // Selects the folder $T/Path in the tree and has the list show it now.
  void Open(const std::string& Path) {
    PidlHolder pidl(Parse(T(Path)));
    tree->SelectPidl(pidl.pidl);
    tree->FlushPendingSync();
    ASSERT_EQ(list->Folder().GetPath(), T(Path));
  }
  TTreeNode* Node(const std::string& Text) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return n;
    return nullptr;
  }
  TListItem* Item(const std::string& Caption) {
    for (int i = 0; i < list->Items().Count(); ++i)
      if (list->Items()[i]->Caption() == Caption) return list->Items()[i];
    return nullptr;
  }

  controltest::Host host{520, 320};
  TComponent owner{nullptr};
  TScShellTree* tree = nullptr;
  TScShellList* list = nullptr;
};
