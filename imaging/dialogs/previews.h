#pragma once
// TfPreviews: the processing preview dialog. The source (the selection or
// the whole image) on the left, the active page's operation applied to its
// visible part on the right, and one page of controls per operation. OK
// applies the operation to the whole source, which the caller then draws
// back (TRasterProc::ShowPreviewsDialog).
//
// Split by topic: previews.cpp (frame, activation, preview, operations),
// previews_pages.cpp (the pages' controls and their values),
// previews_layout.cpp (the controls sized and placed for their captions),
// previews_equalization.cpp (rulers, histogram, channels) and
// previews_userfilter.cpp (presets and filter files).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "imaging/base/filterprogress.h"
#include "imaging/base/rsrgb.h"
#include "imaging/dialogs/dialoglayout.h"
#include "imaging/dialogs/previewform.h"
#include "imaging/processing/rasterproc.h"
#include "platform/gui/window/controltypes.h"

class TButton;
class TCheckBox;
class TCheckListBox;
class TEdit;
class TGroupBox;
class THSVBox;
class THistogramBox;
class TListBox;
class TOpenDialog;
class TRulerBox;
class TSaveDialog;
class TTrackBar;
class TUpDownEdit;

// Pages in tab order; bit 2 << page of the page set shows a page, bit 1 all.
enum TPreviewPage { ppContrast, ppHSV, ppHSL, ppRGB, ppUserFilter, ppEqualization, ppBumpMap, ppLens, ppWave };
inline constexpr int kPreviewPageCount = 9;

// What the pages set. Positions and sizes are source pixels.
struct TPreviewValues {
  int32_t CenterR = 128, CenterG = 128, CenterB = 128, Contrast = 0, Brightness = 0;
  int32_t HSVHue = 0, HSVSat = 0, HSVVal = 0;
  int32_t HSLHue = 0, HSLSat = 0, HSLLum = 0;
  int32_t Red = 0, Green = 0, Blue = 0;
  TUserFilter Filter;
  TRsRGB ThresholdLow, ThresholdHigh, LevelsLow, LevelsHigh;
  int32_t LightX = 0, LightY = 0, LightWidth = 0, LightHeight = 0, SourcePercent = 0;
  TRsRGB LightColor;
  int32_t LensX = 0, LensY = 0, LensWidth = 0, LensHeight = 0;
  int32_t RefractionBox = 7;  // the refraction is 1 + this / 10
  int32_t Amplitude = 10, WaveLength = 10, Phase = 0;
  bool Reflective = false;
};

// The user filter presets, in list order.
struct TFilterPreset {
  const char* Name;
  TUserFilter Filter;
};
extern const std::array<TFilterPreset, 9> kFilterPresets;

class TfPreviews : public TPreviewForm {
public:
  explicit TfPreviews(TComponent* AOwner);
  ~TfPreviews() override;

  uint16_t Pages() const { return pages_; }
  void SetPages(uint16_t Value) { pages_ = Value; }
  // The final application reports progress to this event, with Processor as Sender.
  void SetProgress(const TProgressEvent& OnProgress, TRasterProc* Processor);

  TPreviewPage ActivePage() const;
  // Shows the page and makes its values ready, as a click on its tab does.
  void SetActivePage(TPreviewPage Page);
  const TPreviewValues& Values() const { return values_; }

  TButton* btnCopyToSource;  // "<<"
  TTabSheet* Pages_[kPreviewPageCount];
  // Contrast, HSV, HSL, RGB: a track bar and an edit box each.
  TTrackBar *tbContrast, *tbBrightness, *tbHSVHue, *tbHSVSat, *tbHSVVal, *tbHSLHue, *tbHSLSat, *tbHSLLum, *tbRed,
      *tbGreen, *tbBlue;
  TEdit *edContrast, *edBrightness, *edHSVHue, *edHSVSat, *edHSVVal, *edHSLHue, *edHSLSat, *edHSLLum, *edRed,
      *edGreen, *edBlue;
  THSVBox *hsvBase, *hsvNew;
  // User filter: nine weights row by row, then the divisor.
  std::array<TUpDownEdit*, 10> edFilter;
  TListBox* lbPresets;
  TButton *btnLoadFilter, *btnSaveFilter;
  TOpenDialog* dlgOpenFilter;
  TSaveDialog* dlgSaveFilter;
  // Equalization
  TRulerBox *rulerLevels, *rulerThreshold;
  THistogramBox* Histogram;
  TLabel *lblLevelLow, *lblLevelHigh, *lblThresholdLow, *lblThresholdHigh;
  TCheckListBox* clbChannels;  // Red, Green, Blue, Gray
  TSpeedButton* btnEqualize;
  // Bump map, lens, wave
  TUpDownEdit *edLightLeft, *edLightTop, *edLightWidth, *edLightHeight, *edSourceQuantity;
  THSVBox* hsvLight;
  TUpDownEdit *edLensLeft, *edLensTop, *edLensWidth, *edLensHeight, *edRefraction;
  TUpDownEdit *edAmplitude, *edWaveLength, *edPhase;
  TCheckBox* chReflective;

protected:
  void LanguageChanged() override;
  void Arrange() override;
  void Activate() override;
  // "&Preview", or "Lock preview" pressed down: the preview computed again.
  void RunPreview() override;

private:
  // A number shown twice (a track bar or up-down and an edit box) and where it is kept.
  struct TBinding {
    TPreviewPage Page;
    TTrackBar* Bar;     // nil for an up-down box
    TEdit* Edit;        // the track bar's edit box
    TUpDownEdit* Box;   // or the up-down box
    int32_t* Value;
  };
  struct TTrackRow {
    TLabel* Label;
    TTrackBar* Bar;
    TEdit* Edit;
  };

  // --- previews_pages.cpp
  void CreatePages();
  TLabel* NewLabel(TWinControl* Parent, TCaption Caption, const char* After = ":");
  TGroupBox* NewGroup(TTabSheet* Page, TCaption Caption);
  void AddTrackRow(TPreviewPage Page, TCaption Caption, const char* After, TTrackBar*& Bar, TEdit*& Edit, int Min,
                   int Max, int32_t* Value);
  TUpDownEdit* AddUpDown(TWinControl* Parent, TPreviewPage Page, int Min, int Max, int Step, int32_t* Value,
                         int32_t Invalid = 0);
  // An up-down box of 0..32767 with its label.
  TUpDownEdit* AddCaptionedUpDown(TWinControl* Parent, TPreviewPage Page, TCaption Caption, int Step, int32_t* Value,
                                  std::vector<TCaptionedControl>& Boxes);
  void TrackMoved(TBinding& Binding);
  void EditTyped(TBinding& Binding);
  void UpDownChanged(TBinding& Binding);
  // The page's values as the controls show them, without their handlers.
  void ShowValues(TPreviewPage Page);
  void HSVBoxesChanged();
  void LightColorChanged();
  // --- previews_layout.cpp
  void ArrangeTrackRows(TPreviewPage Page, int Right);
  void ArrangeColorBoxes();
  void ArrangeUserFilter();
  void ArrangeEqualization();
  // --- previews_equalization.cpp
  void CreateEqualizationPage();
  // The rulers, channels, labels and "Equalize" as a new page has them.
  void ResetEqualization();
  void RulerMoved(TRulerBox* Ruler, int32_t Grip);
  void ChannelsChanged();
  void UpdateHistogram();
  // The rulers span the histogram's plot, so grip positions are its levels.
  void AlignRulers();
  // --- previews_userfilter.cpp
  void CreateUserFilterPage();
  void PresetChosen(int Row);
  void LoadFilterFile();
  void SaveFilterFile();

  // --- previews.cpp
  // Page change: initialised when new, the source view's mouse zoom, the preview.
  void PageChanged();
  // The page's values back to their defaults, which come from the source.
  void InitPage(TPreviewPage Page);
  // The visible part of the source, processed, into the result view.
  void RefreshPreview();
  // A value changed: the live preview when "Lock preview" is down.
  void ValuesChanged();
  // The active page's operation on Bitmap: the whole source, or the preview
  // of its visible part (positions and sizes then follow the zoom).
  void ApplyOperation(TBitmap& Bitmap, bool Preview);
  void CopyResultToSource();
  void Accepted();
  // A press or release on the result view.
  void ResultClicked(TMouseButton Button, int X, int Y);

  // Handlers of the controls do nothing while one lives: the dialog sets them itself.
  class TNotReady {
  public:
    explicit TNotReady(bool& Ready) : ready_(Ready), old_(Ready) { Ready = false; }
    ~TNotReady() { ready_ = old_; }
    TNotReady(const TNotReady&) = delete;
    TNotReady& operator=(const TNotReady&) = delete;

  private:
    bool& ready_;
    bool old_;
  };
  TPreviewValues values_;
  std::vector<TBinding> bindings_;
  // The captioned controls for the layout: the track bars by page, the
  // light's and the lens's boxes in two columns, the wave's in one.
  std::vector<TTrackRow> trackRows_[kPreviewPageCount];
  std::vector<TCaptionedControl> lightBoxes_[2], lensBoxes_[2], waveBoxes_;
  TLabel *lblBaseColor, *lblNewColor, *lblLightColor, *lblSourceQuantity, *lblDivisor, *lblEqualization,
      *lblThreshold;
  TGroupBox *grpFilterValues, *grpPresets, *grpHistogram, *grpLight, *grpLens;
  std::array<bool, kPreviewPageCount> initialised_{};
  uint16_t pages_ = 1;
  bool ready_ = false, final_ = false;
  TProgressEvent onProgress_;
  TRasterProc* processor_ = nullptr;
  TRasterProc* sourceProc_;  // attached to Raster1, for the histogram
};
