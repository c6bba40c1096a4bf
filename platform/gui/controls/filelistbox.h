#pragma once
// TFileListBox: the files of a folder whose names match a mask list, sorted
// as the platform's list box sorts them (letters without regard to case).
// Regular files only (links followed); dot files are hidden and stay out.
// Names are the folder's raw bytes. A folder that cannot be read lists
// nothing. Setting Directory or Mask lists again; Update lists again too.

#include <string>

#include "platform/gui/controls/stdctrls.h"

class TFileListBox : public TListBox {
public:
  explicit TFileListBox(TComponent* AOwner);

  // The working folder at first.
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& Value);
  // Masks separated by ';', "*.*" at first.
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& Value);
  // The selected file's full path; "" with none selected.
  std::string FileName() const;

  void Update() override;

private:
  std::string directory_, mask_ = "*.*";
};
