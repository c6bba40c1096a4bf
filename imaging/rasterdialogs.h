#pragma once
// The image open and save dialogs: the platform's file dialogs with a
// preview panel to the right of the standard controls and an information
// panel below them. The open dialog shows the file the user points at, with
// its size, colours, resolution, file size, memory need and format; the save
// dialog adds "Advanced...", which opens the save-parameters dialog for the
// chosen format, and completes a name typed without extension.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/base/ioparams.h"
#include "imaging/base/language.h"
#include "platform/gui/dialogs/dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
class TRasterIO;
class TRasterView;

class TOpenRasterDialog : public TOpenDialog {
public:
  explicit TOpenRasterDialog(TComponent* AOwner);
  ~TOpenRasterDialog() override;

  bool Execute() override;

  TMsgLanguage MsgLanguage = msSystem;

  // The panels and what they hold; ours, placed into each run's dialog.
  QWidget *InfoPanel, *PicturePanel;
  QLabel *InfoLabel1, *InfoLabel2, *PicLabel1, *PicLabel2, *PicLabel3;
  QPushButton* AdvancedButton;
  QCheckBox* PreviewCheck;
  QComboBox* ZoomCombo;
  QToolButton *PreviewButton, *PlayButton;
  QProgressBar* ProgressBar;
  TRasterView* RasterView;
  TRasterIO* RasterIO;

  // The labels for a file's parameters; nullptr clears them.
  void ShowInfo(const TIOParamsVals* Params);
  // The zoom list's choice into the view: a percentage, or the fit.
  virtual void ApplyZoom();
  // The pattern of the filter shown ("*.png"), "" for none.
  std::string FilterPattern() const;

protected:
  TOpenRasterDialog(TComponent* AOwner, bool IsSave);
  void DoShow() override;
  void DoClose() override;
  void DoSelectionChange() override;
  // The preview panel is placed only with this switch on.
  bool preview_ = true;

private:
  void CreatePanels();
  void PreviewCheckClick();
  void ShowPreviewWindow();
  // Loads Name into the preview; false when it cannot be shown.
  bool PreviewFile(const std::string& Name);
  void ClearPreview();

  int64_t fileSize_ = 0;
  int32_t frames_ = 0;
  bool inSelection_ = false;
};

enum TSaveDialogExOption : uint8_t { sdShowPreview = 0x01, sdShowAdvanced = 0x02 };

class TSaveRasterDialog : public TOpenRasterDialog {
public:
  explicit TSaveRasterDialog(TComponent* AOwner);
  ~TSaveRasterDialog() override;

  // While Advanced changes the attached component's parameters, a cancel
  // puts back those it had before the run.
  bool Execute() override;

  uint8_t ExOptions() const { return exOptions_; }
  void SetExOptions(uint8_t Value) { exOptions_ = Value; }
  // The I/O component whose parameters Advanced edits; not owned.
  TRasterIO* AttachedRasterIO() const { return attached_; }
  void SetAttachedRasterIO(TRasterIO* Value);

  // Opens the save-parameters dialog for the format of the current name.
  void AdvancedClick();

protected:
  void DoShow() override;
  void DoTypeChange() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The typed name gets the extension of the filter now chosen.
  virtual void UpdateExtension();

private:
  // Keeps the dialog's own completion in step with the filter, so that the
  // name it checks for overwriting is the one saved.
  void FollowFilterSuffix();

  uint8_t exOptions_ = sdShowPreview | sdShowAdvanced;
  TRasterIO* attached_ = nullptr;
  TIOParamsVals saved_;
};

// The page set of the save-parameters dialog for a lower-cased extension
// (".jpg") or a default extension ("jpg"); 0 for none.
uint8_t ParamsPagesOfExtension(const std::string& Extension);
// Name with its extension (after the last dot of the name part) changed to
// Extension; a name without one gets it added.
std::string ReplaceNameExtension(const std::string& Name, const std::string& Extension);
// The large preview's client size along one axis for an image of Size pixels.
int PreviewWindowExtent(int Size, int Screen);
