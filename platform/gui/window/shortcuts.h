#pragma once
// Menu shortcuts: a virtual-key code in the low byte with Shift, Ctrl and
// Alt bits above it, and their texts ("Ctrl+O", "Del", "F11", "Shift+R").

#include <cstdint>
#include <string>

#include "platform/gui/window/controltypes.h"

using TShortCut = uint16_t;
enum : TShortCut { scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

TShortCut ShortCut(uint16_t Key, TShiftState Shift);

// "" for a key that has no name.
std::string ShortCutToText(TShortCut ShortCut);
// Modifier prefixes in any order and case ("ctrl+", "^" for Ctrl), then a
// key name as ShortCutToText writes it; "+" also names the plus key. 0 when
// the text names no key.
TShortCut TextToShortCut(const std::string& Text);
