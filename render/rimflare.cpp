#include "render/rimflare.h"

namespace fx {
namespace {

const PluginIdentity kIdentity{
    kRimflareUniqueId, kRimflareName, kRimflareName, "korva-rimflare", "1.0.0", 0, kRimflareDescription,
};

}  // namespace

// Declares parameters and sets fields only: the hidden defaults instance is built without a GL
// context, so nothing here may touch GL, files or threads.
Rimflare::Rimflare() : FxPlugin(kIdentity), params_(declareRimflareParams(*this)) {}

Rimflare::~Rimflare() = default;

bool Rimflare::createGlResources() { return renderer_.create(); }

void Rimflare::releaseGlResources() { renderer_.release(); }

void Rimflare::renderFrame() { renderer_.render(*this); }

}  // namespace fx
