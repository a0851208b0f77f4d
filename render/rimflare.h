#pragma once

#include "plugin/fx_plugin.h"
#include "render/frame_renderer.h"
#include "render/rimflare_params.h"
#include "render/rimflare_texts.h"

namespace fx {

// The plugin's registration texts, shared by the registration record and the identity record.
inline constexpr const char* kRimflareUniqueId = "ZV3K";
inline constexpr const char* kRimflareName = KORVA_RIMFLARE_NAME;
inline constexpr const char* kRimflareDescription = KORVA_RIMFLARE_DESCRIPTION;
inline constexpr const char* kRimflareAbout = KORVA_RIMFLARE_MAKER " - https://korva.example";

// The Rimflare effect: declares its host parameters and hands GL work to its frame renderer.
class Rimflare : public FxPlugin {
 public:
  Rimflare();
  ~Rimflare() override;

  const RimflareParams& params() const { return params_; }
  // For tests and tools that link the renderer: its state, read only.
  const FrameRenderer& renderer() const { return renderer_; }

  bool createGlResources() override;
  void releaseGlResources() override;
  void renderFrame() override;

 private:
  RimflareParams params_;
  FrameRenderer renderer_;
};

}  // namespace fx
