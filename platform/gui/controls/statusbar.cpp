/*
 * Lays out and paints a row of text panels, or one simple text in their place. The bar owns its
 * panels, and each panel holds a reference back to it, so that a change to a panel repaints the
 * whole bar. No layout is stored: PanelRect derives a panel's place from the widths before it each
 * time PaintClient asks.
 */
#include "platform/gui/controls/statusbar.h"

#include <QPainter>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

namespace {
// Room above the panels and between them, as on the platform.
constexpr int kTopGap = 2, kPanelGap = 2, kTextIndent = 2;
}  // namespace

void TStatusPanel::SetText(const std::string& Value) {
  text_ = Value;
  bar_.Invalidate();
}

void TStatusPanel::SetWidth(int Value) {
  // A negative width would pull the following panels back over this one, as PanelRect sums the
  // widths.
  width_ = std::max(0, Value);
  bar_.Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  bar_.Invalidate();
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  bevel_ = Value;
  bar_.Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetAlign(alBottom);
  SetBounds(0, 0, 150, 19);
}

TStatusPanel* TStatusBar::Panels(int Index) const {
  if (Index < 0 || Index >= PanelCount()) throw EListError(Format(SysConst::SListIndexError, Index));
  return panels_[static_cast<size_t>(Index)].get();
}

// The vector holds pointers to the panels, so a returned panel keeps its address when more are
// added. It stays valid until DeletePanel, ClearPanels or the bar's end destroys it.
TStatusPanel* TStatusBar::AddPanel() {
  panels_.push_back(std::make_unique<TStatusPanel>(*this));
  Invalidate();
  return panels_.back().get();
}

void TStatusBar::DeletePanel(int Index) {
  // Called for its range check alone: a bad index raises EListError before erase sees it.
  Panels(Index);
  panels_.erase(panels_.begin() + Index);
  Invalidate();
}

void TStatusBar::ClearPanels() {
  panels_.clear();
  Invalidate();
}

void TStatusBar::SetSimplePanel(bool Value) {
  simplePanel_ = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& Value) {
  simpleText_ = Value;
  Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  sizeGrip_ = Value;
  Invalidate();
}

// Three panels of width 50 in a bar of 150 span 0 to 50, 52 to 102 and 104 to 150: the last
// ignores its own Width. If the bar ends before the last panel starts, that panel becomes empty,
// not negative.
TRect TStatusBar::PanelRect(int Index) const {
  Panels(Index);
  int left = 0;
  for (int i = 0; i < Index; ++i) left += panels_[static_cast<size_t>(i)]->Width() + kPanelGap;
  const bool last = Index == PanelCount() - 1;
  const int right = last ? std::max(left, Width()) : left + panels_[static_cast<size_t>(Index)]->Width();
  return TRect{left, kTopGap, right, Height()};
}

void TStatusBar::WMSize(TMessage& Message) {
  TWinControl::WMSize(Message);
  // The last panel and the grip hang on the bar's right edge, so a resize changes more than the
  // newly exposed strip.
  Invalidate();
}

void TStatusBar::PaintClient(QPainter& Painter, const QRegion& Region) {
  TWinControl::PaintClient(Painter, Region);
  Painter.setFont(QtFont(TFontData()));
  Painter.setPen(QtColor(clBtnText));
  auto panel = [&](TRect area, TStatusPanelBevel bevel, TAlignment alignment, const std::string& text) {
    QRect r(area.Left, area.Top, area.Width(), area.Height());
    if (bevel != pbNone)
      Frame3D(Painter, r, bevel == pbLowered ? clBtnShadow : clBtnHighlight,
              bevel == pbLowered ? clBtnHighlight : clBtnShadow, 1);
    const int align = alignment == taCenter ? Qt::AlignHCenter : alignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    Painter.setPen(QtColor(clBtnText));
    Painter.drawText(r.adjusted(kTextIndent, 0, -kTextIndent, 0), align | Qt::AlignVCenter | Qt::TextSingleLine,
                     ToQString(text));
  };
  if (simplePanel_) {
    panel(TRect{0, kTopGap, Width(), Height()}, pbNone, taLeftJustify, simpleText_);
  } else {
    for (int i = 0; i < PanelCount(); ++i) {
      const TStatusPanel& p = *panels_[static_cast<size_t>(i)];
      panel(PanelRect(i), p.Bevel(), p.Alignment(), p.Text());
    }
  }
  // Drawn after the panels, so that the last one does not cover it.
  if (sizeGrip_) {
    // Three diagonal ridges in the corner.
    const int w = Width(), h = Height();
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 2; ++d) {
        // The offsets run 2 and 3, 6 and 7, 10 and 11: each ridge is a highlight line with a
        // shadow line next to it, and the ridges lie 4 pixels apart.
        const int off = 4 * k + d + 2;
        Painter.setPen(QtColor(d == 0 ? clBtnHighlight : clBtnShadow));
        Painter.drawLine(w - off, h - 1, w - 1, h - off);
      }
  }
}
