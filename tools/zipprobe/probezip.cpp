/*
 * Sets a zip component up for use without dialogs: messages go to standard error, and for a
 * spanned set folders play the disks while a message box hook answers the prompts. PrintMessages
 * turns Unattended on and StandInDisks turns it off again, so they must be called in that order.
 * The component and the hook keep bare pointers to the returned drive, which must outlive their
 * use of it.
 */
#include "tools/zipprobe/probezip.h"

#include <cstdio>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"

void PrintMessages(TZipArchiver& Zip) {
  Zip.Unattended = true;
  Zip.OnMessage = [](TObject*, int, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
}

bool ParseCount(const std::string& Text, int& Value) { return TryStrToInt(Text, Value) && Value >= 0; }

std::unique_ptr<TFolderDrive> StandInDisks(TZipArchiver& Zip, const std::string& Folders, const std::string& Archive) {
  std::vector<std::string> folders;
  std::stringstream list(Folders);
  for (std::string folder; std::getline(list, folder, ',');)
    if (!folder.empty()) folders.push_back(folder);
  auto drive = std::make_unique<TFolderDrive>(folders, ExtractFileName(Archive));
  drive->Insert(static_cast<int>(folders.size()) - 1);  // a set is read from its last disk
  Zip.SpanDrive = drive.get();
  Zip.Unattended = false;  // the prompts need an answer

  TFolderDrive* disks = drive.get();
  SetMessageBoxHook([disks, last = std::string()](const TMessageBoxCall& call) mutable {
    if ((call.Type & 0xF) == MB_OK) return IDOK;  // a message, printed with the others
    std::fprintf(stderr, "%s\n", call.Text.c_str());
    if ((call.Type & 0xF) == MB_YESNO)  // replace a file of an earlier run, never a disk of this one
      return call.Text.find("There is already a file") != std::string::npos ? IDYES : IDNO;
    // The same prompt twice running means the disk put in did not satisfy it; cancelling ends what
    // could otherwise repeat for good.
    if (call.Text == last) return IDCANCEL;
    last = call.Text;
    std::smatch m;
    int disk = disks->Count();
    if (std::regex_search(call.Text, m, std::regex("volume (\\d+)"))) disk = std::stoi(m[1]);
    else if (call.Text.find("last disk") == std::string::npos) return IDCANCEL;
    if (disk < 1 || disk > disks->Count()) return IDCANCEL;
    disks->Insert(disk - 1);
    return IDOK;
  });
  return drive;
}
