#pragma once
// Windows metafile records played on the player.

#include <cstdint>
#include <span>

#include "platform/gui/metafile/metafileheader.h"
#include "platform/gui/metafile/metafileplayer.h"
#include "platform/gui/metafile/metafilestate.h"

// WMF starts in MM_ANISOTROPIC with the header's window mapped onto the
// frame, as the picture is played into a rectangle.
TMfDcState WmfInitialState(const TMetafileHeader& Header);
void PlayWmf(std::span<const uint8_t> Data, const TMetafileHeader& Header, TMetafilePlayer& Player);
