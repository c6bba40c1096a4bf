#pragma once
// The shell list's order: SortKey +n sorts ascending on column n-1, -n
// descending, by the shown folder's CompareIDs (which puts folders first).

#include "platform/shell/shellfolder.h"

class TScShListData;

// Negative, zero or positive as a sorts before, with or after b; items
// without data, and comparisons that fail, count as equal.
int CompareShellItems(IShellFolder* folder, int sortKey, TScShListData* a, TScShListData* b);
// The key after a click on column: the ascending sort column turns
// descending, any other click sorts ascending on the clicked column.
int SortKeyAfterColumnClick(int sortKey, int column);
