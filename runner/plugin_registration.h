// Registers the native plug-in halves into the engine view, in the order
// the app expects them: written by hand, one registrar per plug-in.
#pragma once

#include "engine/embedding/plugin_registry.h"

void fl_register_plugins(VornEnginePluginRegistry* registry);
