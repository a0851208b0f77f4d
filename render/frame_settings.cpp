/*
 * Turns the plugin's raw float parameters into one frame's settings, and digests the part that
 * shapes the mesh into a key. readFrameSettings passes option values through readOption and holds
 * glow and pattern size to their ranges before the band is computed from them.
 * MeshLifecycle::update compares geometryKey's result with the key of the drawn mesh to decide
 * whether to rebuild.
 */
#include "render/frame_settings.h"

#include <algorithm>

#include "platform/digest.h"
#include "plugin/fx_plugin.h"
#include "plugin/whole_number.h"
#include "render/rimflare_params.h"
#include "styles/style_shader_sources.h"
#include "styles/style_table.h"

namespace fx {
namespace {

// The shader's glow never reaches 0: the styles divide by it.
constexpr float kLeastShaderGlow = 0.05f;

}  // namespace

BandStyle bandStyleOf(const StylePreset& preset, bool drawsIn) {
  // The values go in by position, so this list must follow any reordering of BandStyle.
  BandStyle style{preset.thicknessFraction, preset.roundCorners, preset.innerReach, preset.outerReach,
                  preset.reachGrowsWithPatternSize, preset.lightFrom, preset.lightTo, preset.glow.from,
                  preset.glow.to};
  if (drawsIn) {
    // The range is only ever widened: a preset whose light already reaches past the head keeps its
    // own limits.
    style.lightFrom = std::min(style.lightFrom, kDrawInHeadFrom);
    style.lightTo = std::max(style.lightTo, kDrawInHeadTo);
  }
  return style;
}

int readOption(float value) {
  constexpr std::int32_t kOptionLimit = 100000000;
  return roundedWhole(value, -kOptionLimit, kOptionLimit);
}

float readPatternSize(float value) {
  // Written as a negated test so that a NaN, which fails every comparison, also ends at the
  // minimum instead of passing through std::min.
  if (!(value >= kPatternSizeMin)) return kPatternSizeMin;
  return std::min(value, kPatternSizeMax);
}

float readGlow(float value) {
  if (!(value >= kGlowMin)) return kGlowMin;
  return std::min(value, kGlowMax);
}

FrameSettings readFrameSettings(const FxPlugin& plugin, const RimflareParams& p) {
  const auto value = [&plugin](int index) { return plugin.paramValue(index); };
  FrameSettings s;
  s.output = readOption(value(p.output));

  StyleSettings& style = s.style;
  // Clamped because it indexes stylePresets below, where a negative value cast to size_t would
  // become huge.
  style.style = std::clamp(readOption(value(p.style)), 0, kLastStyle);
  const int colors = readOption(value(p.colors));
  // Any value but Custom, even one outside the list such as 7, counts as preset colours and leaves
  // colorA and colorB at zero.
  style.presetColors = colors != kColorsCustom;
  if (!style.presetColors) {
    for (int i = 0; i < 3; ++i) {
      style.colorA[i] = value(p.colorA + i);
      style.colorB[i] = value(p.colorB + i);
    }
  }
  style.rainbow = colors == kColorsRainbow;
  style.speed = value(p.speed);
  // Rounding comes first, so 0.4 still gives 1 and 0.6 gives -1.
  style.direction = readOption(value(p.direction)) == 0 ? 1.0f : -1.0f;
  const float glow = readGlow(value(p.glow));
  // Only the shader's value gets this floor; the band below takes the glow without it.
  style.glow = std::max(glow, kLeastShaderGlow);
  style.detail = readPatternSize(value(p.patternSize));
  style.brightness = value(p.brightness);
  style.opacity = value(p.opacity);

  GeometrySettings& geometry = s.geometry;
  geometry.width = plugin.outputWidth();
  geometry.height = plugin.outputHeight();
  BandSettings band;
  band.outputHeight = geometry.height;
  band.thickness = value(p.thickness);
  band.position = readOption(value(p.position));
  band.inset = value(p.inset);
  band.glow = glow;
  band.corners = readOption(value(p.corners));
  band.roundSize = value(p.roundSize);
  band.patternSize = style.detail;
  const int mode = readOption(value(p.mode));
  // The mode reaches the mesh only through this band, as geometryKey does not hash it separately.
  geometry.band =
      computeBandGeometry(band, bandStyleOf(stylePresets[static_cast<size_t>(style.style)], slicesDrawIn(mode)));
  geometry.layout.layout = readOption(value(p.layout));
  geometry.layout.columns = readOption(value(p.columns));
  geometry.layout.rows = readOption(value(p.rows));
  geometry.layout.gap = value(p.gap);
  geometry.layout.onlySlices = plugin.textParam(p.onlySlices);

  AnimationInputs& animation = s.animation;
  animation.mode = mode;
  animation.beatRate = readOption(value(p.beatRate));
  animation.decay = value(p.decay);
  animation.chaseOrder = readOption(value(p.chaseOrder));
  animation.outputWidth = geometry.width;
  animation.outputHeight = geometry.height;
  s.flashPending = plugin.triggerPending(p.flash);
  return s;
}

std::uint64_t geometryKey(const GeometrySettings& geometry, std::uint64_t setupDigest) {
  const BandGeometry& band = geometry.band;
  const LayoutSettings& layout = geometry.layout;
  // Anything new that shapes the slices or the mesh must join the key, or update would go on
  // drawing the old mesh. Colours, speed and opacity stay out, so changing them costs no rebuild.
  const float floats[] = {band.thickness,
                          band.edge0,
                          band.glowFactor,
                          band.roundSize,
                          band.roundCorners ? 1.0f : 0.0f,
                          static_cast<float>(layout.layout),
                          static_cast<float>(layout.columns),
                          static_cast<float>(layout.rows),
                          layout.gap,
                          band.innerReachScaled,
                          band.outerReachScaled,
                          band.lightFrom,
                          band.lightTo,
                          band.glowFrom,
                          band.glowTo};
  // Each digest seeds the next, so position counts: 2 columns by 3 rows is hashed differently from
  // 3 by 2.
  std::uint64_t key = hashInt32(geometry.width, kHashSeed);
  for (const float f : floats) key = hashFloat(f, key);
  key = hashInt32(geometry.height, key);
  key = hashText(layout.onlySlices, key);
  return hashUInt64(setupDigest, key);
}

}  // namespace fx
