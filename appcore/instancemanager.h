#pragma once
// The guards of the two programs; they differ only in their names, so a
// browser and a viewer never meet.

#include "appcore/instanceguard.h"

extern TInstanceGuard InstanceManager;        // the browser's: "TInstanceManager", "vqLumora"
extern TInstanceGuard InstanceManagerViewer;  // the viewer's: "TInstanceManagerViewer", "vqViewer"
