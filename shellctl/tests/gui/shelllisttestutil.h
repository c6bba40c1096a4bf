#pragma once
// What a shell list shows and what is on disk, as sets of names to compare.

#include <set>
#include <string>

#include "platform/gui/controls/listview.h"
#include "testsupport/testsupport.h"

inline std::multiset<std::string> CaptionsOf(TCustomListView& List) {
  std::multiset<std::string> names;
  for (int i = 0; i < List.Items().Count(); ++i) names.insert(List.Items()[i]->Caption());
  return names;
}

// What ls sees in a folder, dot files included.
inline std::multiset<std::string> NamesOnDisk(const std::string& Folder) {
  std::string out;
  testsupport::Run("ls -A " + testsupport::Quote(Folder), &out);
  std::multiset<std::string> names;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    names.insert(out.substr(start, end - start));
  return names;
}
