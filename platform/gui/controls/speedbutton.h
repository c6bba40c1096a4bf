#pragma once
// TSpeedButton: a windowless button with a glyph and a caption. Buttons
// with the same GroupIndex on one parent work together: a click puts the
// clicked one down and the others up; with AllowAllUp a click on the down
// button puts it up again. GroupIndex 0 never stays down. A flat button
// shows its edge only under the mouse or when down. The glyph is a strip of
// NumGlyphs pictures (up, disabled, pressed, down); its bottom-left pixel's
// colour is transparent. A disabled button without a picture for it shows
// its glyph engraved.

#include <QImage>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/control.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  // Changes show at once.
  TBitmap& Glyph() { return *glyph_; }
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4.
  void SetNumGlyphs(int Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  bool Down() const { return down_; }
  // Puts the group's other buttons up; refused for GroupIndex 0, and up
  // for the down button of a group that does not AllowAllUp.
  void SetDown(bool Value);
  // Set for the whole group.
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  // Pixels between the glyph and the caption.
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  TFont& Font() { return font_; }

  // In a group: down, or up again with AllowAllUp; then OnClick.
  void Click() override;
  int CaptionWidth() const override;

protected:
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;
  bool WidgetEvent(QEvent* Event) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // The buttons of this one's group on its parent, itself included.
  template <class Visit>
  void ForGroup(Visit visit);
  // The picture for the button's state, transparent where the glyph is.
  QImage GlyphImage() const;

  std::string caption_;
  std::unique_ptr<TBitmap> glyph_;
  TFont font_;
  int numGlyphs_ = 1, groupIndex_ = 0, spacing_ = 4;
  TButtonLayout layout_ = blGlyphLeft;
  bool flat_ = false, down_ = false, allowAllUp_ = false;
  bool pressed_ = false, hot_ = false;
};
