#include "widgets/findfile.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/core/paths.h"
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
  const std::string folder = IncludeTrailingSlash(ExpandFileName(location_.empty() ? "." : location_));
  if (filename_.empty()) mask_ = "*.*";
  else mask_ = filename_.find('.') != std::string::npos ? filename_ : filename_ + ".*";
  attrMask_ = 0;
  if (attributes_ & ffReadonly) attrMask_ |= faReadOnly;
  if (attributes_ & ffHidden) attrMask_ |= faHidden;
  if (attributes_ & ffSystem) attrMask_ |= faSysFile;
  if (attributes_ & ffDirectory) attrMask_ |= faDirectory;
  if (attributes_ & ffArchive) attrMask_ |= faArchive;
  entered_.clear();
  SearchFolder(folder);
}

bool TFindFile::Report(const TSearchRec& Entry) const {
  if (Entry.Name[0] == '.') return false;
  return (Entry.Attr == 0 && (attributes_ & ffNormal)) || (Entry.Attr & attrMask_) != 0;
}

void TFindFile::SearchFolder(const std::string& Folder) {
  // A folder reached again below itself (through a link) is a loop.
  struct stat st {};
  const bool known = stat(Folder.c_str(), &st) == 0;
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  if (known && std::find(entered_.begin(), entered_.end(), id) != entered_.end()) return;
  if (OnNewFolder) {
    bool ignore = false;
    OnNewFolder(this, ShownFolder(Folder), ignore);
    if (ignore) return;
  }
  TSearchRec entry;
  if (FindFirst(Folder + mask_, attrMask_, entry) == 0) {
    do {
      if (Report(entry) && OnFound) OnFound(this, ShownFolder(Folder), entry);
    } while (FindNext(entry) == 0);
  }
  if (!subfolders_ || FindFirst(Folder + "*.*", faDirectory, entry) != 0) return;
  if (known) entered_.push_back(id);
  do {
    if ((entry.Attr & faDirectory) && entry.Name[0] != '.') SearchFolder(Folder + entry.Name + "/");
  } while (FindNext(entry) == 0);
  if (known) entered_.pop_back();
}
