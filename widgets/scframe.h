#pragma once
// Framed containers and labels in eleven frame styles. TScGroup holds child
// controls inside its frame (aligned children keep within it) and hands its
// font and its Enabled to them; TScFrame is a windowless framed label;
// TScPane is a lowered group with a least size.

#include <functional>
#include <string>

#include "platform/gui/controls/graphiccontrol.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/customcontrol.h"
#include "platform/gui/window/parentfont.h"
#include "widgets/scframedraw.h"

using TScFramePaintEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;

// What the group and the frame share: the frame's look and the caption.
class TScFrameProperties {
public:
  virtual ~TScFrameProperties() = default;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  // Off: no background and no caption are drawn, only the frame and OnPaint.
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool Value);
  // The caption's inset at left and right.
  int FrameSpace() const { return frameSpace_; }
  void SetFrameSpace(int Value);
  TScFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TScFrameStyle Value);

  TScFramePaintEvent OnPaint;

protected:
  explicit TScFrameProperties(TScFrameStyle Style) : frameStyle_(Style) {}
  virtual void FrameChanged() = 0;

private:
  std::string caption_;
  TAlignment alignment_ = taCenter;
  bool defaultDrawing_ = true;
  int frameSpace_ = 2;
  TScFrameStyle frameStyle_;
};

class TScCustomGroup : public TCustomControl, public TScFrameProperties, public TFontHolder {
public:
  explicit TScCustomGroup(TComponent* AOwner);
  ~TScCustomGroup() override;

  TFont& Font() override { return font_; }
  bool ParentFont() const { return parentFont_.ParentFont(); }
  void SetParentFont(bool Value) { parentFont_.SetParentFont(Value); }

  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void FrameChanged() override;

private:
  TScFrameLook Look();

  TFont font_;
  TParentFontLink parentFont_{*this, font_};
};

class TScGroup : public TScCustomGroup {
public:
  using TScCustomGroup::TScCustomGroup;
};

class TScPane : public TScCustomGroup {
public:
  explicit TScPane(TComponent* AOwner);

  int MinSize() const { return minSize_; }
  void SetMinSize(int Value) { minSize_ = Value; }
  int Index() const { return index_; }
  void SetIndex(int Value) { index_ = Value; }

private:
  int minSize_ = 20, index_ = 0;
};

class TScCustomFrame : public TGraphicControl, public TScFrameProperties {
public:
  explicit TScCustomFrame(TComponent* AOwner);
  ~TScCustomFrame() override;

  TFont& Font() { return font_; }
  bool ParentFont() const { return parentFont_.ParentFont(); }
  void SetParentFont(bool Value) { parentFont_.SetParentFont(Value); }

  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  void FrameChanged() override { Invalidate(); }

private:
  TFont font_;
  TParentFontLink parentFont_{*this, font_};
};

class TScFrame : public TScCustomFrame {
public:
  using TScCustomFrame::TScCustomFrame;
};
