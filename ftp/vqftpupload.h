#pragma once
// TVQFTPUpload: what both programs call to upload files. The caller fills
// Files with full paths and calls Execute, which shows the upload dialog.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/stringlist.h"

class TfrmFTPUpload;

class TVQFTPUpload : public TComponent {
public:
  explicit TVQFTPUpload(TComponent* AOwner) : TComponent(AOwner) {}

  TStringList Files;
  // Sent in binary whatever the extension list says: the picture types.
  std::vector<std::string> ImageExtensions;

  void Execute();

  // Tests reach the dialog while it is shown.
  static TfrmFTPUpload* Running();
};
