#pragma once
// The shell controls' image lists: the system icons of one size, shared with
// every other list of that size.

#include "shellctl/shellnaming.h"

class TImageList;

// Overlay 0 is the shared hand, 1 the link arrow.
void ShareSystemIcons(TImageList& Images, TScImageListSize Size);
