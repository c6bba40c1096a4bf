#pragma once
// Runs work on the GUI thread in the order of the posted-message queue, so the
// stand-in's notifications keep their place among the messages a program
// posts itself.

#include <functional>

namespace ws {

// Callable from any thread; false when there is no message loop to run it.
// The relay window must have been made on the GUI thread first.
bool PostToGuiThread(std::function<void()> work);
// Makes the relay window; on the GUI thread.
void MakeRelayWindow();

}  // namespace ws
