#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string_view>

#include "geometry/band_geometry.h"
#include "render/animation.h"

namespace fx {

class FxPlugin;
struct RimflareParams;
struct StylePreset;

// Option indices of "Output".
enum OutputMode : int { kOverInput = 0, kFrameOnly = 1, kOverBlack = 2 };
// Option indices of "Colors".
enum ColorChoice : int { kColorsStyle = 0, kColorsCustom = 1, kColorsRainbow = 2 };

// Where the slices come from.
struct LayoutSettings {
  int layout = 0;    // "Layout" option
  int columns = 0;   // "Columns", "Rows", rounded
  int rows = 0;
  float gap = 0.0f;  // "Gap" as sent: a fraction of the output width
  // "Only Slices": a view of the instance's text, valid for the frame that read it.
  std::string_view onlySlices;
};

// Everything the slice list and the border mesh are built from, apart from the setup itself.
struct GeometrySettings {
  int width = 0;  // output size in pixels
  int height = 0;
  BandGeometry band;
  LayoutSettings layout;
};

// The style's uniforms, as the shader takes them.
struct StyleSettings {
  int style = 0;  // index into the style table, clamped to it
  // With "Colors" on "Style" or "Rainbow" the drawn style's preset colours are used (the renderer
  // takes them from the style table); with "Custom", colorA and colorB.
  bool presetColors = true;
  float colorA[3] = {0.0f, 0.0f, 0.0f};
  float colorB[3] = {0.0f, 0.0f, 0.0f};
  bool rainbow = false;
  float speed = 0.0f;      // scales the style clock
  float direction = 1.0f;  // uDir: 1 clockwise, -1 counter-clockwise
  float glow = 0.05f;      // uGlow: "Glow", at least 0.05
  float detail = 1.0f;     // uDetail: "Pattern Size", held to its range
  float brightness = 0.0f;
  float opacity = 0.0f;
};

// One frame's parameter values, read once at the start of the frame, clamped and converted. The
// renderer, the geometry and the animation take parts of it and never read the instance.
struct FrameSettings {
  int output = kOverInput;
  StyleSettings style;
  GeometrySettings geometry;
  // The animation's parameters; the clock and beat are filled in by the frame that draws.
  AnimationInputs animation;
  // Whether "Flash" was pressed and not yet taken: a frame that draws takes it.
  bool flashPending = false;
};

// What the host hands one frame besides the parameters.
struct FrameInputs {
  GLuint inputTexture = 0;
  int inputWidth = 0;  // the picture's size in the input texture
  int inputHeight = 0;
  float maxUV[2] = {1.0f, 1.0f};
  // Where the output starts in the host's framebuffer (the host's viewport).
  int viewportX = 0;
  int viewportY = 0;
  GLuint emptyVao = 0;
  float deltaSeconds = 0.0f;
  double elapsedSeconds = 0.0;
  float bpm = 120.0f;
  double beatPosition = 0.0;
  double barOffset = 0.0;
  // An offline render has no frame to keep short, and every frame must show its geometry.
  bool rendersOffline = false;
};

// What the band takes from a style of the style table. While slices draw in ("Animation" at "Draw
// In"), the head's glow across the band is light of every style too.
BandStyle bandStyleOf(const StylePreset& preset, bool drawsIn = false);

// Reads the instance's parameters for one frame at the instance's output size.
FrameSettings readFrameSettings(const FxPlugin& plugin, const RimflareParams& params);

// The geometry key: a digest of everything the slice list and the mesh depend on. The bytes, in
// order: the width; fifteen floats (thickness, edge0, glow factor, "Round Size", round corners,
// layout, columns, rows, "Gap", the inner and outer reach scaled by glow and "Pattern Size", the
// style's light range and the band coordinates where its glow part begins); the height; the "Only
// Slices" text; the setup's digest (0 without a setup).
std::uint64_t geometryKey(const GeometrySettings& geometry, std::uint64_t setupDigest);

// An option or integer parameter as drawing uses it: clamped to +/-1e8, far inside every index the
// renderer uses, and rounded half away from zero; a NaN reads as 0.
int readOption(float value);
// "Pattern Size" held to its registered range: the styles divide pattern periods by it and the mesh
// reach grows with it, so 0 or less would divide by zero and a huge value push the mesh to
// infinity.
float readPatternSize(float value);
// "Glow" held to its registered range: the mesh reaches out by a multiple of it, so 1e30 would put
// the outer vertices 1e31 pixels away.
float readGlow(float value);

}  // namespace fx
