/*
 * Wraps Qt's QSizeGrip as a control, 13 by 13 pixels.
 */
#include "platform/gui/controls/sizegrip.h"

#include <QSizeGrip>

TSizeGrip::TSizeGrip(TComponent* AOwner) : TWidgetControl(AOwner, new QSizeGrip(nullptr)) { SetBounds(0, 0, 13, 13); }
