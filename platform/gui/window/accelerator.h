#pragma once
// Captions with an accelerator: an '&' marks the character after it, "&&"
// stands for one '&'.

#include <string>

// Whether Key (a character or a virtual-key letter) is Caption's accelerator,
// in either case.
bool IsAccel(unsigned Key, const std::string& Caption);
// The caption as shown, without its marks.
std::string StripHotkey(const std::string& Caption);
