/*
 * Registers the effect's controls with the plugin base and collects the index that each
 * registration returns. Fixed option labels are put in enum order at compile time and copied into
 * vectors for registration, while style names are gathered from the preset table when the
 * declaration runs. Defaults are passed as enum values or plain indices, so they hold only while
 * the label lists keep their numbering.
 */
#include "render/rimflare_params.h"

#include <array>
#include <cstddef>
#include <vector>

#include "geometry/band_geometry.h"
#include "geometry/slice_layouts.h"
#include "plugin/fx_plugin.h"
#include "render/animation.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"

namespace fx {
namespace {

// Copies pointers, not text, in table order: a preset's position in stylePresets is its option
// index.
std::vector<const char*> styleNames() {
  std::vector<const char*> names;
  names.reserve(stylePresets.size());
  for (const StylePreset& preset : stylePresets) names.push_back(preset.name);
  return names;
}

// An option's labels, each written beside the enum value that the code reads it as, so that the
// host's list and the code's numbering are one fact: a label at a wrong or doubled index does not
// compile.
struct Label {
  int index;
  const char* text;
};

template <std::size_t N>
constexpr std::array<const char*, N> labelsByIndex(const Label (&labels)[N]) {
  // The empty braces set each slot to null, which is how the check below tells a free slot from a
  // taken one.
  std::array<const char*, N> ordered{};
  for (const Label& label : labels) {
    if (label.index < 0 || label.index >= static_cast<int>(N) || ordered[static_cast<std::size_t>(label.index)] != nullptr) {
      // The results initialise constexpr variables, so reaching this throw stops the build. With N
      // = 3, an index of 3 or a second 1 ends here.
      throw "every option index once";
    }
    ordered[static_cast<std::size_t>(label.index)] = label.text;
  }
  return ordered;
}

// Only the pointers are copied; the labels are string literals, which live as long as the module.
template <std::size_t N>
std::vector<const char*> list(const std::array<const char*, N>& labels) {
  return {labels.begin(), labels.end()};
}

constexpr auto kColorLabels = labelsByIndex<3>({{kColorsStyle, "Style"}, {kColorsCustom, "Custom"}, {kColorsRainbow, "Rainbow"}});
constexpr auto kCornerLabels = labelsByIndex<3>({{kCornersStyle, "Style"}, {kCornersRound, "Round"}, {kCornersSharp, "Sharp"}});
constexpr auto kPositionLabels =
    labelsByIndex<3>({{kPositionInside, "Inside"}, {kPositionCenter, "Center"}, {kPositionOutside, "Outside"}});
constexpr auto kModeLabels = labelsByIndex<8>({{kModeAlwaysOn, "Always On"},
                                               {kModePulse, "Pulse"},
                                               {kModeFlashOnBeat, "Flash On Beat"},
                                               {kModeChase, "Chase"},
                                               {kModeRandom, "Random"},
                                               {kModeStrobe, "Strobe"},
                                               {kModeDrawIn, "Draw In"},
                                               {kModeBreathe, "Breathe"}});
constexpr auto kChaseOrderLabels = labelsByIndex<6>({{kChaseLeftToRight, "Left To Right"},
                                                     {kChaseRightToLeft, "Right To Left"},
                                                     {kChaseTopToBottom, "Top To Bottom"},
                                                     {kChaseBottomToTop, "Bottom To Top"},
                                                     {kChaseSliceOrder, "Slice Order"},
                                                     {kChaseCenterOut, "Center Out"}});
constexpr auto kLayoutLabels = labelsByIndex<5>({{kLayoutAdvancedOutput, "Advanced Output"},
                                                 {kLayoutFullFrame, "Full Frame"},
                                                 {kLayoutGrid, "Grid"},
                                                 {kLayoutColumns, "Columns"},
                                                 {kLayoutRows, "Rows"}});
constexpr auto kOutputLabels =
    labelsByIndex<3>({{kOverInput, "Over Input"}, {kFrameOnly, "Frame Only"}, {kOverBlack, "Over Black"}});

// An index into stylePresets, counted from zero: a preset inserted ahead of it moves the default
// to another style.
constexpr int kDefaultStyle = 2;  // "Ice Neon"
constexpr int kDefaultBeatRate = 2;  // "1 Beat"
// The registered upper end for both Columns and Rows, so 32 by 32 gives at most 1024 cells within
// range.
constexpr int kMaxCells = 32;

}  // namespace

RimflareParams declareRimflareParams(FxPlugin& plugin) {
  RimflareParams p;
  p.style = plugin.addOptionParam("Style", styleNames(), kDefaultStyle, "Style");
  p.speed = plugin.addFloatParam("Speed", 1.0f, 0.0f, 5.0f, "Style");
  // These labels are written in place, without the compile-time index check: Clockwise is 0 and
  // Counter-clockwise 1 purely by position.
  p.direction = plugin.addOptionParam("Direction", {"Clockwise", "Counter-clockwise"}, 0, "Style");
  // The enum value can serve as the default index because labelsByIndex put its label in that very
  // slot.
  p.colors = plugin.addOptionParam("Colors", list(kColorLabels), kColorsStyle, "Style");
  // A colour takes three consecutive indices: with red at 4, green and blue are 5 and 6, and Color
  // B starts at 7.
  p.colorA = plugin.addColorParam("Color A", 1.0f, 0.3f, 0.1f, "Style");
  p.colorB = plugin.addColorParam("Color B", 1.0f, 0.85f, 0.5f, "Style");
  p.brightness = plugin.addFloatParam("Brightness", 1.0f, 0.0f, 3.0f, "Style");

  p.thickness = plugin.addFloatParam("Thickness", 1.0f, 0.1f, 6.0f, "Size");
  p.corners = plugin.addOptionParam("Corners", list(kCornerLabels), kCornersStyle, "Size");
  p.roundSize = plugin.addFloatParam("Round Size", 0.12f, 0.0f, 0.5f, "Size");
  // readGlow clamps to these same two constants, so the range offered to the host and the range
  // drawn stay equal.
  p.glow = plugin.addFloatParam("Glow", 1.0f, kGlowMin, kGlowMax, "Size");
  p.inset = plugin.addFloatParam("Inset", 0.0f, 0.0f, 0.1f, "Size");
  p.position = plugin.addOptionParam("Position", list(kPositionLabels), kPositionInside, "Size");
  p.patternSize = plugin.addFloatParam("Pattern Size", 1.0f, kPatternSizeMin, kPatternSizeMax, "Size");

  p.mode = plugin.addOptionParam("Mode", list(kModeLabels), kModeAlwaysOn, "Animate");
  // Counted from zero, "1 Beat" is entry 2, matching kDefaultBeatRate; a label added before it
  // would shift the default.
  p.beatRate = plugin.addOptionParam("Beat Rate", {"1/4 Beat", "1/2 Beat", "1 Beat", "2 Beats", "1 Bar", "2 Bars"},
                                     kDefaultBeatRate, "Animate");
  p.decay = plugin.addFloatParam("Decay", 0.35f, 0.03f, 2.0f, "Animate");
  p.chaseOrder = plugin.addOptionParam("Chase Order", list(kChaseOrderLabels), kChaseLeftToRight, "Animate");
  // An event has no default to pass; Rimflare::renderFrame uses the index kept here to take the
  // press.
  p.flash = plugin.addEventParam("Flash", "Animate");

  p.layout = plugin.addOptionParam("Layout", list(kLayoutLabels), kLayoutAdvancedOutput, "Slices");
  p.columns = plugin.addIntParam("Columns", 3, 1, kMaxCells, "Slices");
  p.rows = plugin.addIntParam("Rows", 1, 1, kMaxCells, "Slices");
  // geometryRequest multiplies the layout's gap by the frame width: 0.01 at 1920 pixels wide is
  // 19.2 pixels.
  p.gap = plugin.addFloatParam("Gap", 0.01f, 0.0f, 0.1f, "Slices");
  p.onlySlices = plugin.addTextParam("Only Slices", "", "Slices");

  p.output = plugin.addOptionParam("Output", list(kOutputLabels), kOverInput, "Output");
  p.opacity = plugin.addFloatParam("Opacity", 1.0f, 0.0f, 1.0f, "Output");
  return p;
}

}  // namespace fx
