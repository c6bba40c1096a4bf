#pragma once
// Moving a file to another name, also onto another file system.

#include <string>

// Renames From to To, replacing To; across file systems From is copied
// beside To under a temporary name, put in place and then removed, so To is
// either the old file or the whole new one. False with the system's reason
// in Error.
bool MoveFileReplacing(const std::string& From, const std::string& To, std::string& Error);
