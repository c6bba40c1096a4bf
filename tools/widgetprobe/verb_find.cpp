// widgetprobe find ROOT MASK
// Prints every path the file search finds under ROOT, subfolders included,
// one a line, written from ROOT as given (as find prints them).

#include <cstdio>
#include <string>

#include "platform/core/paths.h"
#include "tools/probeverbs/verbs.h"
#include "widgets/findfile.h"

namespace {

int Find(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::string root = argv[2];
  TFindFile find(nullptr);
  find.SetLocation(root);
  find.SetFilename(argv[3]);
  // The search reports expanded folders; they are shown from ROOT as given.
  std::string expanded = ExpandFileName(find.Location());
  if (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  find.OnFound = [&](TObject*, const std::string& Folder, TSearchRec& Rec) {
    std::string line = root + Folder.substr(expanded.size());
    if (line.back() != '/') line += '/';
    line += Rec.Name;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  };
  find.Execute();
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const ProbeVerbRegistrar findRegistrar{{"find", "ROOT MASK", Find}};

}  // namespace
