/*
 * Walks a folder tree depth first and reports entries through events. Execute turns the properties
 * into a mask and attribute bits, then keeps a stack of levels. SearchFolder handles one folder at
 * a time: it records the folder in entered_, asks OnNewFolder, reports matches and collects the
 * subfolders for the next level. Handlers run inside the search, so the abort flag is tested after
 * they return.
 */
#include "widgets/findfile.h"

#include <sys/stat.h>

#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"

namespace {

// The folder as the events see it: without its trailing '/', except the root.
std::string ShownFolder(const std::string& Folder) {
  return Folder.size() > 1 ? Folder.substr(0, Folder.size() - 1) : Folder;
}

}  // namespace

void TFindFile::SetFilename(const std::string& Value) {
  if (ExtractFileName(Value) != Value) throw EFindFileError(Format("%s\n\rInvalid filename specified", Value));
  filename_ = Value;
}

void TFindFile::SetLocation(const std::string& Value) {
  if (!Value.empty() && !FolderExists(Value))
    throw EFindFileError(Format("%s\n\rdirectory does not exists", ExpandFileName(Value)));
  location_ = Value.size() > 1 && Value.back() == '/' ? Value.substr(0, Value.size() - 1) : Value;
}

void TFindFile::Execute() {
  const std::string root = IncludeTrailingSlash(ExpandFileName(location_.empty() ? "." : location_));
  // A name without a dot gets any extension: "report" becomes "report.*".
  if (filename_.empty()) mask_ = "*.*";
  else mask_ = filename_.find('.') != std::string::npos ? filename_ : filename_ + ".*";
  // ffNormal has no bit here; Report handles it as an attribute value of 0.
  attrMask_ = 0;
  if (attributes_ & ffReadonly) attrMask_ |= faReadOnly;
  if (attributes_ & ffHidden) attrMask_ |= faHidden;
  if (attributes_ & ffSystem) attrMask_ |= faSysFile;
  if (attributes_ & ffDirectory) attrMask_ |= faDirectory;
  if (attributes_ & ffArchive) attrMask_ |= faArchive;
  aborted_ = false;
  entered_.clear();
  TScopeExit forget{[this] { entered_.clear(); }};
  // Depth first, without recursion: a chain of links may lead as deep as
  // paths go. Each level keeps its subfolders' names, not an open listing.
  struct Level {
    std::string Folder;
    std::vector<std::string> Subfolders;
    size_t Next = 0;
  };
  std::vector<Level> levels;
  std::vector<std::string> subfolders;
  if (SearchFolder(root, subfolders)) levels.push_back({root, std::move(subfolders)});
  while (!levels.empty() && !aborted_) {
    Level& level = levels.back();
    if (level.Next == level.Subfolders.size()) {
      levels.pop_back();
      continue;
    }
    // Copy the path and advance Next before the push_back below, which may move the levels and
    // leave the reference dangling.
    const std::string folder = level.Folder + level.Subfolders[level.Next++] + "/";
    subfolders.clear();
    if (SearchFolder(folder, subfolders)) levels.push_back({folder, std::move(subfolders)});
  }
}

bool TFindFile::Report(const TSearchRec& Entry) const {
  // Drops "." and "..", and with them every other name that starts with a dot.
  if (Entry.Name[0] == '.') return false;
  // One shared bit is enough: a read-only archive entry passes when only ffReadonly is set.
  return (Entry.Attr == 0 && (attributes_ & ffNormal)) || (Entry.Attr & attrMask_) != 0;
}

bool TFindFile::SearchFolder(const std::string& Folder, std::vector<std::string>& Subfolders) {
  struct stat st {};
  // stat follows links, so a link and its target give the same key. The folder is recorded before
  // OnNewFolder runs, so an ignored one is not offered again through another link. If stat fails,
  // the search goes on without recording it.
  if (stat(Folder.c_str(), &st) == 0 && !entered_.insert({st.st_dev, st.st_ino}).second) return false;
  if (OnNewFolder) {
    bool ignore = false;
    OnNewFolder(this, ShownFolder(Folder), ignore);
    if (ignore) return false;
  }
  if (aborted_) return false;
  {
    TSearchRec entry;
    if (FindFirst(Folder + mask_, attrMask_, entry) == 0) {
      do {
        if (Report(entry) && OnFound) OnFound(this, ShownFolder(Folder), entry);
      } while (!aborted_ && FindNext(entry) == 0);
    }
    FindClose(entry);
  }
  if (aborted_ || !subfolders_) return false;
  TSearchRec entry;
  // A second listing is needed because subfolder names need not match the file mask.
  if (FindFirst(Folder + "*.*", faDirectory, entry) == 0) {
    do {
      if ((entry.Attr & faDirectory) && entry.Name[0] != '.') Subfolders.push_back(entry.Name);
    } while (FindNext(entry) == 0);
  }
  FindClose(entry);
  return true;
}
