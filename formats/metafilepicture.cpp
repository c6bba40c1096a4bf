/*
 * Makes a fresh metafile object, handed over as a plain TGraphic.
 */
#include "formats/metafilepicture.h"

#include "platform/gui/metafile/metafile.h"

std::unique_ptr<TGraphic> NewMetafile() { return std::make_unique<TMetafile>(); }
