/*
 * Lets the user walk the server's folders, choose one or make a new one, while the session does
 * the server work. The handlers send a name or a relative path to the session and leave the view
 * as it is. The view follows through SetHostPath, which sets the path, the combo and level_, and
 * LoadFolderList, which fills the list from a saved listing. Moves upwards are counted from
 * level_, the combo index of the current folder.
 */
#include "ftp/ftpdirform.h"

#include <fstream>
#include <sstream>

#include "ftp/ftppictures.h"
#include "ftp/hyperstr.h"
#include "ftp/profile.h"
#include "ftp/uploadsession.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/inputquery.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/screen.h"
#include "widgets/imagecombo.h"

namespace {

struct TField {
  // Kept so that a name with blanks can be cut from the line whole: in "drwxr-xr-x 2 web web 4096
  // Jan 5 10:00 my site" the ninth field is "my", and the text from its start is "my site".
  size_t start;
  std::string text;
};

std::vector<TField> Fields(const std::string& line) {
  std::vector<TField> fields;
  for (size_t at = 0; at < line.size();) {
    const size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    const size_t end = std::min(line.find_first_of(" \t", start), line.size());
    fields.push_back({start, line.substr(start, end - start)});
    at = end;
  }
  return fields;
}

// Gives an empty string for a line to skip. Lines of 40 characters or fewer drop out before either
// form is tried. With nine or more fields and a first letter d, - or l, that letter alone decides;
// other lines need a second field above 1.
std::string FolderOfLine(const std::string& line) {
  if (line.size() <= 40) return {};
  const std::vector<TField> f = Fields(line);
  if (f.size() < 2) return {};
  const char kind = f[0].text[0];
  // A Unix listing line: mode, links, owner, group, size, month, day, time or
  // year, then the name with whatever blanks it holds.
  if (f.size() >= 9 && (kind == 'd' || kind == '-' || kind == 'l'))
    return kind == 'd' ? Trim(line.substr(f[8].start)) : std::string();
  // Nine digits at most keep the number within an int. The name is the last word here, so a line
  // that ends in a blank gives none.
  if (!IsDigitsOrBlanks(f[1].text) || StrToIntDef(f[1].text.substr(0, 9), 0) <= 1) return {};
  return Trim(line.substr(line.find_last_of(" \t") + 1));
}

const char kNotInFolderName[] = "\"*/:<>?\\";

}  // namespace

std::vector<std::string> FolderNamesOfListing(const std::string& Listing) {
  std::vector<std::string> names;
  std::istringstream lines(Listing);
  for (std::string line; std::getline(lines, line);) {
    // getline stops at LF, so the CR of a CR LF ending would otherwise count in the length test.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string name = FolderOfLine(line);
    if (!name.empty() && name != "." && name != "..") names.push_back(name);
  }
  return names;
}

TFTPDirFrm::TFTPDirFrm(TComponent* AOwner, TFtpUploadSession& Session, TImageList& Pictures)
    : TForm(AOwner), session_(Session) {
  SetName("FTPDirFrm");
  SetCaption("Select the Host Folder");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(300);

  txtHostDir = PlaceControl<TEdit>(this, this, 8, 8, 344, 21);
  txtHostDir->SetReadOnly(true);
  cbFolders = PlaceControl<TScImageCombo>(this, this, 8, 36, 256, 22);
  cbFolders->SetImageList(&Pictures);
  cbFolders->OnChange = [this](TObject* Sender) { cbFoldersChange(Sender); };
  btnUpLevel = PlaceControl<TButton>(this, this, 270, 35, 82, 25);
  btnUpLevel->SetCaption("Up One Level");
  btnUpLevel->OnClick = [this](TObject*) {
    if (level_ > 0) session_.ChangeFolder("../");
  };
  lvFolders = PlaceControl<TCustomListView>(this, this, 8, 66, 344, 190);
  lvFolders->SetViewStyle(vsList);
  lvFolders->SetSmallImages(&Pictures);
  lvFolders->OnDblClick = [this](TObject* Sender) { lvFoldersDblClick(Sender); };
  btnMkDir = PlaceControl<TButton>(this, this, 8, 266, 96, 25);
  btnMkDir->SetCaption("Create Folder");
  btnMkDir->OnClick = [this](TObject* Sender) { btnMkDirClick(Sender); };
  btnOpen = PlaceControl<TButton>(this, this, 196, 266, 75, 25);
  btnOpen->SetCaption("&Open");
  btnOpen->SetDefault(true);
  btnOpen->OnClick = [this](TObject* Sender) { btnOpenClick(Sender); };
  btnCancel = PlaceControl<TButton>(this, this, 277, 266, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };
  OnActivate = [this](TObject*) { session_.FolderDialogActive = Visible(); };
  OnClose = [this](TObject*, TCloseAction&) { session_.FolderDialogActive = false; };
  DoCreate();
}

// Stores the path with a slash at its end: "/web/pics" becomes "/web/pics/", with the entries web
// and pics and level_ 1. The root has no parts, so it gets the single entry "/" at level 0.
void TFTPDirFrm::SetHostPath(const std::string& Path) {
  hostPath_ = Path.empty() || Path.back() != '/' ? Path + "/" : Path;
  txtHostDir->SetText(hostPath_);
  cbFolders->Items().Clear();
  std::vector<std::string> parts;
  for (int position = 1; position != 0;) {
    std::string part;
    GetNextToken(hostPath_, "/", position, part);
    if (!part.empty()) parts.push_back(part);
  }
  if (parts.empty()) parts.push_back("/");
  for (size_t k = 0; k < parts.size(); ++k)
    cbFolders->AddItem(parts[k], k + 1 < parts.size() ? fpFolder : fpOpenFolder, static_cast<int>(k));
  level_ = static_cast<int>(parts.size()) - 1;
  cbFolders->SetItemIndex(level_);
  btnUpLevel->SetEnabled(level_ > 0 && hostPath_ != "/");
}

bool TFTPDirFrm::LoadFolderList(const std::string& FileName) {
  TScreenCursor hourglass;
  // Cleared before the file is opened, so a failed load leaves an empty list, not the folders of
  // the previous path.
  lvFolders->Items().Clear();
  std::ifstream in(FileName, std::ios::binary);
  if (!in) {
    MessageBox(Handle(), "Could not load directory list.", Caption(), MB_OK | MB_ICONWARNING);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  for (const std::string& name : FolderNamesOfListing(text.str())) {
    TListItem* item = lvFolders->Items().Add();
    item->SetCaption(name);
    item->SetImageIndex(fpFolder);
  }
  return true;
}

void TFTPDirFrm::lvFoldersDblClick(TObject*) {
  if (TListItem* item = lvFolders->Selected()) session_.ChangeFolder(item->Caption());
}

void TFTPDirFrm::cbFoldersChange(TObject*) {
  const int chosen = cbFolders->ItemIndex();
  // The current folder is the last entry, so choosing it again asks for nothing.
  if (chosen < 0 || chosen >= level_) return;
  std::string up;
  // One step up for each level between: with level_ 2 and entry 0 chosen, the session gets
  // "../../".
  for (int k = chosen; k < level_; ++k) up += "../";
  session_.ChangeFolder(up);
}

void TFTPDirFrm::btnMkDirClick(TObject*) {
  std::string name = "new";
  if (!InputQuery("New Folder", "Select a new folder name", name) || name.empty()) return;
  // Blanks are replaced before the checks, so "my site" is compared with the list as "my_site",
  // the name that would be made.
  for (char& c : name)
    if (c == ' ') c = '_';
  std::string refusal;
  if (name.find_first_of(kNotInFolderName) != std::string::npos) {
    refusal = InvalidNameMessage("folder") + " Please select another folder name.";
  } else {
    for (int i = 0; i < lvFolders->Items().Count() && refusal.empty(); ++i)
      if (lvFolders->Items()[i]->Caption() == name)
        refusal = "The folder \"" + name + "\" already exists. Please select another folder name.";
  }
  if (!refusal.empty()) {
    MessageBox(Handle(), refusal, Caption(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  session_.MakeFolder(name);
}

void TFTPDirFrm::btnOpenClick(TObject*) {
  // Copied first, so that a change of hostPath_ during the closing cannot alter the folder to
  // open.
  const std::string path = hostPath_;
  Close();
  session_.OpenFolder(path);
}

void TFTPDirFrm::btnCancelClick(TObject*) {
  Close();
  session_.Disconnect();
}
