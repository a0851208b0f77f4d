#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/frame_rate.h"
#include "tools/image.h"

namespace fx::tools {

// A clip of exactly N beats whose last frame leads into its first like any other pair of frames.
// The tempo is nudged so that N beats fill a whole number of frames; the plugin first runs whole
// loops that are dropped, until the tails of earlier flashes ("Decay") have settled as they are in
// the middle of a long show; then frames r[0 .. frames + fadeFrames) are drawn and the clip is
// o[i] = (1 - i/B) r[frames + i] + (i/B) r[i] for i < B, o[i] = r[i] after (B = fadeFrames).
struct BeatLoop {
  int beats = 0;
  int frames = 0;            // F = round(beats x 60 x fps / bpm)
  double bpm = 0.0;          // beats x 60 x fps / F: the clip is exactly `beats` beats long
  int fadeFrames = 0;        // B = min(one beat, F / 2)
  int droppedLoops = 0;      // whole loops drawn and dropped first
  int renderedFrames() const { return (droppedLoops + 1) * frames + fadeFrames; }
};

// The loop for the request; frames is 0 when the beats fill fewer than 2 frames at this rate.
// `decaySeconds` is the plugin's "Decay": the history settles after six times that.
BeatLoop planBeatLoop(int beats, const FrameRate& rate, double bpm, double decaySeconds);

// The seam's frame i < B from r[frames + i] (`late`) and r[i] (`early`), both premultiplied as the
// plugin leaves them: blending premultiplied light keeps the blend's straight colour right.
void blendSeamFrame(const Image& late, const Image& early, int i, int fadeFrames, Image* out);

// The largest difference of one channel between two frames of the same size (0 to 255).
int largestDifference(const Image& a, const Image& b);

// Frames kept until they are written, compressed in memory: a border frame is mostly transparent
// and shrinks many times, so a loop of several seconds at 1920 x 1080 fits in a modest memory.
class FrameStore {
 public:
  void put(std::size_t index, const Image& frame);
  Image get(std::size_t index) const;

 private:
  struct Entry {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> packed;
  };
  std::vector<Entry> entries_;
};

}  // namespace fx::tools
