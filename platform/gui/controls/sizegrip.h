#pragma once
// The platform's size box: a small grip in a window's corner that resizes
// the window it lies on when dragged.

#include "platform/gui/window/widgetcontrol.h"

class TSizeGrip : public TWidgetControl {
public:
  explicit TSizeGrip(TComponent* AOwner);
};
