// The Qt headers behind the platform's window and control classes, for targets
// that link the GUI half.
#pragma once
#include "qtgui.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
