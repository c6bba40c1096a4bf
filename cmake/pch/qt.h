// The Qt headers behind the platform's window and control classes, for targets
// that link the GUI half.
#pragma once
#include "std.h"
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
