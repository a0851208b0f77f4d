#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/slice_layouts.h"

namespace fx {

// Option indices of "Mode" and "Chase Order".
enum AnimationMode : int {
  kModeAlwaysOn = 0,
  kModePulse = 1,
  kModeFlashOnBeat = 2,
  kModeChase = 3,
  kModeRandom = 4,
  kModeStrobe = 5,
  kModeDrawIn = 6,
  kModeBreathe = 7,  // also every value outside 0 .. 6
};

// Whether the slices' paths draw in ("Draw In"): only then can a frame show part of a path.
inline bool slicesDrawIn(int mode) { return mode == kModeDrawIn; }

enum ChaseOrder : int {
  kChaseLeftToRight = 0,
  kChaseRightToLeft = 1,
  kChaseTopToBottom = 2,
  kChaseBottomToTop = 3,
  kChaseSliceOrder = 4,
  kChaseCenterOut = 5,  // also every other value
};

// What one frame of animation reads. The renderer fills it on every frame that draws borders.
struct AnimationInputs {
  int mode = kModeAlwaysOn;   // readOption("Mode")
  int beatRate = 2;           // readOption("Beat Rate"), clamped to 0 .. 5 here
  float decay = 0.35f;        // "Decay" value in seconds (pass 0.02 when missing)
  int chaseOrder = kChaseLeftToRight;  // readOption("Chase Order")
  double elapsedSeconds = 0.0;  // FxPlugin::elapsedSeconds()
  float bpm = 120.0f;           // FxPlugin::bpm()
  double beatPosition = 0.0;    // FxPlugin::beatPosition()
  // FxPlugin::barOffset(): the periods of two beats and more count from beatPosition + barOffset,
  // so that they start on the host's bar; shorter periods count from beatPosition alone.
  double barOffset = 0.0;
  int outputWidth = 0;          // FxPlugin::outputWidth()
  int outputHeight = 0;         // FxPlugin::outputHeight()
  // takeTrigger("Flash"), taken right before computeSliceData and only on frames that draw, so a
  // flash pressed while nothing is drawn still shows on the next drawn frame.
  bool flashFired = false;
};

// Per-instance animation memory; lives as long as the plugin instance.
struct AnimationState {
  int32_t lastPeriodIndex = -1;
  double flashTime = -1e9;           // elapsedSeconds when "Flash" last fired
  std::vector<double> triggerTimes;  // per slice, when "Chase"/"Random" last fired it; -1e9 never

  // Called on every geometry rebuild: a new slice list starts with every slice unfired.
  void resetTriggers(size_t sliceCount) { triggerTimes.assign(sliceCount, -1e9); }

  // Working buffers, kept so that frames do not allocate once they have grown.
  std::vector<int32_t> enabledSlices;
  std::vector<float> chaseKeys;
  std::vector<int32_t> chaseOrderScratch;
};

// The slice list and its per-slice data as held by the renderer.
struct SliceDataSource {
  const std::vector<SliceOutline>& outlines;
  const std::vector<uint8_t>& enabled;     // parseOnlySlices result, 1 = enabled
  const std::vector<uint8_t>& drawn;       // 1 = the slice's border is in the mesh (none beyond the vertex budget)
  const std::vector<float>& pathLengths;   // one per slice
  const std::vector<float>& extents;       // innerExtent, outerExtent per slice
};

// Fills `texels` with the 8n floats of the slice data texture for this frame: row 0 texel i =
// (path length, envelope, random, draw-in fraction), then row 1 texel i = (innerExtent,
// outerExtent, 0, 0). Advances the beat-driven state (chase and random firing, flash); "Chase" and
// "Random" take turns only among the slices both enabled and drawn. `texels` is
// resized in place and keeps its capacity, so steady-state frames do not allocate.
void computeSliceData(size_t n, const SliceDataSource& source, const AnimationInputs& inputs,
                      AnimationState& state, std::vector<float>& texels);

// Position of `slice` among all n slices ordered by "Chase Order" (readOption of it), ties by
// slice number. Missing outlines count as centred at (0, 0) with index 0.
int chaseRank(int slice, size_t n, const std::vector<SliceOutline>& outlines, int chaseOrder,
              int outputWidth, int outputHeight);

// The random number in [0, 1) that slice i carries, fixed for the slice number.
float sliceRandom(uint32_t slice);

}  // namespace fx
