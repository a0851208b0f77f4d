/*
 * Works out the length of a loop that is a whole number of frames, blends the frames at its seam,
 * and keeps frames zlib-packed in memory. planBeatLoop yields the fadeFrames that blendSeamFrame
 * divides by. FrameStore gives a frame back byte for byte as it was put in, under the same index.
 */
#include "tools/beat_loop.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace fx::tools {

BeatLoop planBeatLoop(int beats, const FrameRate& rate, double bpm, double decaySeconds) {
  BeatLoop loop;
  loop.beats = beats;
  const double exactFrames = beats * 60.0 * rate.perSecond() / bpm;
  loop.frames = static_cast<int>(std::lround(exactFrames));
  if (loop.frames < 2) {
    loop.frames = 0;
    return loop;
  }
  // Four beats at 60 fps and 128 bpm make 112.5 frames, rounded to 113, so the tempo becomes 14400
  // / 113, about 127.43 bpm.
  loop.bpm = beats * 60.0 * rate.perSecond() / loop.frames;
  const int beatFrames = static_cast<int>(std::lround(static_cast<double>(loop.frames) / beats));
  loop.fadeFrames = std::max(1, std::min(beatFrames, loop.frames / 2));
  const double loopSeconds = rate.secondsAt(loop.frames);
  // "Decay" arrives as a float: 0.6 is a hair above it, and must not cost another loop.
  loop.droppedLoops = std::max(1, static_cast<int>(std::ceil(6.0 * decaySeconds / loopSeconds - 1e-4)));
  return loop;
}

void blendSeamFrame(const Image& late, const Image& early, int i, int fadeFrames, Image* out) {
  out->width = late.width;
  out->height = late.height;
  out->rgba.resize(late.rgba.size());
  // Frame 0 is all `late`; the two weights add up to fadeFrames, so the rounded quotient below
  // still fits a byte.
  const int lateWeight = fadeFrames - i;
  for (std::size_t c = 0; c < late.rgba.size(); ++c) {
    const int sum = late.rgba[c] * lateWeight + early.rgba[c] * i;
    out->rgba[c] = static_cast<std::uint8_t>((sum + fadeFrames / 2) / fadeFrames);
  }
}

int largestDifference(const Image& a, const Image& b) {
  int largest = 0;
  for (std::size_t c = 0; c < a.rgba.size() && c < b.rgba.size(); ++c) {
    largest = std::max(largest, std::abs(static_cast<int>(a.rgba[c]) - static_cast<int>(b.rgba[c])));
  }
  return largest;
}

void FrameStore::put(std::size_t index, const Image& frame) {
  if (entries_.size() <= index) entries_.resize(index + 1);
  Entry& entry = entries_[index];
  entry.width = frame.width;
  entry.height = frame.height;
  uLongf size = compressBound(static_cast<uLong>(frame.rgba.size()));
  entry.packed.resize(size);
  // The fastest level: the frames' long transparent runs shrink well at any level.
  if (compress2(entry.packed.data(), &size, frame.rgba.data(), static_cast<uLong>(frame.rgba.size()), 1) != Z_OK) {
    throw std::bad_alloc();
  }
  entry.packed.resize(size);
  entry.packed.shrink_to_fit();
}

Image FrameStore::get(std::size_t index) const {
  const Entry& entry = entries_.at(index);
  Image frame(entry.width, entry.height);
  // uncompress reads the room available from `size` and leaves the unpacked length there, so a
  // frame that comes out short is caught too.
  uLongf size = static_cast<uLongf>(frame.rgba.size());
  if (uncompress(frame.rgba.data(), &size, entry.packed.data(), static_cast<uLong>(entry.packed.size())) != Z_OK ||
      size != frame.rgba.size()) {
    throw std::runtime_error("a stored frame does not unpack");
  }
  return frame;
}

}  // namespace fx::tools
