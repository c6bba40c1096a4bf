#pragma once
// Path and name helpers of the browser. Paths use '/' as delimiter.

#include <string>

#include "platform/core/paths.h"

// The program's folder, ending in '/'.
std::string AppFolder();
// 1-based position of Sub in Text from Start on; 0 when absent or Sub is empty.
int PosFrom(const std::string& Text, const std::string& Sub, int Start);
// True when FileName's extension, dot included, occurs anywhere in List, ignoring case.
bool ExtInList(const std::string& FileName, const std::string& List);
