// The plugin's registration with the FFGL layer. This translation unit is compiled into the plugin
// module itself, so its static initialiser always runs when the library is loaded.
#include <new>

#include "ffgl/plugin_info.h"
#include "korva_version.h"
#include "render/rimflare.h"

namespace {

fx::ffgl::FFResult createRimflare(fx::ffgl::CFFGLPlugin** instance) {
  *instance = new fx::Rimflare();
  return fx::ffgl::FF_SUCCESS;
}

const fx::ffgl::CFFGLPluginInfo registration(createRimflare, fx::kRimflareUniqueId, fx::kRimflareName,
                                             /*apiMajor=*/2, /*apiMinor=*/1, /*pluginMajor=*/KORVA_VERSION_MAJOR,
                                             /*pluginMinor=*/KORVA_VERSION_MINOR,
                                             fx::ffgl::FF_EFFECT, fx::kRimflareDescription, fx::kRimflareAbout);

}  // namespace
