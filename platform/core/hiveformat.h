#pragma once
// The hive's text form, like an exported .reg file:
//   [HKEY_CURRENT_USER\Software\X]
//   @="default value"
//   "Name"="text with \\ \" \r \n and \xHH escapes"
//   "Path"=str(2):"expandable text"
//   "N"=dword:00000001
//   "B"=hex:01,02
//   "Other"=hex(7):61,00,00
// Valid UTF-8 stays as it is; any other byte outside printable ASCII is escaped.

#include <string>

#include "platform/core/hive.h"

std::string FormatHive(const THive& hive);
// Parses the text into `hive`; returns the 1-based number of the first line
// that does not parse (it and any other such line are skipped), or 0.
int ParseHive(const std::string& text, THive& hive);
