// Native half of the application-events notifier: command lines and opened
// links that reach the running instance (its own, or one forwarded by a
// second start) become deep links of the app side.
//
// Of each command line the first argument after the program name is the
// link; a command line without arguments carries none. Every command line is
// answered with exit status 0, which a forwarding second start exits with.
#pragma once

#include "engine/embedding/plugin_registrar.h"

G_BEGIN_DECLS

void vorn_application_events_plugin_register_with_registrar(VornEnginePluginRegistrar* registrar);

G_END_DECLS
