/*
 * Draws frames with a background and caption for two controls, a group that holds children and a
 * windowless label, which share their settings through TScFrameProperties. A setter that really
 * changes a value calls FrameChanged: the group then realigns its children and repaints, the label
 * just repaints. Both paint through PaintFramed and then let OnPaint draw on top. Each has its own
 * font, tied to the parent's through parentFont_.
 */
#include "widgets/scframe.h"

#include "platform/core/classregistry.h"
#include "platform/gui/window/cmmessages.h"

// --------------------------------------------------------- TScFrameProperties

void TScFrameProperties::SetCaption(const std::string& Value) {
  // An unchanged value returns early, which spares the group a needless realignment of its
  // children.
  if (Value == caption_) return;
  caption_ = Value;
  FrameChanged();
}

void TScFrameProperties::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  FrameChanged();
}

void TScFrameProperties::SetDefaultDrawing(bool Value) {
  if (Value == defaultDrawing_) return;
  defaultDrawing_ = Value;
  FrameChanged();
}

void TScFrameProperties::SetFrameSpace(int Value) {
  if (Value == frameSpace_) return;
  frameSpace_ = Value;
  FrameChanged();
}

void TScFrameProperties::SetFrameStyle(TScFrameStyle Value) {
  if (Value == frameStyle_) return;
  frameStyle_ = Value;
  FrameChanged();
}

namespace {

// Background, frame and caption of either control on Canvas over Area.
void PaintFramed(TCanvas& Canvas, const TRect& Area, TScFrameProperties& Frame, const TScFrameLook& Look) {
  // A colour of clNone leaves whatever is already behind the control.
  if (Frame.DefaultDrawing() && Look.Color != clNone) {
    Canvas.Brush().SetColor(Look.Color);
    Canvas.FillRect(Area);
  }
  DrawScFrame(Canvas, Area, Look);
  // The group's drawing holds its caption.
  if (Look.Style != ptfsGroup && Frame.DefaultDrawing()) {
    // The caption gets only the space inside the frame, so its alignment is relative to the inner
    // area.
    const TRect inset = ScFrameInset(Canvas, Look);
    Canvas.Font().Assign(*Look.Font);
    DrawScFrameCaption(Canvas,
                       TRect{Area.Left + inset.Left, Area.Top + inset.Top, Area.Right - inset.Right,
                             Area.Bottom - inset.Bottom},
                       Frame.Caption(), Frame.Alignment(), Frame.FrameSpace());
  }
}

}  // namespace

// ------------------------------------------------------------- TScCustomGroup

TScCustomGroup::TScCustomGroup(TComponent* AOwner) : TCustomControl(AOwner), TScFrameProperties(ptfsGroup) {
  font_.OnChange = [this](TObject*) {
    parentFont_.FontChanged();
    // The caption's font goes into the frame's inset, so a font change can move the children and
    // needs more than a repaint.
    FrameChanged();
    NotifyFontChildren(*this);
  };
  SetBounds(0, 0, 64, 48);
}

// parentFont_ is destroyed before font_, as members go in reverse order, so the handler that uses
// it is detached first.
TScCustomGroup::~TScCustomGroup() { font_.OnChange = nullptr; }

TScFrameLook TScCustomGroup::Look() {
  // Holds a pointer to font_, not a copy, so a look is built for each use and must not outlive the
  // group.
  return TScFrameLook{FrameStyle(), Caption(), &font_, Color(), Enabled()};
}

void TScCustomGroup::FrameChanged() {
  // Aligned children are placed in the area AdjustClientRect leaves, which depends on style and
  // caption.
  Realign();
  Invalidate();
}

void TScCustomGroup::AdjustClientRect(TRect& Rect) {
  // The same inset that PaintFramed uses for the caption, so the children's area and the drawn
  // frame agree.
  const TRect inset = ScFrameInset(Canvas(), Look());
  Rect = TRect{Rect.Left + inset.Left, Rect.Top + inset.Top, Rect.Right - inset.Right, Rect.Bottom - inset.Bottom};
}

void TScCustomGroup::Paint() {
  TCanvas& canvas = Canvas();
  PaintFramed(canvas, ClientRect(), *this, Look());
  if (OnPaint) OnPaint(this, canvas);
}

void TScCustomGroup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_PARENTFONTCHANGED: parentFont_.ParentFontChanged(); return;
    // Each child's own Enabled is overwritten, so a child disabled by itself is enabled along with
    // the group.
    case CM_ENABLEDCHANGED:
      // The children follow, as the group's own look does.
      for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(Enabled());
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// The base constructor starts with ptfsGroup, so the pane changes the style afterwards.
TScPane::TScPane(TComponent* AOwner) : TScCustomGroup(AOwner) { SetFrameStyle(ptfsLowered); }

namespace {

// Panes can be made by their class name (a stream of settings or a form names them).
const TUnitClassRegistration paneClass(ClassOf<TScPane>("TScPane"));

}  // namespace

// ------------------------------------------------------------- TScCustomFrame

TScCustomFrame::TScCustomFrame(TComponent* AOwner) : TGraphicControl(AOwner), TScFrameProperties(ptfsLowered) {
  font_.OnChange = [this](TObject*) {
    // There are no children to realign or notify here, so the link and a repaint are enough.
    parentFont_.FontChanged();
    Invalidate();
  };
  SetBounds(0, 0, 64, 48);
}

TScCustomFrame::~TScCustomFrame() { font_.OnChange = nullptr; }

void TScCustomFrame::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_PARENTFONTCHANGED: parentFont_.ParentFontChanged(); return;
    case CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

void TScCustomFrame::Paint() {
  TCanvas& canvas = Canvas();
  // The canvas keeps its tools between paints; the caption leaves the brush clear.
  canvas.Brush().SetStyle(bsSolid);
  // PaintFramed sets the font only when it draws a separate caption; with DefaultDrawing off,
  // OnPaint still finds the control's font on the canvas.
  canvas.Font().Assign(font_);
  const TScFrameLook look{FrameStyle(), Caption(), &font_, Color(), Enabled()};
  PaintFramed(canvas, TRect{0, 0, Width(), Height()}, *this, look);
  if (FrameStyle() != ptfsGroup && OnPaint) OnPaint(this, canvas);
}
