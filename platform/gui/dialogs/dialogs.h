#pragma once
// The common dialogs over Qt's own (non-native) dialogs. Execute shows the
// dialog modally and answers true when the user chose. Tests install a hook
// per dialog class that answers Execute without showing anything.
//
// File dialogs: Filter is "description|masks|..." with masks separated by
// ';' and matched as the platform matches them; FilterIndex counts from 1.
// FileName and Files are raw bytes, also for names that are not UTF-8.
// While the dialog runs, FileName is the file the user points at and
// FilterIndex the filter shown; derived dialogs place panels of their own
// (controls they own) in it with PlacePanels.
// The selection change fires for a name typed into the name box as well.
// A save dialog with ofOverwritePrompt asks through MessageBox before it
// returns an existing file, after the default suffix is added.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/stringlist.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

class QFileDialog;
class TWinControl;

class TCommonDialog : public TComponent {
public:
  using TComponent::TComponent;

  virtual bool Execute() = 0;

  TNotifyEvent OnShow, OnClose;

protected:
  virtual void DoShow();
  virtual void DoClose();
};

enum TOpenOption : uint32_t {
  ofOverwritePrompt = 0x01,
  // The platform's read-only check box; Qt's dialog has none, so it is always hidden.
  ofHideReadOnly = 0x02,
  // The working folder never changes here, with or without this option.
  ofNoChangeDir = 0x04,
  ofAllowMultiSelect = 0x08,
  ofPathMustExist = 0x10,
  ofFileMustExist = 0x20,
};
using TOpenOptions = uint32_t;

class TOpenDialog : public TCommonDialog {
public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  bool Execute() override;

  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& Value) { filter_ = Value; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int Value) { filterIndex_ = Value; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& Value) { fileName_ = Value; }
  // Every file chosen (one unless ofAllowMultiSelect).
  TStringList& Files() { return files_; }
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(const std::string& Value) { initialDir_ = Value; }
  // Added, after a dot, to a name typed without an extension.
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& Value) { defaultExt_ = Value; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions Value) { options_ = Value; }
  // The window title; "" for the dialog's own.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value) { title_ = Value; }

  bool IsSaveDialog() const { return isSave_; }

  TNotifyEvent OnSelectionChange, OnFolderChange, OnTypeChange;
  // Asked when the user confirms a name (FileName is that name then);
  // CanClose false keeps the dialog open.
  std::function<void(TObject* Sender, bool& CanClose)> OnCanClose;

  // The hook answers for every open and save dialog; an empty hook shows real dialogs.
  using TExecuteHook = std::function<bool(TOpenDialog& Dialog)>;
  static void SetExecuteHook(TExecuteHook Hook);

protected:
  TOpenDialog(TComponent* AOwner, bool IsSave);
  // Whether Execute runs now.
  bool Running() const { return dialog_ != nullptr; }
  // While Execute runs: Right goes to the right of the standard controls,
  // keeping its width, Below under them (either may be nullptr); each is at
  // least as large as it is, and the dialog takes their face colour. They
  // stay ours: they are taken out of the dialog again before it goes.
  void PlacePanels(TWinControl* Right, TWinControl* Below);
  // While Execute runs: the dialog's outer size as it shows (or is about
  // to), and a move of it to a place on the screen.
  TPoint DialogSize() const;
  void MoveDialog(int Left, int Top);
  // While Execute runs: the extension the dialog adds to a name typed
  // without one, as DefaultExt does ("" for none).
  void SetDialogDefaultExt(const std::string& Extension);
  // The name typed in the dialog's name box; "" outside a run.
  std::string FileSpec() const;
  void SetFileSpec(const std::string& Value);
  virtual void DoSelectionChange();
  virtual void DoFolderChange();
  virtual void DoTypeChange();

private:
  void Prepare(QFileDialog& Dialog);
  void TakeResult(QFileDialog& Dialog);
  // The user points at Path, in the list or by typing its name.
  void PointAt(const std::string& Path);

  std::string filter_, fileName_, initialDir_, defaultExt_, title_;
  std::string pointed_;  // the path the selection change was last fired for
  int filterIndex_ = 1;
  TOpenOptions options_ = ofHideReadOnly;
  TStringList files_;
  QFileDialog* dialog_ = nullptr;
  std::vector<TWinControl*> placed_;
  bool isSave_ = false;
};

class TSaveDialog : public TOpenDialog {
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner, true) {}
};

// The save dialog's question before a file is replaced: true when Path does
// not exist or the user answers Yes.
bool ConfirmReplace(const std::string& Path, const std::string& Title);

class TColorDialog : public TCommonDialog {
public:
  using TCommonDialog::TCommonDialog;

  bool Execute() override;
  TColor Color() const { return color_; }
  void SetColor(TColor Value) { color_ = Value; }

  using TExecuteHook = std::function<bool(TColorDialog& Dialog)>;
  static void SetExecuteHook(TExecuteHook Hook);

private:
  TColor color_ = clBlack;
};
