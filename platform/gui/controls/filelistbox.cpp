/*
 * Fills a list box with the names of a folder's matching regular files. The constructor and both
 * setters go through Update, which reads the folder anew and replaces all the lines; nothing
 * watches the folder in between.
 */
#include "platform/gui/controls/filelistbox.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/filemask.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"

namespace {

// Lets unique_ptr close the folder on every way out; it is not called for a null pointer, so a
// failed opendir needs no care.
struct DirCloser {
  void operator()(DIR* Dir) const { closedir(Dir); }
};

std::vector<std::string> MatchingFiles(const std::string& Folder, const std::string& Masks) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirCloser> dir(opendir(Folder.empty() ? "." : Folder.c_str()));
  if (!dir) return names;
  const std::string prefix = IncludeTrailingSlash(Folder);
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !MatchesMaskList(name, Masks)) continue;
    struct stat st;
    // A file that vanishes between readdir and stat, or a link to nothing, fails here and is left
    // out.
    if (stat((prefix + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  // Letters without regard to case; names equal so are kept apart by their bytes.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // "a.txt" and "A.txt" are equal as text, so the bytes decide and "A.txt" comes first.
    const int byText = CompareText(a, b);
    return byText != 0 ? byText < 0 : a < b;
  });
  return names;
}

}  // namespace

TFileListBox::TFileListBox(TComponent* AOwner) : TListBox(AOwner), directory_(CurrentFolder()) { Update(); }

void TFileListBox::SetDirectory(const std::string& Value) {
  directory_ = Value;
  Update();
}

void TFileListBox::SetMask(const std::string& Value) {
  mask_ = Value;
  Update();
}

std::string TFileListBox::FileName() const {
  const int index = ItemIndex();
  if (index < 0) return "";
  const std::string& name = Items()[index];
  return IncludeTrailingSlash(directory_) + name;
}

void TFileListBox::Update() {
  TStringList& items = Items();
  // Clearing and refilling are bracketed as one update of the list.
  items.BeginUpdate();
  items.Clear();
  for (const std::string& name : MatchingFiles(directory_, mask_)) items.Add(name);
  items.EndUpdate();
}
