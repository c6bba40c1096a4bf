#pragma once
// TStatusBar: a bar at the bottom of a form with panels of text side by
// side, each as wide as its Width (the last one to the bar's end), or one
// simple text across the whole bar.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/control.h"

class TStatusBar;

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel {
public:
  explicit TStatusPanel(TStatusBar& Bar) : bar_(Bar) {}

  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel Value);

private:
  TStatusBar& bar_;
  std::string text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
};

class TStatusBar : public TWinControl {
public:
  explicit TStatusBar(TComponent* AOwner);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Raises EListError outside 0..PanelCount()-1.
  TStatusPanel* Panels(int Index) const;
  TStatusPanel* AddPanel();
  void DeletePanel(int Index);
  void ClearPanels();

  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool Value);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& Value);
  // The grip in the bottom right corner for resizing the window.
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool Value);

  // The rectangle of a panel in the bar's client coordinates.
  TRect PanelRect(int Index) const;

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override;
  void WMSize(TMessage& Message) override;

private:
  friend class TStatusPanel;

  std::vector<std::unique_ptr<TStatusPanel>> panels_;
  std::string simpleText_;
  bool simplePanel_ = false, sizeGrip_ = true;
};
