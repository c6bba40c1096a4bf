#pragma once
// The eleven frame styles of the framed panels: how each is drawn and how
// much of the area it takes.

#include <string>

#include "platform/graphics/geometry.h"
#include "platform/gui/controls/stdctrls.h"

class TCanvas;

enum TScFrameStyle {
  ptfsNone, ptfsGroup, ptfsLowered, ptfsRaised, ptfsDint, ptfsBump, ptfsSingle, ptfsHorzLine, ptfsHorzEdge,
  ptfsVertLine, ptfsVertEdge
};

// What a frame is drawn with.
struct TScFrameLook {
  TScFrameStyle Style = ptfsNone;
  std::string Caption;  // shown by ptfsGroup over its top line
  const TFont* Font = nullptr;
  TColor Color = clBtnFace;  // behind the group caption
  bool Enabled = true;
};

// How far each side of the area lies inside the frame. The group's top is
// the caption's text height ("0" in Font), or 2 without a caption.
TRect ScFrameInset(TCanvas& Canvas, const TScFrameLook& Look);
// Draws the frame on Area with system colours.
void DrawScFrame(TCanvas& Canvas, const TRect& Area, const TScFrameLook& Look);
// A caption inside Area less Space at left and right: one line, centred
// vertically, aligned, cut with an ellipsis.
void DrawScFrameCaption(TCanvas& Canvas, TRect Area, const std::string& Caption, TAlignment Alignment, int Space);
