#pragma once
// The picture class TPicture makes for .wmf and .emf files: the platform's
// metafile, which keeps the records and plays them at whatever size it is
// drawn, so a thumbnail panel shows the drawing rather than a blank.

#include <memory>

class TGraphic;

std::unique_ptr<TGraphic> NewMetafile();
