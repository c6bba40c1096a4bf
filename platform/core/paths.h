#pragma once
// The class library's path helpers. Paths are raw bytes with '/' as the
// delimiter; the extension is taken from the last dot of the name part.

#include <string>

// The folder part, ending in '/'; "" for a bare name.
std::string ExtractFilePath(const std::string& Path);
// The folder part without its last '/', except for the root "/"; "" for a
// bare name.
std::string ExtractFileDir(const std::string& Path);
// The part after the last '/'.
std::string ExtractFileName(const std::string& Path);
// From the last dot of the name part, dot included; "" when it has none.
std::string ExtractFileExt(const std::string& Path);
// The extension replaced by Extension (dot included), or Extension added.
std::string ChangeFileExt(const std::string& Path, const std::string& Extension);
// Path with '/' appended unless it is empty or ends in one.
std::string IncludeTrailingSlash(const std::string& Path);
// Path without one trailing '/'.
std::string ExcludeTrailingSlash(const std::string& Path);
// True when Path names a regular file (links followed): not a folder, nor a
// device or pipe that a reader would wait on. The name is taken literally.
bool FileExists(const std::string& Path);
// True when Path names a folder, with or without its trailing '/'; the name
// is taken literally, never as a pattern.
bool FolderExists(const std::string& Path);
// ExtractFileExt lower-cased (ASCII), as formats are chosen.
std::string LowerCaseFileExt(const std::string& Path);
// The current folder; "" when it cannot be read.
std::string CurrentFolder();
// Path with the current folder put in front when it is relative; nothing is
// taken out. Unchanged when absolute or the current folder cannot be read.
std::string AbsolutePath(const std::string& Path);
// The absolute form of Path: relative to the current folder, with "." and
// ".." parts and repeated '/' taken out by the text alone (links are not
// followed); a trailing '/' stays.
std::string ExpandFileName(const std::string& Path);
