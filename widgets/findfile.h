#pragma once
// TFindFile: searches a folder, and optionally its subfolders, for entries
// matching one mask and reports each match and each folder it enters. A
// search runs to its end inside Execute.
//
// A link to a folder is followed like the folder itself, except into a
// folder that is already being searched further up: a link loop ends there.

#include <cstdint>
#include <functional>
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

  TFoundEvent OnFound;
  TNewFolderEvent OnNewFolder;

private:
  void SearchFolder(const std::string& Folder);
  bool Report(const TSearchRec& Entry) const;

  std::string filename_ = "*.*", location_;
  TFileAttributes attributes_ = ffNormal | ffArchive | ffReadonly | ffHidden | ffSystem;
  bool subfolders_ = true;
  // The search's state: the mask, the attribute mask and the folders being
  // searched (device and inode), outermost first.
  std::string mask_;
  int attrMask_ = 0;
  std::vector<std::pair<dev_t, ino_t>> entered_;
};
