#pragma once
// What the shellprobe verbs share: the items named on the command line, the
// folders whose entries they print before and after, and reporting.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/com.h"

namespace shellprobe {

// The entries of folders, taken before a command so that what it changed
// can be printed after it: "+ NAME" for each new entry, "- NAME" for each
// that went, folder by folder.
class TFolderChanges {
public:
  explicit TFolderChanges(const std::vector<std::string>& Folders);
  void Print() const;

private:
  std::map<std::string, std::set<std::string>> before_;
};

// "verb VERB PATH... [--to NAME]" and "drop DIR PATH... [--move]"; the exit code.
int RunVerb(const std::vector<std::string>& Args);
int RunDrop(const std::vector<std::string>& Args);

// Prints "failed: TEXT" for the result (the platform's text, else its number); 1.
int Failed(HRESULT Result);
// An absolute path of the argument.
std::string AbsolutePath(const std::string& Path);

}  // namespace shellprobe
