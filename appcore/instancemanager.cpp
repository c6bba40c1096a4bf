/*
 * Defines two global guards, whose construction only stores their names.
 */
#include "appcore/instancemanager.h"

TInstanceGuard InstanceManager({"TInstanceManager", "vqLumora"});
TInstanceGuard InstanceManagerViewer({"TInstanceManagerViewer", "vqViewer"});
