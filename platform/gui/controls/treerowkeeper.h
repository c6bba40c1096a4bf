#pragma once
// Keeps a tree view's rows where the user sees them while nodes come and go
// underneath (a refresh after the disk changed): the node under the mouse
// pointer stays under it, else the top node stays on top, and the sideways
// scroll stays. Kept by node, not by row number, so that a folder appearing
// above does not move the rows between a look and a click. A kept node that
// is deleted meanwhile is let go of; with none left the row number stays.

#include <memory>

#include "platform/graphics/geometry.h"

class TCustomTreeView;

class TTreeRowKeeper {
public:
  // Pointer: where the mouse pointer is on the screen.
  TTreeRowKeeper(TCustomTreeView& Tree, TPoint Pointer);
  // Puts the rows back.
  ~TTreeRowKeeper();
  TTreeRowKeeper(const TTreeRowKeeper&) = delete;
  TTreeRowKeeper& operator=(const TTreeRowKeeper&) = delete;

private:
  struct TKept;
  TCustomTreeView& tree_;
  std::unique_ptr<TKept> kept_;
};
