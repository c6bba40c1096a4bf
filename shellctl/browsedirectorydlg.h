#pragma once
// TdfsBrowseDirectoryDlg: the shell's folder chooser as a component: a
// title above the tree, a root special folder, browse flags, the folder
// selected at open and chosen at close, a status line that may follow the
// selection (shortened to fit), an OK button that may start disabled, a
// window caption, and events for creation, selection change and a rejected
// typed path.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/gui/window/winapi.h"
#include "platform/shell/idlist.h"

enum TRootID {
  idDesktop, idInternet, idPrograms, idControlPanel, idPrinters, idPersonal, idFavorites, idStartup, idRecent,
  idSendTo, idRecycleBin, idStartMenu, idDesktopDirectory, idDrives, idNetwork, idNetHood, idFonts, idTemplates,
  idCommonStartMenu, idCommonPrograms, idCommonStartup, idCommonDesktopDirectory, idAppData, idPrintHood,
  idDesktopExpanded
};

enum TBrowseFlag : uint8_t {
  bfDirectoriesOnly = 0x01, bfDomainOnly = 0x02, bfAncestors = 0x04, bfComputers = 0x08, bfPrinters = 0x10,
  bfIncludeFiles = 0x20, bfEditBox = 0x40
};
// A set of TBrowseFlag.
using TBrowseFlags = uint8_t;

using TBDSelChangedEvent = std::function<void(TObject* Sender, const std::string& NewSel, PCIDL NewSelPIDL)>;
using TBDValidateFailedEvent = std::function<void(TObject* Sender, const std::string& Path, bool& Cancel)>;

// The special folder each root stands for (the platform family's column).
int RootCsidl(TRootID Root);

class TdfsBrowseDirectoryDlg : public TComponent {
public:
  explicit TdfsBrowseDirectoryDlg(TComponent* AOwner);
  ~TdfsBrowseDirectoryDlg() override;

  // Shows the chooser modally; true when something was chosen.
  virtual bool Execute();

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }
  TRootID Root() const { return root_; }
  void SetRoot(TRootID Value) { root_ = Value; }
  TBrowseFlags Options() const { return options_; }
  void SetOptions(TBrowseFlags Value) { options_ = Value; }
  const std::string& Selection() const { return selection_; }
  // An existing folder gets a trailing '/'.
  void SetSelection(const std::string& Value);
  PCIDL SelectionPIDL() const { return selectionPidl_.get(); }
  bool Center() const { return center_; }
  void SetCenter(bool Value) { center_ = Value; }
  const std::string& StatusText() const { return statusText_; }
  void SetStatusText(const std::string& Value);
  bool FitStatusText() const { return fitStatusText_; }
  void SetFitStatusText(bool Value);
  bool ShowSelectionInStatus() const { return showSelectionInStatus_; }
  void SetShowSelectionInStatus(bool Value) { showSelectionInStatus_ = Value; }
  bool EnableOKButton() const { return enableOK_; }
  void SetEnableOKButton(bool Value);
  // While the chooser is open, its window's text.
  std::string Caption() const;
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return imageIndex_; }
  std::string Version() const { return "TdfsBrowseDirectoryDlg v2.59"; }

  TNotifyEvent OnCreate;
  TBDSelChangedEvent OnSelChanged;
  TBDValidateFailedEvent OnValidateFailed;

protected:
  virtual void DoInitialized(HWND Window);
  virtual void DoSelChanged(HWND Window, PCIDL Pidl);
  virtual void DoValidateFailed(const std::string& Path, bool& Cancel);

private:
  int Callback(HWND Window, UINT Msg, LPARAM LParam);
  void ApplySelection();
  void SendStatusText();
  std::string FittedStatusText() const;

  std::string title_, selection_, statusText_, caption_;
  TRootID root_ = idDesktop;
  TBrowseFlags options_ = 0;
  TOwnedPidl selectionPidl_;
  bool center_ = true, fitStatusText_ = true, showSelectionInStatus_ = false, enableOK_ = true;
  int imageIndex_ = -1;
  HWND window_ = 0;
};
