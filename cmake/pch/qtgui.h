// The Qt Gui headers behind drawing on pixel memory, for targets that link
// Qt Gui but no widgets.
#pragma once
#include "std.h"
#include <QImage>
#include <QPainter>
