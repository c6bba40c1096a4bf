#pragma once
// The preview panel: a picture shrunk to the panel under a title, with the
// file's size and times.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/graphiccontrol.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/shape.h"

class TBitmap;
class TThumbNail;
class TThumbview;

// Sent to the panel by its picture after a quarter turn: lay out again.
inline constexpr UINT WM_THUMBLAYOUT = WM_USER + 1;

enum Tangle { AT0, AT90, AT180, AT270 };

using TDestroynotify = std::function<void(TObject* Sender, bool Modified, bool& Break)>;
using TRotateNotify = std::function<void(TObject* Sender, uint8_t Percent, bool& Break)>;

// A part of the preview panel: its mouse input goes to the panel it lies on,
// in the panel's co-ordinates; elsewhere it answers the mouse itself.
template <class Base>
class TThumbPart : public Base {
public:
  using Base::Base;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  TThumbNail* Panel() const;
};

// The picture control. ShrinkToSize keeps only a picture fitted to a box;
// the rotations turn a bitmap or JPEG picture pixel by pixel.
class TThumbImage : public TThumbPart<TImage> {
public:
  using TThumbPart::TThumbPart;
  ~TThumbImage() override;

  Tangle Angle() const { return angle_; }
  // Turns the picture from the current angle to Value in one rotation.
  void SetAngle(Tangle Value);
  bool Modified() const { return modified_; }
  // A non-empty bitmap or JPEG picture.
  bool CanModify();
  TDestroynotify OnRelease;
  TRotateNotify OnRotate;

  void ShrinkToSize(int Width, int Height);
  // Each returns false when OnRotate broke off (the picture unchanged).
  bool RotateLeft90();
  bool Rotate180();
  bool RotateRight90();

protected:
  // Double clicks also go to a parent that is no panel.
  void DblClick() override;

private:
  enum TTurn { turnLeft, turnRight, turnHalf };
  bool Rotate(TTurn Turn);
  // Builds the turned copy of Source; false when OnRotate broke off.
  bool Turn(const TBitmap& Source, TBitmap& Target, TTurn Turn);

  Tangle angle_ = AT0;
  bool modified_ = false;
};

// The title bar, in a font of its own.
// The title bar: a one-line caption in its own font inside a bevel.
class TThumbTitle : public TThumbPart<TGraphicControl> {
public:
  explicit TThumbTitle(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TFont& Font() { return font_; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel Value);

protected:
  void Paint() override;

private:
  std::string caption_;
  TFont font_;
  TAlignment alignment_ = taCenter;
  TPanelBevel bevelOuter_ = bvRaised;
};

// The hatched background.
class Tthumbshape : public TThumbPart<TShape> {
public:
  using TThumbPart::TThumbPart;
};

class TThumbNail : public TPanel {
public:
  using TTitleNotify = std::function<void(TObject* Sender, const std::string& FileName, std::string& ThumbNailTitle)>;

  explicit TThumbNail(TComponent* AOwner);
  ~TThumbNail() override;

  const std::string& Filename() const { return filename_; }
  // Loads the file; a failing load leaves the panel without a picture.
  void SetFilename(const std::string& Value);
  // The panel without a picture: its background shows.
  void ClearPicture();
  const std::string& Title() const;
  void SetTitle(const std::string& Value);
  TColor TitleColor() const { return title_->Color(); }
  void SetTitleColor(TColor Value);
  TFont& TitleFont() { return *titleFont_; }
  void SetTitleFont(const TFont& Value);
  // Font, colour and title at once; the title counts as set.
  void SetTitleInfo(const std::string& Title, const TFont& Font, TColor Color);
  // Loads are synchronous: ready once one has completed.
  bool ImageReady() const { return imageReady_; }
  TTitleNotify OnGetTitle;
  // The room for the picture (16-bit as published).
  uint16_t ClientWidth() const { return clientWidth_; }
  uint16_t ClientHeight() const { return clientHeight_; }
  int32_t FileSize() const { return fileSize_; }
  const std::string& FileAccessed() const { return fileAccessed_; }
  const std::string& FIleCreated() const { return fileCreated_; }
  const std::string& FileChanged() const { return fileChanged_; }
  bool Asbutton() const { return asButton_; }
  void SetAsbutton(bool Value) { asButton_ = Value; }
  bool MinimizeMemory() const { return minimizeMemory_; }
  void SetMinimizeMemory(bool Value);

  TThumbImage& Image() { return *image_; }
  virtual void LayoutImage();

  void WndProc(TMessage& Message) override;

protected:
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  template <class Base>
  friend class TThumbPart;

  void ReadFileInfo(const std::string& FileName);
  void NameOnFirstPaint();
  // The box that owns the panel, when one does: it gives the panel's size.
  TThumbview* OwnerView() const;
  void Shrink();
  void TitleFontChanged();

  Tthumbshape* shape_;
  TThumbImage* image_;
  TThumbTitle* title_;
  std::unique_ptr<TFont> titleFont_;
  std::string filename_;
  bool titleSet_ = false, pressed_ = false, destroying_ = false, imageReady_ = false;
  uint16_t clientWidth_ = 0, clientHeight_ = 0;
  int32_t fileSize_ = 0;
  std::string fileAccessed_, fileCreated_, fileChanged_;
  bool asButton_ = false, minimizeMemory_ = false;
};

template <class Base>
TThumbNail* TThumbPart<Base>::Panel() const {
  return dynamic_cast<TThumbNail*>(this->Parent());
}

template <class Base>
void TThumbPart<Base>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TThumbNail* panel = Panel())
    panel->MouseDown(Button, Shift, X + this->Left(), Y + this->Top());
  else
    Base::MouseDown(Button, Shift, X, Y);
}

template <class Base>
void TThumbPart<Base>::MouseMove(TShiftState Shift, int X, int Y) {
  if (TThumbNail* panel = Panel())
    panel->MouseMove(Shift, X + this->Left(), Y + this->Top());
  else
    Base::MouseMove(Shift, X, Y);
}

template <class Base>
void TThumbPart<Base>::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (TThumbNail* panel = Panel())
    panel->MouseUp(Button, Shift, X + this->Left(), Y + this->Top());
  else
    Base::MouseUp(Button, Shift, X, Y);
}

template <class Base>
void TThumbPart<Base>::Click() {
  if (TThumbNail* panel = Panel())
    panel->Click();
  else
    Base::Click();
}

template <class Base>
void TThumbPart<Base>::DblClick() {
  if (TThumbNail* panel = Panel())
    panel->DblClick();
  else
    Base::DblClick();
}
