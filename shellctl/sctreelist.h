#pragma once
// The tree and list view bases of the shell controls: custom-draw wrappers,
// per-node and per-item context menus, and the list's header with its sort
// arrow.

#include "shellctl/sctreelistarrows.h"
#include "shellctl/sctreelistdraw.h"
#include "shellctl/sctreelistlist.h"
#include "shellctl/sctreelisttree.h"
