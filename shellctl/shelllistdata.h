#pragma once
// The folder a shell list shows and the data of each of its items: the
// item's relative list plus caches of its name and detail texts, made when
// first asked for.

#include <cstdint>
#include <string>

#include "platform/core/com.h"
#include "platform/shell/shellfolder.h"

// The shown folder: its interface, absolute list, details and the shell's
// allocator, shared by every item of the list.
class TScShellListSource {
public:
  TScShellListSource();
  ~TScShellListSource();
  TScShellListSource(const TScShellListSource&) = delete;
  TScShellListSource& operator=(const TScShellListSource&) = delete;

  // Takes a reference to folder and a copy of its absolute list (nil: the
  // Desktop) and asks it for its details.
  void Open(IShellFolder* folder, PCIDL folderPidl);
  void Close();

  IShellFolder* Folder() const { return folder_; }
  PCIDL FolderPidl() const { return pidl_; }
  IMalloc* Allocator() const { return allocator_; }
  IShellDetails* Details() const { return details_; }
  // The folder's path; empty for a virtual folder.
  const std::string& Path() const { return path_; }

private:
  IShellFolder* folder_ = nullptr;
  PIDL pidl_ = nullptr;
  IMalloc* allocator_ = nullptr;
  IShellDetails* details_ = nullptr;
  std::string path_;
};

class TScShListData {
public:
  // Takes ownership of relPidl.
  TScShListData(TScShellListSource& source, PIDL relPidl);
  ~TScShListData();
  TScShListData(const TScShListData&) = delete;
  TScShListData& operator=(const TScShListData&) = delete;

  PCIDL RelPidl() const { return relPidl_; }
  PCIDL GetAbsIdList();
  // Empty for a virtual item.
  std::string GetPath();
  std::string GetFileName();
  bool IsFolder();
  bool IsLink();
  uint32_t GetAttributes();
  bool CanRename();
  const std::string& GetDisplayName();
  // Takes ownership of relPidl and forgets every cache.
  void SetRelPidl(PIDL relPidl);
  void ClearCache();
  // Column 0 is the caption's business and gives "".
  std::string GetDetail(int column);

private:
  void LoadDetails();

  TScShellListSource& source_;
  PIDL absPidl_ = nullptr;
  PIDL relPidl_;
  std::string displayName_;
  bool hasDisplayName_ = false;
  bool detailsLoaded_ = false;
  std::string size_, type_, modified_;
};
