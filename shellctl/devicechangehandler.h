#pragma once
// The fan-out of device changes to the shell controls: one hidden window
// hears of volumes coming and going and, outside of that notification,
// calls every registered handler in the order they registered.

#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/gui/window/winapi.h"

using TScDeviceChangeEvent = std::function<void(TObject* Sender, TMessage& Message)>;

class TScDeviceChangeHandler : public TObject {
public:
  TScDeviceChangeHandler();
  ~TScDeviceChangeHandler() override;
  TScDeviceChangeHandler(const TScDeviceChangeHandler&) = delete;
  TScDeviceChangeHandler& operator=(const TScDeviceChangeHandler&) = delete;

  bool Active() const { return active_; }
  void SetActive(bool value) { active_ = value; }
  // Owner identifies the registration (the control registering).
  void RegisterHandler(const void* owner, TScDeviceChangeEvent handler);
  // Removes the first registration of owner.
  void UnregisterHandler(const void* owner);
  HWND Handle() const { return wnd_; }

private:
  void WndProc(TMessage& message);
  void Dispatch(TMessage& message);

  struct Registration {
    const void* owner;
    TScDeviceChangeEvent handler;
  };
  bool active_ = true;
  HWND wnd_;
  std::vector<Registration> registrations_;
};

// The process's handler, made on the first call (GUI thread); it lives as
// long as the process.
TScDeviceChangeHandler* DeviceChangeHandler();

// Tells the shell to drop what it knows of the drives (the Computer folder),
// unless a device refresh is running. Raises the OLE error when the folder
// cannot be had.
void ValidateDrivesFolder();
// Around a control's refresh after a device change, so that other controls
// reacting to the same change do not validate again meanwhile.
void BeginDeviceRefresh();
void EndDeviceRefresh();
int DeviceRefreshCount();
