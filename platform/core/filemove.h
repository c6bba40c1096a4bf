#pragma once
// Moving a file to another name, also onto another file system, and copying
// one to a name not yet taken.

#include <string>

// Renames From to To, replacing To; across file systems From is copied
// beside To under a temporary name, put in place and then removed, so To is
// either the old file or the whole new one. False with the system's reason
// in Error.
bool MoveFileReplacing(const std::string& From, const std::string& To, std::string& Error);

enum class TCopyResult { Copied, TargetExists, Failed };
// Copies From to To unless To exists already, which is left untouched (the
// target is created exclusively, so a file made meanwhile is not replaced
// either). A failed copy removes what it wrote and gives the system's reason
// in Error.
TCopyResult CopyFileToNewName(const std::string& From, const std::string& To, std::string& Error);
