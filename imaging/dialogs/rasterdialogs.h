#pragma once
// The image open and save dialogs: the platform's file dialogs with a
// preview panel to the right of the standard controls and an information
// panel below them. The open dialog shows the file the user points at, with
// its size, colours, resolution, file size, memory need and format; the
// frames of an animated GIF, a TIFF of several pages or an AVI video show
// in a multi-image view that the play button plays. The save dialog adds
// "Advanced...", which opens the save-parameters dialog for the chosen
// format, and completes a name typed without extension.
//
// The code is split: rasterdialogs.cpp (the open dialog's preview and
// information), rasterdialogs_panels.cpp (the panels and the larger
// preview window), rasterdialogs_save.cpp (the save dialog).

#include <cstdint>
#include <memory>
#include <string>

#include "formats/ioparams.h"
#include "imaging/base/language.h"
#include "platform/gui/dialogs/dialogs.h"

struct TImageFormat;
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TProgressBar;
class TRasterIO;
class TRasterMIO;
class TRasterMView;
class TRasterView;
class TSpeedButton;

class TOpenRasterDialog : public TOpenDialog {
public:
  explicit TOpenRasterDialog(TComponent* AOwner);
  ~TOpenRasterDialog() override;

  bool Execute() override;

  TMsgLanguage MsgLanguage = msSystem;

  // The panels and what they hold; ours, placed into each run's dialog.
  TPanel *InfoPanel, *PicturePanel;
  TLabel *InfoLabel1, *InfoLabel2, *PicLabel1, *PicLabel2, *PicLabel3;
  TButton* AdvancedButton;
  TCheckBox* PreviewCheck;
  TComboBox* ZoomCombo;
  TSpeedButton *PreviewButton, *PlayButton;
  TProgressBar* ProgressBar;
  TRasterView* RasterView;
  TRasterIO* RasterIO;
  TRasterMView* RasterMView;  // the frames, in the view's place
  TRasterMIO* RasterMIO;

  // The labels for a file's parameters; nullptr clears them.
  void ShowInfo(const TIOParamsVals* Params);
  // The zoom list's choice into the view: a percentage, or the fit.
  virtual void ApplyZoom();
  // The pattern of the filter shown ("*.png"), "" for none.
  std::string FilterPattern() const;
  // The extension filter Index (from 1) stands for: ".png" of "*.png"; ""
  // for "*.*", "*" and no such filter.
  std::string FilterExtension(int Index) const;
  // The first filter standing for files of Format; 0 for none.
  int FilterIndexOf(const TImageFormat* Format) const;
  // The frames play while the play button is down.
  void PlayClick();
  // The information of frame idx.
  void FrameSelected(TObject* Sender, int idx);
  void ProgressChanged(TObject* Sender, int per);

protected:
  TOpenRasterDialog(TComponent* AOwner, bool IsSave);
  void DoShow() override;
  void DoClose() override;
  void DoSelectionChange() override;
  // The preview panel is placed only with this switch on.
  bool preview_ = true;

  // The information panel's button and check box, each as wide as its caption.
  void ArrangeInfoPanel();

private:
  void CreatePanels();
  // Across the middle of the screen, a third of the way down.
  void CenterDialogWindow();
  void PreviewCheckClick();
  void ShowPreviewWindow();
  // Loads Name into the preview; false when it cannot be shown.
  bool PreviewFile(const std::string& Name);
  // The single view or the frames, with the controls that go with each.
  void ShowViews(bool Frames);
  // Both views emptied, playback stopped.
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
  // The TRasterIO or TRasterMIO (item 0) whose parameters Advanced edits;
  // not owned. Components of any other class are ignored.
  TComponent* AttachedRasterIO() const { return attached_; }
  void SetAttachedRasterIO(TComponent* Value);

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

  // The attached component's parameters; nullptr for a loader without items.
  TIOParamsVals* AttachedParams() const;

  uint8_t exOptions_ = sdShowPreview | sdShowAdvanced;
  TComponent* attached_ = nullptr;
  TIOParamsVals saved_;
};

// The page set of the save-parameters dialog for a lower-cased extension
// (".jpg") or a default extension ("jpg"); 0 for none.
uint8_t ParamsPagesOfExtension(const std::string& Extension);
// The large preview's client size along one axis for an image of Size pixels.
int PreviewWindowExtent(int Size, int Screen);
