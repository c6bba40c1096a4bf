#pragma once
// TFindFile: searches a folder, and optionally its subfolders, for entries
// matching one mask and reports each match and each folder it enters. A
// search runs inside Execute until its end or until Abort.
//
// A link to a folder is followed like the folder itself, but every folder is
// searched once in a search, however many links lead to it: a link loop
// ends, and a tree where links join again reports each file once.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/filesearch.h"

class EFindFileError : public Exception {
public:
  using Exception::Exception;
};

enum TFileAttribute : uint8_t {
  ffNormal = 0x01, ffArchive = 0x02, ffReadonly = 0x04, ffHidden = 0x08, ffSystem = 0x10, ffDirectory = 0x20
};
// A set of TFileAttribute.
using TFileAttributes = uint8_t;

// Folder without its trailing '/' (the root keeps it).
using TFoundEvent = std::function<void(TObject* Sender, const std::string& Folder, TSearchRec& FileInfo)>;
using TNewFolderEvent = std::function<void(TObject* Sender, const std::string& Folder, bool& IgnoreFolder)>;

class TFindFile : public TComponent {
public:
  explicit TFindFile(TComponent* AOwner) : TComponent(AOwner) {}

  const std::string& Filename() const { return filename_; }
  // A value with a folder part raises EFindFileError.
  void SetFilename(const std::string& Value);
  const std::string& Location() const { return location_; }
  // A value that is not an existing folder raises EFindFileError; one
  // trailing '/' is dropped, except from "/".
  void SetLocation(const std::string& Value);
  TFileAttributes Attributes() const { return attributes_; }
  void SetAttributes(TFileAttributes Value) { attributes_ = Value; }
  bool Subfolders() const { return subfolders_; }
  void SetSubfolders(bool Value) { subfolders_ = Value; }

  void Execute();
  // Stops the running search before its next entry; an event handler may
  // call it, or code that runs while a handler pumps messages.
  void Abort() { aborted_ = true; }
  // Whether the last search was stopped; cleared when a search starts.
  bool Aborted() const { return aborted_; }

  TFoundEvent OnFound;
  TNewFolderEvent OnNewFolder;

private:
  // Reports the matches of one folder (ending in '/'); false when it is not
  // to be entered further (searched before, ignored, stopped), else its
  // subfolders' names in the order the file system lists them.
  bool SearchFolder(const std::string& Folder, std::vector<std::string>& Subfolders);
  bool Report(const TSearchRec& Entry) const;

  std::string filename_ = "*.*", location_;
  TFileAttributes attributes_ = ffNormal | ffArchive | ffReadonly | ffHidden | ffSystem;
  bool subfolders_ = true;
  // The search's state: the mask, the attribute mask and every folder
  // entered so far (device and inode).
  std::string mask_;
  int attrMask_ = 0;
  bool aborted_ = false;
  std::set<std::pair<dev_t, ino_t>> entered_;
};
