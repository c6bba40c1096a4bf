#pragma once
// The text of a Qt widget in a colour of the platform, while it is enabled.

#include "platform/graphics/colors.h"

class QWidget;

void SetWidgetTextColor(QWidget& Widget, TColor Color);
