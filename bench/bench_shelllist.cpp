// Filling the shell list from a folder of 10,000 files: reading the folder,
// making each item's data, its caption and the sort by name. The aim is well
// under a second per fill.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllistdata.h"
#include "shellctl/shelllistrefresh.h"
#include "shellctl/shelllistsort.h"
#include "shellctl/shellnaming.h"

namespace {

// A temporary folder of count empty files, removed at the end of the run.
class FileFolder {
public:
  explicit FileFolder(int count) {
    char pattern[] = "/tmp/bench-shelllist-XXXXXX";
    path_ = mkdtemp(pattern);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/picture%05d.jpg", i);
      const int fd = open((path_ + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
  }
  ~FileFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

void BM_FillShellList(benchmark::State& state) {
  FileFolder folder(static_cast<int>(state.range(0)));
  PIDL pidl = nullptr;
  IShellFolder* shellFolder = nullptr;
  if (PathToPidl(folder.Path(), &pidl) != S_OK || BindToShellFolder(pidl, &shellFolder) != S_OK) {
    state.SkipWithError("the folder does not bind");
    return;
  }
  TScShellListSource source;
  for (auto _ : state) {
    source.Open(shellFolder, pidl);
    TScFolderItems items;
    EnumerateFolder(shellFolder, 0, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, items);
    std::vector<std::unique_ptr<TScShListData>> list;
    list.reserve(items.Items().size());
    for (size_t i = 0; i < items.Items().size(); ++i)
      list.push_back(std::make_unique<TScShListData>(source, items.Take(i)));
    for (auto& item : list) benchmark::DoNotOptimize(item->GetDisplayName());
    std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
      return CompareShellItems(shellFolder, 1, a.get(), b.get()) < 0;
    });
    list.clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  shellFolder->Release();
  ILFree(pidl);
}
BENCHMARK(BM_FillShellList)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
