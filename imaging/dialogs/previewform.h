#pragma once
// The form the two preview dialogs share: a source view, a result view, a
// page control, OK, Cancel, "&Preview" and the "Lock preview" toggle. A
// derived dialog fills the pages, places the controls and says what its
// preview does; this form keeps the toggle and "&Preview" in step, gives
// every control its caption in the chosen language and then lets the
// dialog size and place the controls to those captions.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/base/captiontables.h"
#include "platform/graphics/font.h"
#include "platform/gui/window/form.h"

class TButton;
class TLabel;
class TPageControl;
class TRaster;
class TSpeedButton;
class TTabSheet;

class TPreviewForm : public TForm {
public:
  explicit TPreviewForm(TComponent* AOwner);
  ~TPreviewForm() override;

  TRaster *Raster1, *Raster2;
  TLabel *lblSource, *lblResult;
  TButton *btnOK, *btnCancel, *btnPreview;
  TSpeedButton* btnLockPreview;
  TPageControl* PageControl1;

  TMsgLanguage Language() const { return language_; }
  // Every caption from the tables, then the layout for them.
  void SetLanguage(TMsgLanguage Language);
  // The font of the dialog's texts.
  void SetFont(const TFontData& Font);
  bool DefaultLockPreview() const { return defaultLock_; }
  void SetDefaultLockPreview(bool Value) { defaultLock_ = Value; }
  bool LockDown() const;

  // Activates the dialog, then shows it modally; mrOk or mrCancel. While a
  // hook is set it is called on the activated dialog in place of the modal run.
  int ShowModal();
  using TShowHook = std::function<int(TPreviewForm& Dialog)>;
  static void SetShowHook(TShowHook Hook);

protected:
  std::string Text(TCaption Caption) const { return CaptionText(Caption, language_); }
  // A text from the caption tables, with text before and after it, set
  // again by each SetLanguage through Set.
  void Translate(std::function<void(const std::string&)> Set, TCaption Caption, const char* Before = "",
               const char* After = ":");
  void Translate(TLabel* Label, TCaption Caption, const char* Before = "", const char* After = ":");
  // A new page of the page control, its tab captioned from the tables.
  TTabSheet* NewPage(TCaption Title);
  // A new page with a caption of its own in every language.
  TTabSheet* NewPage(const char* Title);
  // After the captions: what else a language changes.
  virtual void LanguageChanged() {}
  // Sizes and places the controls for the captions they show now.
  virtual void Arrange() = 0;
  // Before the window shows.
  virtual void Activate() = 0;
  // "&Preview", or the toggle pressed down.
  virtual void RunPreview() = 0;
  // The toggle's default applied, "&Preview" enabled while it is up.
  void ResetLock();
  // Page i shows when the page set holds bit 1 (every page) or FirstPageBit << i;
  // the first shown page becomes the active one.
  void ShowPages(uint16_t Pages, uint16_t FirstPageBit);
  // The row of buttons at Top, each at least its designed width and as wide
  // as its caption: OK and Cancel (of one width) ending 8 pixels before the
  // client's right edge, "Lock preview" and "&Preview" from MinLeft on, or
  // with PairFromLeft false just before OK. The form widens when they need
  // more room than it has.
  void ArrangeButtons(int Top, int MinLeft, bool PairFromLeft, int LockWidth, int PreviewWidth, int OkWidth);

private:
  struct TCaptioned {
    std::function<void(const std::string&)> Set;
    TCaption Caption;
    const char *Before, *After;
  };

  std::vector<TCaptioned> captions_;
  TMsgLanguage language_ = msSystem;
  bool defaultLock_ = false;
};
