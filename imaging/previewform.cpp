/*
 * Builds the modal window shared by dialogs that show a source picture beside a processed one, and
 * runs it. The constructor creates and wires the controls; texts, positions and pages come later
 * through SetLanguage, PlaceView and ShowPages. ShowModal calls Activate before the window
 * appears, and the preview button or the pressed lock leads to RunPreview. The Qt controls belong
 * to form_, the two raster views to the component, which governs the order of destruction.
 */
#include "imaging/previewform.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <charconv>

#include "imaging/raster.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/qtstring.h"

namespace {
// One hook for all forms, constructed at the first call, so it can be set before any form exists.
TPreviewForm::TShowHook& ShowHook() {
  static TPreviewForm::TShowHook hook;
  return hook;
}
}  // namespace

// Without a parent the window is centred on the screen and never freed by another.
TPreviewForm::TPreviewForm(TComponent* AOwner) : TComponent(AOwner), form_(new QDialog) {
  form_->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblSource = new QLabel(form_);
  lblResult = new QLabel(form_);
  btnOK = new QPushButton(form_);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(form_);
  btnPreview = new QPushButton(form_);
  btnLockPreview = new QToolButton(form_);
  btnLockPreview->setCheckable(true);
  btnLockPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PageControl1 = new QTabWidget(form_);
  Raster1 = new TRaster(this);
  Raster2 = new TRaster(this);
  for (TRaster* view : {Raster1, Raster2}) {
    view->SetCenter(true);
    view->SetBorderStyle(bsSingle);
  }
  QObject::connect(btnOK, &QPushButton::clicked, form_, &QDialog::accept);
  QObject::connect(btnCancel, &QPushButton::clicked, form_, &QDialog::reject);
  QObject::connect(btnPreview, &QPushButton::clicked, [this] { RunPreview(); });
  // toggled also fires when code calls setChecked, which is why ResetLock blocks the button's
  // signals.
  QObject::connect(btnLockPreview, &QToolButton::toggled, [this](bool Down) {
    btnPreview->setEnabled(!Down);
    if (Down) RunPreview();
  });
}

TPreviewForm::~TPreviewForm() {
  // The views are ours, not the window's: out of it before it goes.
  for (TRaster* view : {Raster1, Raster2}) view->SetParentWidget(nullptr);
  delete form_;
}

void TPreviewForm::SetShowHook(TShowHook Hook) { ShowHook() = std::move(Hook); }

void TPreviewForm::SetLanguage(TMsgLanguage Language) {
  // Stored first because Text() looks captions up in language_.
  language_ = Language;
  form_->setWindowTitle(ToQString(Text(TCaption::Preview)));
  lblSource->setText(ToQString(Text(TCaption::Source) + ":"));
  lblResult->setText(ToQString(Text(TCaption::Result) + ":"));
  btnOK->setText(ToQString(Text(TCaption::OK)));
  btnCancel->setText(ToQString(Text(TCaption::Cancel)));
  btnPreview->setText(ToQString("&" + Text(TCaption::Preview)));
  btnLockPreview->setText(ToQString(Text(TCaption::LockPreview)));
  btnLockPreview->setToolTip(ToQString(Text(TCaption::LockPreview)));
}

void TPreviewForm::SetFont(const TFontData& Font) { form_->setFont(QtFont(Font)); }

bool TPreviewForm::LockDown() const { return btnLockPreview->isChecked(); }

void TPreviewForm::ResetLock() {
  // With the signal blocked no preview runs, so the handler's other task, enabling btnPreview, is
  // done by hand below.
  const QSignalBlocker quiet(btnLockPreview);
  btnLockPreview->setChecked(defaultLock_);
  btnPreview->setEnabled(!defaultLock_);
}

void TPreviewForm::ShowPages(uint16_t Pages, uint16_t FirstPageBit) {
  int first = -1;
  for (int i = 0; i < PageControl1->count(); ++i) {
    // With FirstPageBit 2, Pages 10 (binary 1010) shows tabs 0 and 2 and makes tab 0 current. If
    // no bit matches, every tab is hidden and no index is set.
    const bool shown = (Pages & 1) || (Pages & (FirstPageBit << i));
    PageControl1->setTabVisible(i, shown);
    if (shown && first < 0) first = i;
  }
  if (first >= 0) PageControl1->setCurrentIndex(first);
}

void TPreviewForm::PlaceView(TRaster* View, int Left, int Top, int Width, int Height) {
  View->SetParentWidget(form_);
  View->SetBounds(Left, Top, Width, Height);
}

int TPreviewForm::ShowModal() {
  Activate();
  if (ShowHook()) return ShowHook()(*this);
  return form_->exec() == QDialog::Accepted ? mrOk : mrCancel;
}

int32_t EditInteger(const std::string& Text, int32_t Invalid) {
  int32_t value = 0;
  const char* end = Text.data() + Text.size();
  // from_chars refuses a leading plus, so it is stepped over: "+12" gives 12.
  auto [ptr, ec] = std::from_chars(Text.data() + (!Text.empty() && Text[0] == '+' ? 1 : 0), end, value);
  // The number must use up the whole text: "12a" gives Invalid, and so does "3000000000", which
  // overflows int32_t.
  return ec == std::errc() && ptr == end && !Text.empty() ? value : Invalid;
}
