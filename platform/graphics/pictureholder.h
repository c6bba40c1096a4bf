#pragma once
// What code without windows asks of a control that shows a TPicture (TImage):
// its picture, and the component that tells of its end. The I/O and
// processing components attach to a TImage this way and so need no widgets.

class TComponent;
class TPicture;

class TPictureHolder {
public:
  virtual TPicture& Picture() = 0;
  // The component that tells of its end. It tells after the holder part is
  // gone: keep the address from when attaching.
  virtual TComponent& HolderComponent() = 0;

protected:
  ~TPictureHolder() = default;
};
