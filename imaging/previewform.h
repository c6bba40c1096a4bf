#pragma once
// The frame the two preview dialogs share: a source view, a result view, a
// page control, OK, Cancel, "&Preview" and the "Lock preview" toggle. A
// derived dialog fills the pages, places the controls and says what its
// preview does; this frame keeps the toggle and "&Preview" in step and runs
// the window modally.

#include <cstdint>
#include <functional>
#include <string>

#include "imaging/base/captiontables.h"
#include "platform/core/component.h"
#include "platform/graphics/font.h"

class QDialog;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TRaster;

class TPreviewForm : public TComponent {
public:
  explicit TPreviewForm(TComponent* AOwner);
  ~TPreviewForm() override;

  QDialog* Form() const { return form_; }
  TRaster *Raster1, *Raster2;
  QLabel *lblSource, *lblResult;
  QPushButton *btnOK, *btnCancel, *btnPreview;
  QToolButton* btnLockPreview;
  QTabWidget* PageControl1;

  TMsgLanguage Language() const { return language_; }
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
  // The frame's own captions; derived dialogs add theirs.
  virtual void SetLanguage(TMsgLanguage Language);
  std::string Text(TCaption Caption) const { return CaptionText(Caption, language_); }
  // Before the window shows.
  virtual void Activate() = 0;
  // "&Preview", or the toggle pressed down.
  virtual void RunPreview() = 0;
  // The toggle's default applied, "&Preview" enabled while it is up.
  void ResetLock();
  // Tab i shows when the page set holds bit 1 (every page) or FirstPageBit << i;
  // the first shown tab becomes the current one.
  void ShowPages(uint16_t Pages, uint16_t FirstPageBit);
  // A view placed in the form at client coordinates.
  void PlaceView(TRaster* View, int Left, int Top, int Width, int Height);

private:
  QDialog* form_;
  TMsgLanguage language_ = msSystem;
  bool defaultLock_ = false;
};

// An integer from an edit box; Invalid for text that is not one.
int32_t EditInteger(const std::string& Text, int32_t Invalid);
