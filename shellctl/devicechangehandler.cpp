#include "shellctl/devicechangehandler.h"

#include <algorithm>
#include <exception>

#include "platform/core/exceptions.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"
#include "platform/shell/devicenotify.h"
#include "platform/shell/idlist.h"
#include "shellctl/shellnaming.h"

namespace {
constexpr UINT WM_DEVICE_CHANGED = WM_USER + 100;
int refreshCount = 0;
}  // namespace

TScDeviceChangeHandler::TScDeviceChangeHandler() : wnd_(AllocateHWnd([this](TMessage& m) { WndProc(m); })) {
  RegisterDeviceChangeWindow(wnd_);
}

TScDeviceChangeHandler::~TScDeviceChangeHandler() {
  UnregisterDeviceChangeWindow(wnd_);
  DeallocateHWnd(wnd_);
}

void TScDeviceChangeHandler::RegisterHandler(const void* owner, TScDeviceChangeEvent handler) {
  registrations_.push_back({owner, std::move(handler)});
}

void TScDeviceChangeHandler::UnregisterHandler(const void* owner) {
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [owner](const Registration& r) { return r.owner == owner; });
  if (it != registrations_.end()) registrations_.erase(it);
}

void TScDeviceChangeHandler::WndProc(TMessage& message) {
  // The work waits for a posted message, so it runs outside the notification.
  if (message.Msg == WM_DEVICECHANGE) PostMessage(wnd_, WM_DEVICE_CHANGED, message.WParam, message.LParam);
  else if (message.Msg == WM_DEVICE_CHANGED) Dispatch(message);
}

void TScDeviceChangeHandler::Dispatch(TMessage& message) {
  if (!active_) return;
  std::vector<Registration> registrations = registrations_;
  for (const Registration& r : registrations) {
    try {
      r.handler(this, message);
    } catch (const Exception&) {
      // The class library's own exceptions are shown, and the next handler still runs.
      GuardedCall([e = std::current_exception()] { std::rethrow_exception(e); });
    }
  }
}

TScDeviceChangeHandler* DeviceChangeHandler() {
  // Lives as long as the process: ending it at exit would reach a message
  // registry that may be gone by then.
  static auto* handler = new TScDeviceChangeHandler();
  return handler;
}

void ValidateDrivesFolder() {
  if (refreshCount != 0) return;
  PIDL drives = nullptr;
  OleCheck(GetSpecialFolderPidl(0, CSIDL_DRIVES, &drives));
  IShellFolder* folder = nullptr;
  HRESULT hr = BindToShellFolder(drives, &folder);
  ILFree(drives);
  OleCheck(hr);
  uint32_t attributes = SFGAO_VALIDATE;
  folder->GetAttributesOf(0, nullptr, &attributes);
  folder->Release();
}

void BeginDeviceRefresh() { ++refreshCount; }
void EndDeviceRefresh() { --refreshCount; }
int DeviceRefreshCount() { return refreshCount; }
