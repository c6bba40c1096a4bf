#pragma once
// TScDialog: the base of the shell dialog components. A dialog runs once at
// a time, and remembers its form's size and state between runs; that record
// can be kept on a stream as 9 bytes: width and height (32-bit, little
// endian, -1 while unknown) and the window state (0 normal, 1 minimised,
// 2 maximised).

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/streams.h"
#include "platform/gui/window/form.h"

class TScDialog : public TComponent {
public:
  using TComponent::TComponent;

  // Raises Exception "<class name> already executing" while it runs.
  bool Execute();

  int32_t FormWidth() const { return formWidth_; }
  void SetFormWidth(int32_t Value) { formWidth_ = Value; }
  int32_t FormHeight() const { return formHeight_; }
  void SetFormHeight(int32_t Value) { formHeight_ = Value; }
  TWindowState FormWindowState() const { return formWindowState_; }
  void SetFormWindowState(TWindowState Value) { formWindowState_ = Value; }

  TNotifyEvent OnInitialized;

  virtual void ReadFormState(TStream& Stream);
  virtual void WriteFormState(TStream& Stream);

protected:
  virtual bool DoExecute() = 0;
  virtual void DoInitialized();
  virtual std::string ClassName() const { return "TScDialog"; }

private:
  int32_t formWidth_ = -1, formHeight_ = -1;
  TWindowState formWindowState_ = wsNormal;
  bool executing_ = false;
};
