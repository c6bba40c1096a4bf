#pragma once
// How widgetprobe shot sets each control up on a form, in a state.

#include <functional>
#include <string>
#include <vector>

#include <QImage>

class QWidget;
class TForm;

enum class TShotState { Normal, Hot, Pressed, Disabled, Dropped };

// Puts the control on Form in State and answers its picture, with the
// windows that drop down from it (a dialog: its whole window).
using TShotStager = std::function<QImage(TForm& Form, TShotState State)>;

// The widget with the drop-down windows shown on the screen, as they lie, on white.
QImage Photograph(QWidget& Target);

struct TShotClass {
  std::string name;
  TShotStager stage;
};

const std::vector<TShotClass>& ShotClasses();
