/*
 * Builds the frame that preview dialogs share: two views, the page control and the lock, preview,
 * OK and Cancel buttons. Captions aren't set while the form is built: Translate records a setter
 * for each, and SetLanguage runs them, then lets the derived form add its own and lay itself out.
 * SetFont ends in the same layout step, because the widths of texts decide where controls go.
 * Derived forms supply the encoding through RunPreview, which the buttons call.
 */
#include "imaging/dialogs/previewform.h"

#include <algorithm>

#include "imaging/views/raster.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"

namespace {

// One hook serves all preview forms. As a static inside the function it is built on first use, so
// it can be set at any point of the program's start.
TPreviewForm::TShowHook& ShowHook() {
  static TPreviewForm::TShowHook hook;
  return hook;
}

}  // namespace

TPreviewForm::TPreviewForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetShowHint(true);
  lblSource = new TLabel(this);
  lblResult = new TLabel(this);
  Raster1 = new TRaster(this);
  Raster2 = new TRaster(this);
  for (TRaster* view : {Raster1, Raster2}) {
    view->SetCenter(true);
    view->SetBorderStyle(bsSingle);
  }
  PageControl1 = new TPageControl(this);
  btnLockPreview = new TSpeedButton(this);
  // A group of one button that allows all up makes it a switch: a click presses it and the next
  // releases it.
  btnLockPreview->SetGroupIndex(1);
  btnLockPreview->SetAllowAllUp(true);
  btnPreview = new TButton(this);
  btnOK = new TButton(this);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = new TButton(this);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  for (TControl* control : std::initializer_list<TControl*>{lblSource, lblResult, Raster1, Raster2, PageControl1,
                                                           btnLockPreview, btnPreview, btnOK, btnCancel})
    control->SetParent(this);

  btnPreview->OnClick = [this](TObject*) { RunPreview(); };
  btnLockPreview->OnClick = [this](TObject*) {
    // While the lock is down changes preview by themselves, so the Preview button is off; pressing
    // the lock previews at once to catch up with earlier changes.
    btnPreview->SetEnabled(!LockDown());
    if (LockDown()) RunPreview();
  };
  Translate([this](const std::string& Text) { TForm::SetCaption(Text); }, TCaption::Preview, "", "");
  Translate(lblSource, TCaption::Source);
  Translate(lblResult, TCaption::Result);
  Translate([this](const std::string& Text) { btnOK->SetCaption(Text); }, TCaption::OK, "", "");
  Translate([this](const std::string& Text) { btnCancel->SetCaption(Text); }, TCaption::Cancel, "", "");
  Translate([this](const std::string& Text) { btnPreview->SetCaption(Text); }, TCaption::Preview, "&", "");
  Translate(
      [this](const std::string& Text) {
        btnLockPreview->SetCaption(Text);
        btnLockPreview->SetHint(Text);
      },
      TCaption::LockPreview, "", "");
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetShowHook(TShowHook Hook) { ShowHook() = std::move(Hook); }

void TPreviewForm::Translate(std::function<void(const std::string&)> Set, TCaption Caption, const char* Before,
                           const char* After) {
  // A caption registered after SetLanguage stays unset until that is called again.
  captions_.push_back(TCaptioned{std::move(Set), Caption, Before, After});
}

void TPreviewForm::Translate(TLabel* Label, TCaption Caption, const char* Before, const char* After) {
  this->Translate([Label](const std::string& Text) { Label->SetCaption(Text); }, Caption, Before, After);
}

TTabSheet* TPreviewForm::NewPage(const char* Title) {
  auto* page = new TTabSheet(this);
  page->SetPageControl(PageControl1);
  page->SetCaption(Title);
  return page;
}

TTabSheet* TPreviewForm::NewPage(TCaption Title) {
  TTabSheet* page = NewPage("");
  Translate([page](const std::string& Text) { page->SetCaption(Text); }, Title, "", "");
  return page;
}

void TPreviewForm::SetLanguage(TMsgLanguage Language) {
  language_ = Language;
  for (const TCaptioned& c : captions_) c.Set(c.Before + Text(c.Caption) + c.After);
  // LanguageChanged follows the setters so that it can override them, and Arrange comes last
  // because it measures the new captions.
  LanguageChanged();
  Arrange();
}

void TPreviewForm::SetFont(const TFontData& Font) {
  TForm::Font().SetData(Font);
  // Texts the dialog paints itself have fonts of their own: they take it too.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* label = dynamic_cast<TLabel*>(Components(i))) label->Font().SetData(Font);
    if (auto* button = dynamic_cast<TSpeedButton*>(Components(i))) button->Font().SetData(Font);
  }
  Arrange();
}

bool TPreviewForm::LockDown() const { return btnLockPreview->Down(); }

// Keeps the click handler's rule that Preview is enabled only while the lock is up, but asks for
// no preview.
void TPreviewForm::ResetLock() {
  btnLockPreview->SetDown(defaultLock_);
  btnPreview->SetEnabled(!defaultLock_);
}

// Bit 1 shows every page; otherwise tab i needs the bit FirstPageBit << i. With a first bit of 4,
// Pages = 40 (8 + 32) shows tabs 1 and 3 and opens tab 1.
void TPreviewForm::ShowPages(uint16_t Pages, uint16_t FirstPageBit) {
  TTabSheet* first = nullptr;
  for (int i = 0; i < PageControl1->PageCount(); ++i) {
    TTabSheet* page = PageControl1->Pages(i);
    const bool shown = (Pages & 1) || (Pages & (FirstPageBit << i));
    page->SetTabVisible(shown);
    if (shown && !first) first = page;
  }
  // When no page is shown the active page is left as it was.
  if (first) PageControl1->SetActivePage(first);
}

int TPreviewForm::ShowModal() {
  // Activate comes first, so a hook gets the form as prepared for showing. The hook's result is
  // returned as it is, while a real run gives mrCancel for anything but mrOk.
  Activate();
  if (ShowHook()) return ShowHook()(*this);
  return TForm::ShowModal() == mrOk ? mrOk : mrCancel;
}

void TPreviewForm::ArrangeButtons(int Top, int MinLeft, bool PairFromLeft, int LockWidth, int PreviewWidth,
                                  int OkWidth) {
  constexpr int kGap = 6, kGroupGap = 12, kMargin = 8, kHeight = 25;
  const int lock = std::max(LockWidth, btnLockPreview->CaptionWidth());
  const int preview = std::max(PreviewWidth, btnPreview->CaptionWidth());
  // OK and Cancel share the wider one's width, so they stay equal in each language.
  const int ok = std::max({OkWidth, btnOK->CaptionWidth(), btnCancel->CaptionWidth()});
  const int needed = MinLeft + lock + kGap + preview + kGroupGap + ok + kGap + ok + kMargin;
  // The form is only widened here, never narrowed. With MinLeft 200 and widths 120, 90 and 85 the
  // row needs 612; at 640 the spare 28 pixels put the lock button at 228 when the pair is placed
  // from the right.
  if (needed > ClientWidth()) SetClientWidth(needed);
  const int cancelLeft = ClientWidth() - kMargin - ok, okLeft = cancelLeft - kGap - ok;
  const int lockLeft = PairFromLeft ? MinLeft : okLeft - kGroupGap - preview - kGap - lock;
  btnLockPreview->SetBounds(lockLeft, Top, lock, kHeight);
  btnPreview->SetBounds(lockLeft + lock + kGap, Top, preview, kHeight);
  btnOK->SetBounds(okLeft, Top, ok, kHeight);
  btnCancel->SetBounds(cancelLeft, Top, ok, kHeight);
}
