/*
 * Runs a button in two parts: the main part clicks like a speed button, the strip at the right
 * drops the colour popup. Setters drop equal values, store new ones and repaint, and those that
 * affect the popup's contents lay it out again as well. A press on the strip goes from MouseDown
 * to SetDroppedDown, which hands the current colour to the popup; CloseUp brings the choice back
 * through SetSelectionColor. The popup lives from the constructor to the destructor, so popup_ is
 * used without a null check. Painting runs from face to content, indicator and arrow, with the
 * content's rectangles deciding where the indicator goes.
 */
#include "widgets/colorpickerbutton.h"

#include <algorithm>

#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/drawtext.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/framering.h"
#include "platform/gui/window/accelerator.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/hintwindow.h"
#include "widgets/colorpopup.h"

namespace {

TRect Shrunk(const TRect& R, int D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// The platform's push-button frame: raised, or sunken while pushed.
void PushFrame(TCanvas& C, const TRect& R, bool Pushed) {
  if (Pushed) {
    FrameRing(C, R, cl3DDkShadow, clBtnHighlight);
    FrameRing(C, Shrunk(R, 1), clBtnShadow, cl3DLight);
  } else {
    FrameRing(C, R, clBtnHighlight, cl3DDkShadow);
    FrameRing(C, Shrunk(R, 1), cl3DLight, clBtnShadow);
  }
}

// Glyph and caption placed as the class library's speed buttons place them:
// side by side along the layout's axis (Margin from the glyph's edge, -1
// centring both; Spacing between them, -1 centring the caption in the room
// left), each centred across it.
void PlaceGlyphAndText(const TRect& Client, TPoint Glyph, TPoint Text, TButtonLayout Layout, int Margin, int Spacing,
                       TPoint& GlyphAt, TPoint& TextAt) {
  // True when glyph and caption stand side by side; room, glyph and text are then widths,
  // otherwise heights.
  const bool across = Layout == blGlyphLeft || Layout == blGlyphRight;
  const int room = across ? Client.Width() : Client.Height();
  const int glyph = across ? Glyph.X : Glyph.Y, text = across ? Text.X : Text.Y;
  // With one part missing there is nothing to keep apart. Setting 0 also replaces a Spacing of -1,
  // so that a Margin of -1 centres the remaining part alone.
  if (glyph == 0 || text == 0) Spacing = 0;
  if (Margin == -1 && Spacing == -1) {
    // Three equal gaps: room 60, glyph 16 and text 20 leave 24, so 8 before, between and after.
    Margin = (room - glyph - text) / 3;
    Spacing = Margin;
  } else if (Margin == -1) {
    // The + 1 puts the odd pixel in front: room 45 with 16 + 4 + 20 leaves 5, giving a margin of 3
    // and 2 behind.
    Margin = (room - (glyph + Spacing + text) + 1) / 2;
  } else if (Spacing == -1) {
    // Half of what is left goes between the parts: room 60, margin 4, glyph 16 and text 20 leave
    // 20, so Spacing is 10.
    Spacing = (room - Margin - glyph - text) / 2;
  }
  int g = 0, t = 0;
  switch (Layout) {
    case blGlyphLeft:
    case blGlyphTop:
      g = Margin;
      t = g + glyph + Spacing;
      break;
    case blGlyphRight:
    case blGlyphBottom:
      // For the right and bottom layouts Margin counts from the far edge, and the caption is
      // placed backwards from the glyph.
      g = room - Margin - glyph;
      t = g - Spacing - text;
      break;
  }
  if (across) {
    GlyphAt = TPoint{Client.Left + g, Client.Top + (Client.Height() - Glyph.Y + 1) / 2};
    TextAt = TPoint{Client.Left + t, Client.Top + (Client.Height() - Text.Y + 1) / 2};
  } else {
    GlyphAt = TPoint{Client.Left + (Client.Width() - Glyph.X + 1) / 2, Client.Top + g};
    TextAt = TPoint{Client.Left + (Client.Width() - Text.X + 1) / 2, Client.Top + t};
  }
}

}  // namespace

TColorPickerButton::TColorPickerButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // The popup reads the button's settings: they exist by now.
  popup_ = std::make_unique<TColorPopup>(*this);
  SetBounds(0, 0, 45, 22);
  SetColor(clBtnFace);
}

// The action's callback captures this, so it is unregistered before the button goes. The popup
// holds a reference to the button and is the first declared member, which would be destroyed after
// the other private members; the reset ends it while the settings it reads still exist.
TColorPickerButton::~TColorPickerButton() {
  SetAction(nullptr);
  popup_.reset();
}

void TColorPickerButton::FontChanged() {
  parentFont_.FontChanged();
  Changed();
}

void TColorPickerButton::Changed() { Invalidate(); }

// For settings that alter the popup's items or measures; the layout is renewed even while it is
// closed.
void TColorPickerButton::PopupChanged() {
  popup_->Layout();
  Changed();
}

// ---------------------------------------------------------------- properties

void TColorPickerButton::SetSelectionColor(TColor Value) {
  // The early return means OnChange reports real changes only, and a handler that sets the same
  // colour again does not loop.
  if (Value == selectionColor_) return;
  selectionColor_ = Value;
  Changed();
  // A closed popup needs no update here, as SetDroppedDown hands it the colour on opening.
  if (popup_->Open()) popup_->SelectColor(Value);
  if (OnChange) OnChange(this);
}

void TColorPickerButton::SetDefaultText(const std::string& Value) {
  if (Value == defaultText_) return;
  defaultText_ = Value;
  PopupChanged();
}

void TColorPickerButton::SetCustomText(const std::string& Value) {
  if (Value == customText_) return;
  customText_ = Value;
  // Without the custom item there is no custom choice.
  if (Value.empty() && popup_->SelectedIndex() == kCustomItem) popup_->SelectColor(clNone);
  PopupChanged();
}

void TColorPickerButton::SetShowSystemColors(bool Value) {
  if (Value == showSystemColors_) return;
  showSystemColors_ = Value;
  PopupChanged();
}

void TColorPickerButton::SetPopupSpacing(int Value) {
  // Limited before the comparison, so -5 on a spacing of 0 counts as no change.
  Value = std::max(0, Value);
  if (Value == popupSpacing_) return;
  popupSpacing_ = Value;
  PopupChanged();
}

void TColorPickerButton::SetDropDownWidth(int Value) {
  if (Value == dropDownWidth_) return;
  dropDownWidth_ = Value;
  Changed();
}

void TColorPickerButton::SetDropDownArrowColor(TColor Value) {
  if (Value == arrowColor_) return;
  arrowColor_ = Value;
  Changed();
}

void TColorPickerButton::SetIndicatorBorder(TIndicatorBorder Value) {
  if (Value == indicatorBorder_) return;
  indicatorBorder_ = Value;
  Changed();
}

void TColorPickerButton::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed();
}

void TColorPickerButton::SetGlyph(const TBitmap& Value) {
  // A glyph set from outside belongs to the program from now on, and ActionChanged will not
  // replace it. ActionChanged itself calls this method and sets the flag again afterwards.
  glyphFromAction_ = false;
  Glyph().Assign(Value);
  if (Glyph().Height() > 0) {
    const int w = Glyph().Width(), h = Glyph().Height();
    // A 64 x 16 strip gives 4 cells; 40 x 16 does not divide evenly and leaves NumGlyphs as it
    // was. The height test above keeps the division from meeting zero.
    if (w % h == 0 && w / h >= 1 && w / h <= 4) SetNumGlyphs(w / h);
  }
  Changed();
}

void TColorPickerButton::SetMargin(int Value) {
  if (Value < -1 || Value == margin_) return;
  margin_ = Value;
  Changed();
}

// ------------------------------------------------------------------ action

void TColorPickerButton::SetAction(TAction* Value) {
  if (Value == action_) return;
  // The old action must let go of the callback before the pointer to it is replaced.
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  // action_ is set by now because ActionChanged reads it without a null check.
  if (action_) action_->RegisterChanges(this, [this](const TAction&) { ActionChanged(); });
}

void TColorPickerButton::ActionChanged() {
  SetCaption(action_->Caption());
  SetHint(action_->Hint());
  SetEnabled(action_->Enabled());
  SetVisible(action_->Visible());
  TImageList* images = action_->ActionList() ? action_->ActionList()->Images() : nullptr;
  const int index = action_->ImageIndex();
  // The action's picture is taken only when the button has none or the present one came from an
  // action; a glyph set by the program stays.
  if ((Glyph().Empty() || glyphFromAction_) && images && index >= 0 && index < images->Count()) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(images->Width(), images->Height());
    // The bitmap is filled first so that places the image leaves undrawn have a definite colour.
    picture.Canvas().Brush().SetColor(clFuchsia);
    picture.Canvas().FillRect(TRect{0, 0, images->Width(), images->Height()});
    images->Draw(picture.Canvas(), 0, 0, index);
    SetGlyph(picture);
    // Must follow SetGlyph, which clears the flag; otherwise the next change of the action's image
    // would find a glyph and be ignored.
    glyphFromAction_ = true;
  }
}

void TColorPickerButton::Notification(TComponent* AComponent, TOperation Operation) {
  TSpeedButton::Notification(AComponent, Operation);
  // The action is going away, so the pointer is just dropped. The destructor's SetAction(nullptr)
  // then finds nothing to do.
  if (Operation == opRemove && AComponent == action_) action_ = nullptr;
}

// ------------------------------------------------------------ the drop-down

bool TColorPickerButton::DroppedDown() const { return popup_->Open(); }

void TColorPickerButton::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  // Stays true without a handler. A refusal returns before the popup is touched, and OnDropChanged
  // is not raised.
  bool allowed = true;
  if (OnDropChanging) OnDropChanging(this, allowed);
  if (!allowed) return;
  if (Value) {
    // Selected before showing, so the popup opens with the current colour marked.
    popup_->SelectColor(selectionColor_);
    popup_->Popup();
  } else {
    popup_->CloseWindow();
  }
  // Once the popup is open, DroppedDown() alone keeps the arrow sunken.
  arrowPressed_ = false;
  if (OnDropChanged) OnDropChanged(this);
  Changed();
}

// The choice is applied before the popup is told to close, so OnChange or OnDefaultSelect comes
// ahead of the drop events. Item 16, for example, sets RGB(255, 0, 0). A custom item without a
// colour changes nothing, and the default item leaves SelectionColor alone and is only reported.
void TColorPickerButton::CloseUp(bool Accept) {
  if (Accept) {
    const int item = popup_->SelectedIndex();
    if (item >= 0) {
      SetSelectionColor(ItemColor(item));
    } else if (item == kCustomItem) {
      const TColor custom = popup_->CustomColor();
      if (custom != clNone) SetSelectionColor(custom);
    } else if (OnDefaultSelect) {
      OnDefaultSelect(this);
    }
  }
  SetDroppedDown(false);
}

// The user pressed outside, or the application went to the background.
void TColorPickerButton::PopupClosedByUser() {
  // The popup is already closed here, so a refusal has to show it again. SetDroppedDown(false)
  // would return at once, which is why its closing steps are repeated below.
  bool allowed = true;
  if (OnDropChanging) OnDropChanging(this, allowed);
  if (!allowed) {
    popup_->Popup();
    return;
  }
  CancelHint();
  arrowPressed_ = false;
  if (OnDropChanged) OnDropChanged(this);
  Changed();
}

// ------------------------------------------------------------------- input

void TColorPickerButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED: Changed(); break;
    // Handled entirely by the font link; unlike the other messages it does not go on to the base.
    case CM_PARENTFONTCHANGED: parentFont_.ParentFontChanged(); return;
    case CM_DIALOGCHAR: {
      TCustomForm* form = GetParentForm(this);
      // The accelerator counts only while the button is enabled and visible on a visible form.
      // Result 1 marks the character as used; otherwise the base still gets the message.
      if (IsAccel(static_cast<unsigned>(Message.WParam), Caption()) && Enabled() && Visible() && form && form->Visible()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TSpeedButton::WndProc(Message);
}

void TColorPickerButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  // PushesAt is true on the main part, which is left to the base. At the default width of 45, X up
  // to 30 is the main part and 31 onwards the arrow.
  if (Button != mbLeft || !Enabled() || PushesAt(X, Y)) return;
  // Set even when the popup is open already, so the release of this press is not taken for a
  // click.
  pressOnArrow_ = true;
  if (!DroppedDown()) {
    arrowPressed_ = true;
    SetDroppedDown(true);
  }
}

void TColorPickerButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Cleared only after the base has handled the release, because Click checks it during that time.
  pressOnArrow_ = false;
  Changed();
}

// A release over the button after a press on its main part (the base tells
// it before MouseUp), an accelerator, or the program.
// Only a mouse click moves the group; the others run the click alone.
void TColorPickerButton::Click() {
  if (pressOnArrow_) return;
  // With AllowAllUp a click toggles the button; without it a click can press the button but not
  // release it.
  if (Pushing() && GroupIndex() != 0) SetDown(AllowAllUp() ? !Down() : true);
  // A handler of the button's own takes precedence over the action.
  if (!OnClick && action_) {
    action_->Execute();
    return;
  }
  // Names TControl directly and so passes over TSpeedButton's Click; the Down state has been dealt
  // with above.
  TControl::Click();
}

void TColorPickerButton::DblClick() {
  // Double clicks on a button that is up are dropped.
  if (Down()) TSpeedButton::DblClick();
}

// ---------------------------------------------------------------- painting

void TColorPickerButton::PaintFace(TCanvas& C, TButtonState State) {
  const TRect all{0, 0, Width(), Height()};
  const TRect arrow{Width() - dropDownWidth_, 0, Width(), Height()};
  const bool pushed = State == bsDown || State == bsExclusive;
  const bool open = DroppedDown() || arrowPressed_;
  // A transparent face shows the parent's colour.
  C.Brush().SetStyle(bsSolid);
  // The parent's colour needs all three: a flat button, Transparent and a parent. Otherwise the
  // button's own colour fills the face.
  C.Brush().SetColor(Flat() && transparent_ && Parent() ? Parent()->Color() : Color());
  C.FillRect(all);
  // Every second pixel is set, and odd rows start one further right, which makes a chequered
  // pattern. It stops at the arrow part.
  if (State == bsExclusive) {
    // The class library's face and highlight dither.
    for (int y = 0; y < Height(); ++y)
      for (int x = (y & 1); x < Width() - dropDownWidth_; x += 2) C.SetPixels(x, y, clBtnHighlight);
  }
  // A flat button has no frame at rest: sunken when pushed, raised under the mouse while enabled.
  // The arrow's ring is drawn last, over the outer one.
  if (Flat()) {
    if (pushed) FrameRing(C, all, clBtnShadow, clBtnHighlight);
    else if (MouseInControl() && Enabled()) FrameRing(C, all, clBtnHighlight, clBtnShadow);
    if (open) FrameRing(C, arrow, clBtnShadow, clBtnHighlight);
    return;
  }
  PushFrame(C, all, pushed);
  PushFrame(C, arrow, open);
  const int x = Width() - dropDownWidth_;
  C.Brush().SetColor(clBtnShadow);
  // A dark and a light column side by side form a groove between the two parts, columns 29 and 30
  // at the default width.
  C.FillRect(TRect{x - 1, 4, x, Height() - 4});
  C.Brush().SetColor(clBtnHighlight);
  C.FillRect(TRect{x, 4, x + 1, Height() - 4});
}

void TColorPickerButton::PaintContent(TCanvas& C, TButtonState State, TRect& TextRect, TRect& GlyphRect) {
  // A pushed button moves its content one pixel right and down.
  const int shift = State == bsDown || State == bsExclusive ? 1 : 0;
  const TRect client{shift, shift, Width() - dropDownWidth_ + shift, Height() + shift};
  C.Font().Assign(Font());
  // Measured without the hotkey mark, which takes no room of its own; DrawText below gets the full
  // Caption.
  const std::string text = StripHotkey(Caption());
  const TPoint textSize{text.empty() ? 0 : C.TextWidth(text), text.empty() ? 0 : C.TextHeight(text)};
  const TPoint glyphSize = GlyphSize();
  TPoint glyphAt, textAt;
  PlaceGlyphAndText(client, glyphSize, textSize, Layout(), margin_, Spacing(), glyphAt, textAt);
  // An empty rectangle tells PaintIndicator that the part is missing.
  GlyphRect = glyphSize.X == 0 ? TRect{} : TRect{glyphAt.X, glyphAt.Y, glyphAt.X + glyphSize.X, glyphAt.Y + glyphSize.Y};
  TextRect = text.empty() ? TRect{} : TRect{textAt.X, textAt.Y, textAt.X + textSize.X, textAt.Y + textSize.Y};
  DrawGlyph(C, glyphAt.X, glyphAt.Y, State);
  if (text.empty()) return;
  TRect r = TextRect;
  C.Brush().SetStyle(bsClear);
  if (State == bsDisabled) {
    // The light copy lies one pixel right and down and must be drawn first, so that the dark text
    // on top looks engraved.
    TRect light{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    C.Font().SetColor(clBtnHighlight);
    DrawText(&C, Caption(), light, DT_SINGLELINE);
    C.Font().SetColor(clBtnShadow);
  }
  DrawText(&C, Caption(), r, DT_SINGLELINE);
}

void TColorPickerButton::PaintIndicator(TCanvas& C, const TRect& TextRect, const TRect& GlyphRect) {
  TRect r;
  if (!TextRect.IsEmpty()) {
    // The bar is 6 pixels high right under the caption, but moves up over it if needed to stay 2
    // pixels off the bottom: at height 22 its top is at most 14.
    const int top = std::min(TextRect.Bottom, Height() - 2 - 6);
    r = TRect{TextRect.Left, top, TextRect.Right, top + 6};
  } else {
    // Without a caption the indicator fills the main part, less 4 pixels next to a glyph. A 45 x
    // 22 button without a glyph gives 2..26 by 2..20.
    r = TRect{2, 2, Width() - dropDownWidth_ - 2 - 2, Height() - 2};
    if (!GlyphRect.IsEmpty()) {
      switch (Layout()) {
        case blGlyphLeft: r.Left = GlyphRect.Right + 4; break;
        case blGlyphRight: r.Right = GlyphRect.Left - 4; break;
        case blGlyphTop: r.Top = GlyphRect.Bottom + 4; break;
        case blGlyphBottom: r.Bottom = GlyphRect.Top - 4; break;
      }
    }
  }
  if (r.IsEmpty()) return;
  // clNone leaves the inside unfilled, so only the border shows.
  if (selectionColor_ != clNone) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(selectionColor_);
    C.FillRect(r);
  }
  switch (indicatorBorder_) {
    case ibNone: break;
    case ibFlat:
      C.Brush().SetColor(clBtnShadow);
      C.FrameRect(r);
      break;
    case ibSunken: FrameRing(C, r, clBtnShadow, clBtnHighlight); break;
    case ibRaised: FrameRing(C, r, clBtnHighlight, clBtnShadow); break;
  }
}

void TColorPickerButton::PaintArrow(TCanvas& C) {
  const int shift = DroppedDown() || arrowPressed_ ? 1 : 0;
  // The arrow is 6 pixels wide and its three rows shrink to 6, 4 and 2. At 45 x 22 with a 15-pixel
  // strip it starts at (34, 10), one further each way while open.
  const int left = Width() - dropDownWidth_ + (dropDownWidth_ - 6) / 2 + shift;
  const int top = Height() / 2 - 1 + shift;
  C.Brush().SetColor(Enabled() ? arrowColor_ : clBtnShadow);
  for (int row = 0; row < 3; ++row) C.FillRect(TRect{left + row, top + row, left + 6 - row, top + row + 1});
}

// The face fills the whole button, so it must come first. PaintContent has to run before
// PaintIndicator, which needs its two rectangles. The state is read once so that face and content
// agree.
void TColorPickerButton::Paint() {
  TCanvas& C = Canvas();
  const TButtonState state = State();
  PaintFace(C, state);
  TRect text, glyph;
  PaintContent(C, state, text, glyph);
  PaintIndicator(C, text, glyph);
  PaintArrow(C);
}
