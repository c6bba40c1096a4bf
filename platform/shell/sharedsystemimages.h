#pragma once
// An image list that shows one of the system image lists: the system icons
// of one size, shared with every other list of that size. Overlay 0 is the
// shared hand, 1 the link arrow.

class TImageList;

void ShareSystemImages(TImageList& Images, bool Small);
