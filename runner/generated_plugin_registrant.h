// Registers the native plug-in halves into the engine view.
#pragma once

#include "engine/embedding/plugin_registry.h"

void fl_register_plugins(VornEnginePluginRegistry* registry);
