#pragma once
// The message-dispatch boundary: exceptions raised by window procedures,
// timers and event handlers stop here and are shown as the class library shows
// them (a message box captioned with the application title; EAbort silently).

#include <exception>
#include <functional>

// Handler for an exception that reached the boundary; the application object installs one.
void SetDispatchExceptionHandler(std::function<void(std::exception_ptr)> handler);

// Runs fn, handing any exception to the installed handler.
void GuardedCall(const std::function<void()>& fn);
