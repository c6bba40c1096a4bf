// Filling the shell list from a folder of 10,000 files: reading the folder,
// making each item's data, its caption and the sort by name, first as data
// alone, then through the list control itself (items, sub-items, captions,
// columns, sort and the folder's watch). The aim is well under a second per
// fill.

#include <benchmark/benchmark.h>

#include <QApplication>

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
#include "shellctl/shelllist.h"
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

void BM_FillShellListControl(benchmark::State& state) {
  FileFolder folder(static_cast<int>(state.range(0)));
  TComponent owner(nullptr);
  auto* list = new TScShellList(&owner);
  list->SetViewStyle(vsReport);
  list->HandleNeeded();
  list->Folder().SetPath(folder.Path());
  if (list->Items().Count() != state.range(0)) {
    state.SkipWithError("the list did not fill");
    return;
  }
  for (auto _ : state) list->Fill();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillShellListControl)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The control needs an application; its settings go to a folder of the run's own.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char pattern[] = "/tmp/bench-shelllist-home-XXXXXX";
  const std::string home = mkdtemp(pattern);
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(name, home.c_str(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system(("rm -rf '" + home + "'").c_str());
  return 0;
}
