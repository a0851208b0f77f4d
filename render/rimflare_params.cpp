#include "render/rimflare_params.h"

#include <vector>

#include "plugin/fx_plugin.h"
#include "styles/style_table.h"

namespace fx {
namespace {

std::vector<const char*> styleNames() {
  std::vector<const char*> names;
  names.reserve(stylePresets.size());
  for (const StylePreset& preset : stylePresets) names.push_back(preset.name);
  return names;
}

constexpr int kDefaultStyle = 2;  // "Ice Neon"
constexpr int kDefaultBeatRate = 2;  // "1 Beat"
constexpr int kMaxCells = 32;

}  // namespace

RimflareParams declareRimflareParams(FxPlugin& plugin) {
  RimflareParams p;
  p.style = plugin.addOptionParam("Style", styleNames(), kDefaultStyle, "Style");
  p.speed = plugin.addFloatParam("Speed", 1.0f, 0.0f, 5.0f, "Style");
  p.direction = plugin.addOptionParam("Direction", {"Clockwise", "Counter-clockwise"}, 0, "Style");
  p.colors = plugin.addOptionParam("Colors", {"Style", "Custom", "Rainbow"}, 0, "Style");
  p.colorA = plugin.addColorParam("Color A", 1.0f, 0.3f, 0.1f, "Style");
  p.colorB = plugin.addColorParam("Color B", 1.0f, 0.85f, 0.5f, "Style");
  p.brightness = plugin.addFloatParam("Brightness", 1.0f, 0.0f, 3.0f, "Style");

  p.thickness = plugin.addFloatParam("Thickness", 1.0f, 0.1f, 6.0f, "Size");
  p.corners = plugin.addOptionParam("Corners", {"Style", "Round", "Sharp"}, 0, "Size");
  p.roundSize = plugin.addFloatParam("Round Size", 0.12f, 0.0f, 0.5f, "Size");
  p.glow = plugin.addFloatParam("Glow", 1.0f, kGlowMin, kGlowMax, "Size");
  p.inset = plugin.addFloatParam("Inset", 0.0f, 0.0f, 0.1f, "Size");
  p.position = plugin.addOptionParam("Position", {"Inside", "Center", "Outside"}, 0, "Size");
  p.patternSize = plugin.addFloatParam("Pattern Size", 1.0f, kPatternSizeMin, kPatternSizeMax, "Size");

  p.mode = plugin.addOptionParam(
      "Mode", {"Always On", "Pulse", "Flash On Beat", "Chase", "Random", "Strobe", "Draw In", "Breathe"}, 0, "Animate");
  p.beatRate = plugin.addOptionParam("Beat Rate", {"1/4 Beat", "1/2 Beat", "1 Beat", "2 Beats", "1 Bar", "2 Bars"},
                                     kDefaultBeatRate, "Animate");
  p.decay = plugin.addFloatParam("Decay", 0.35f, 0.03f, 2.0f, "Animate");
  p.chaseOrder = plugin.addOptionParam(
      "Chase Order", {"Left To Right", "Right To Left", "Top To Bottom", "Bottom To Top", "Slice Order", "Center Out"},
      0, "Animate");
  p.flash = plugin.addEventParam("Flash", "Animate");

  p.layout = plugin.addOptionParam("Layout", {"Advanced Output", "Full Frame", "Grid", "Columns", "Rows"}, 0, "Slices");
  p.columns = plugin.addIntParam("Columns", 3, 1, kMaxCells, "Slices");
  p.rows = plugin.addIntParam("Rows", 1, 1, kMaxCells, "Slices");
  p.gap = plugin.addFloatParam("Gap", 0.01f, 0.0f, 0.1f, "Slices");
  p.onlySlices = plugin.addTextParam("Only Slices", "", "Slices");

  p.output = plugin.addOptionParam("Output", {"Over Input", "Frame Only", "Over Black"}, 0, "Output");
  p.opacity = plugin.addFloatParam("Opacity", 1.0f, 0.0f, 1.0f, "Output");
  return p;
}

}  // namespace fx
