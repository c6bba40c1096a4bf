#pragma once
// Enhanced metafile records played on the player.

#include <cstdint>
#include <span>

#include "platform/gui/metafile/metafileheader.h"
#include "platform/gui/metafile/metafileplayer.h"

void PlayEmf(std::span<const uint8_t> Data, const TMetafileHeader& Header, TMetafilePlayer& Player);
