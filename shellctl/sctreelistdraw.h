#pragma once
// The custom-draw wrapper of the shell tree and list: made for one
// NM_CUSTOMDRAW notification, it offers the handlers a font in the device
// context's text colour and a brush in its background colour, and Apply
// turns what they changed (or SkipDefault) into the notification's answer.

#include <cstdint>
#include <memory>

#include "platform/core/object.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/drawing/gdiobjects.h"

class TScCustomDraw {
public:
  // Kind: 1 for the tree's wrapper, 0 for the list's.
  TScCustomDraw(TFont& ControlFont, NMCUSTOMDRAW* Record, LRESULT* Answer, uint8_t Kind);
  virtual ~TScCustomDraw();
  TScCustomDraw(const TScCustomDraw&) = delete;
  TScCustomDraw& operator=(const TScCustomDraw&) = delete;

  // A copy of the control's font in the text colour; changing it sets FontChanged.
  TFont& Font() { return *font_; }
  // A solid brush in the background colour; changing it sets BrushChanged.
  TBrush& Brush() { return *brush_; }
  bool FontChanged() const { return fontChanged_; }
  bool BrushChanged() const { return brushChanged_; }
  bool SkipDefault() const { return skipDefault_; }
  void SetSkipDefault(bool Value) { skipDefault_ = Value; }
  uint8_t Kind() const { return kind_; }
  NMCUSTOMDRAW* Record() const { return record_; }

  // 1 control prepaint, 2 control postpaint, 4 item prepaint, 5 item postpaint, else 0.
  int GetDrawStage() const;
  static int DrawStageOf(const NMCUSTOMDRAW& Record);

  // Takes a notification's record and answer; drops font and brush.
  virtual void Init(NMCUSTOMDRAW* Record, LRESULT* Answer);
  virtual void CreateFont();
  virtual void CreateBrush();
  // Sets the answer (and the record's colours) from what the handlers changed.
  virtual void Apply();

private:
  void SetRecordColor(bool Background, TColor Color);

  TFont& controlFont_;
  std::unique_ptr<TFont> font_;
  bool fontChanged_ = false;
  std::unique_ptr<TBrush> brush_;
  bool brushChanged_ = false;
  uint8_t kind_;
  bool skipDefault_ = false;
  NMCUSTOMDRAW* record_ = nullptr;
  LRESULT* answer_ = nullptr;
};

// Runs a shell control's drawing handlers for one notification: Ex at every
// stage, Plain at item prepaint, both with Item (the record's item at item
// stages, else nullptr) and one wrapper made by MakeDraw when first needed,
// whose changes then become the answer. The wrapper, or nullptr.
template <class Item, class Handler, class Factory>
std::unique_ptr<TScCustomDraw> RunShellCustomDraw(TObject* Sender, NMCUSTOMDRAW& Record, const Handler& Ex,
                                                  const Handler& Plain, const Factory& MakeDraw) {
  std::unique_ptr<TScCustomDraw> draw;
  const int stage = TScCustomDraw::DrawStageOf(Record);
  Item* item = stage == 4 || stage == 5 ? reinterpret_cast<Item*>(Record.lItemlParam) : nullptr;
  if (Ex) {
    draw = MakeDraw();
    Ex(Sender, draw.get(), item);
  }
  if (stage == 4 && Plain) {
    if (!draw) draw = MakeDraw();
    Plain(Sender, draw.get(), item);
  }
  if (draw) draw->Apply();
  return draw;
}

class TScTvCustomDraw : public TScCustomDraw {
public:
  TScTvCustomDraw(TFont& ControlFont, NMCUSTOMDRAW* Record, LRESULT* Answer)
      : TScCustomDraw(ControlFont, Record, Answer, 1) {}
};

class TScLvCustomDraw : public TScCustomDraw {
public:
  TScLvCustomDraw(TFont& ControlFont, NMCUSTOMDRAW* Record, LRESULT* Answer)
      : TScCustomDraw(ControlFont, Record, Answer, 0) {}
};
