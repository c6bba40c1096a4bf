#pragma once
// The guard as each main runs it, first of all and before the application
// object (the instance window listens from then on and delivers once the
// event loop runs):
//
//   if (auto code = StartInstanceGuard(InstanceManagerViewer, argc, argv)) return *code;
//   TGuiRuntime runtime(argc, argv);
//   ...
//   InstanceManagerViewer.DoneInstanceManager();

#include <exception>
#include <optional>

#include "appcore/instanceguard.h"

// Empty when this process runs on; else the exit code to end with: 0 after a
// hand-over or a failed wait, 1 after a reported error.
std::optional<int> StartInstanceGuard(TInstanceGuard& Guard, int argc, char** argv,
                                      const TInstanceTimeouts& Timeouts = {});

// An error that ends the start before there is an application object: on
// stderr, and in a box as well when there is a display to show it on.
void ReportStartError(const std::exception& E, int argc, char** argv);
