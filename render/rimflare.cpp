#include "render/rimflare.h"

#include "korva_version.h"

namespace fx {
namespace {

const PluginIdentity kIdentity{
    kRimflareUniqueId, kRimflareName, kRimflareName, "korva-rimflare", KORVA_VERSION_TEXT, 0, kRimflareDescription,
};

}  // namespace

// Declares parameters and sets fields only: the hidden defaults instance is built without a GL
// context, so nothing here may touch GL, files or threads.
Rimflare::Rimflare() : FxPlugin(kIdentity), params_(declareRimflareParams(*this)), renderer_(kRimflareName) {}

Rimflare::~Rimflare() = default;

bool Rimflare::createGlResources() { return renderer_.create(); }

void Rimflare::releaseGlResources() { renderer_.release(); }

void Rimflare::renderFrame() {
  const FrameSettings settings = readFrameSettings(*this, params_);
  FrameInputs inputs;
  inputs.inputTexture = inputTexture();
  inputs.inputWidth = inputWidth();
  inputs.inputHeight = inputHeight();
  inputs.maxUV[0] = maxUV()[0];
  inputs.maxUV[1] = maxUV()[1];
  inputs.viewportX = viewport().x;
  inputs.viewportY = viewport().y;
  inputs.emptyVao = emptyVao();
  inputs.deltaSeconds = deltaSeconds();
  inputs.elapsedSeconds = elapsedSeconds();
  inputs.bpm = bpm();
  inputs.beatPosition = beatPosition();
  inputs.barOffset = barOffset();
  inputs.rendersOffline = rendersOffline();
  // "Flash" is taken only by a frame that draws borders, so a press while nothing is drawn shows on
  // the next frame that does.
  if (renderer_.render(settings, inputs) && settings.flashPending) takeTrigger(params_.flash);
}

}  // namespace fx
