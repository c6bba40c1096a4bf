/*
 * Carries one custom-draw notification from its record to its answer. The constructor stores both
 * through Init and then builds brush and font; the order matters, since Init drops both tools and
 * their change flags. Handlers edit the tools, each edit sets a flag through OnChange, and Apply
 * copies what changed into the record, the device context and the answer.
 */
#include "shellctl/sctreelistdraw.h"

#include "platform/gui/drawing/canvas.h"

TScCustomDraw::TScCustomDraw(TFont& ControlFont, NMCUSTOMDRAW* Record, LRESULT* Answer, uint8_t Kind)
    : controlFont_(ControlFont), kind_(Kind) {
  Init(Record, Answer);
  CreateBrush();
  CreateFont();
}

TScCustomDraw::~TScCustomDraw() = default;

int TScCustomDraw::DrawStageOf(const NMCUSTOMDRAW& Record) {
  switch (Record.dwDrawStage) {
    case CDDS_PREPAINT: return 1;
    case CDDS_POSTPAINT: return 2;
    case CDDS_ITEMPREPAINT: return 4;
    case CDDS_ITEMPOSTPAINT: return 5;
    default: return 0;
  }
}

int TScCustomDraw::GetDrawStage() const { return record_ ? DrawStageOf(*record_) : 0; }

void TScCustomDraw::Init(NMCUSTOMDRAW* Record, LRESULT* Answer) {
  record_ = Record;
  answer_ = Answer;
  font_.reset();
  brush_.reset();
  fontChanged_ = brushChanged_ = false;
}

void TScCustomDraw::CreateFont() {
  font_ = std::make_unique<TFont>();
  font_->Assign(controlFont_);
  if (record_ && record_->hdc) font_->SetColor(record_->hdc->Font().Color());
  // Hooked up last, so that the copying and colouring above do not count as a handler's change.
  font_->OnChange = [this](TObject*) { fontChanged_ = true; };
}

void TScCustomDraw::CreateBrush() {
  brush_ = std::make_unique<TBrush>();
  if (record_ && record_->hdc) brush_->SetColor(record_->hdc->Brush().Color());
  brush_->OnChange = [this](TObject*) { brushChanged_ = true; };
}

// The tree and list records keep their colours in the same place after
// the common part; Kind says which one this is.
void TScCustomDraw::SetRecordColor(bool Background, TColor Color) {
  const COLORREF rgb = ColorToRGB(Color);
  if (kind_ == 1) {
    auto& tree = *reinterpret_cast<NMTVCUSTOMDRAW*>(record_);
    (Background ? tree.clrTextBk : tree.clrText) = rgb;
  } else {
    auto& list = *reinterpret_cast<NMLVCUSTOMDRAW*>(record_);
    (Background ? list.clrTextBk : list.clrText) = rgb;
  }
}

void TScCustomDraw::Apply() {
  // The whole answer is overwritten here, so callers add their own flags afterwards, as both
  // DoCustomDraw methods do.
  if (!answer_) return;
  *answer_ = CDRF_DODEFAULT;
  switch (GetDrawStage()) {
    case 1:
      if (kind_ == 1) *answer_ = CDRF_NOTIFYITEMDRAW;
      break;
    case 4:
      // Skipping wins: font and brush changes are then ignored.
      if (skipDefault_) {
        *answer_ |= CDRF_SKIPDEFAULT;
        break;
      }
      if (fontChanged_ && font_) {
        TCanvas* dc = record_->hdc;
        // CDRF_NEWFONT is set only when the fonts differ, but a changed font's colour goes into
        // the record either way.
        if (dc && !(dc->Font().Data() == font_->Data())) {
          dc->Font().Assign(*font_);
          *answer_ |= CDRF_NEWFONT;
        }
        SetRecordColor(false, font_->Color());
      }
      if (brushChanged_ && brush_) SetRecordColor(true, brush_->Color());
      break;
    default: break;
  }
}
