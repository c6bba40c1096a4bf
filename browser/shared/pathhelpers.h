#pragma once
// Path and name helpers of the browser. Paths use '/' as delimiter.

#include <string>

// The program's folder, ending in '/'.
std::string AppFolder();
// Path with '/' appended unless it is empty or ends in one.
std::string IncludeTrailingSlash(const std::string& Path);
// Path without one trailing '/'.
std::string ExcludeTrailingSlash(const std::string& Path);
// True when Path names a folder, with or without its trailing '/'; the name
// is taken literally, never as a pattern.
bool FolderExists(const std::string& Path);
// 1-based position of Sub in Text from Start on; 0 when absent or Sub is empty.
int PosFrom(const std::string& Text, const std::string& Sub, int Start);
// True when FileName's extension, dot included, occurs anywhere in List, ignoring case.
bool ExtInList(const std::string& FileName, const std::string& List);
