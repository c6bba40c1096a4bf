#pragma once
// TfResize: asks for a new picture size, with the aspect ratio held when
// "Aspect ratio" is ticked and, for resampling, a filter.

#include <cstdint>

#include "platform/gui/window/form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TfrmViewer;

class TfResize : public TForm {
public:
  explicit TfResize(TComponent* AOwner);

  TGroupBox *GroupBox1, *GroupBox2;
  TLabel *Label1, *Label2, *lblFilter;
  TEdit *Edit1, *Edit2;
  TButton *Button1, *Button2;
  TCheckBox* CheckBox1;
  TComboBox* ComboBox1;

  // The picture's size, set before the dialog shows.
  int32_t StartingWidth = 0, StartingHeight = 0;
  // The filter selected whenever the dialog shows.
  int FilterIndex = 3;

  void FormActivate(TObject* Sender);
  void Edit1Change(TObject* Sender);
  void Edit2Change(TObject* Sender);

private:
  // Sets Target from Source's number so that the two keep the starting
  // proportion of To to From.
  void FollowAspect(TEdit* Source, TEdit* Target, int32_t From, int32_t To);

  bool updating_ = false;
};

// The Resize and Resample commands: the dialog for the viewer's picture,
// then the picture at the size typed; the window is refitted and the undo
// copy dropped whichever way the dialog closed. Resample offers the filter
// chosen last. True when the picture was resized.
bool ResizeViewerImage(TfrmViewer& Viewer, bool Resample);
