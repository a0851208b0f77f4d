#pragma once

namespace fx {

class FxPlugin;

// The registered range of "Pattern Size".
inline constexpr float kPatternSizeMin = 0.25f;
inline constexpr float kPatternSizeMax = 4.0f;
// The registered range of "Glow".
inline constexpr float kGlowMin = 0.0f;
inline constexpr float kGlowMax = 3.0f;

// The parameter index of each of the plugin's host parameters, as declared. Everything reads
// parameters through these fields, never through bare numbers. A colour is three consecutive
// parameters: red at the field's index, green at +1, blue at +2.
struct RimflareParams {
  int style = -1;
  int speed = -1;
  int direction = -1;
  int colors = -1;
  int colorA = -1;
  int colorB = -1;
  int brightness = -1;
  int thickness = -1;
  int corners = -1;
  int roundSize = -1;
  int glow = -1;
  int inset = -1;
  int position = -1;
  int patternSize = -1;
  int mode = -1;
  int beatRate = -1;
  int decay = -1;
  int chaseOrder = -1;
  int flash = -1;
  int layout = -1;
  int columns = -1;
  int rows = -1;
  int gap = -1;
  int onlySlices = -1;
  int output = -1;
  int opacity = -1;
};

// Declares the plugin's 30 host parameters on `plugin` in their fixed order (the order is the
// host's parameter numbering and must never change: hosts save values by name and position) and
// returns where each one landed.
RimflareParams declareRimflareParams(FxPlugin& plugin);

}  // namespace fx
