#include "engine/plugins/url_opener_plugin.h"

#include <memory>

#include "engine/platform/gtk/platform.h"
#include "engine/platform/gtk/system_url_opener.h"

void vorn_url_opener_plugin_register_with_registrar(VornEnginePluginRegistrar* registrar) {
  vorn::engine::Platform::instance().setUrlOpener(std::make_unique<vorn::engine::SystemUrlOpener>());
}
