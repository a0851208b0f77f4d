#include "render/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fx {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr double kNever = -1e9;
constexpr float kBeatsPerPeriod[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};

struct BeatGrid {
  int32_t periodIndex = 0;
  float phase = 0.0f;          // p in [0, 1)
  float periodSeconds = 0.0f;  // S
};

BeatGrid beatGrid(const AnimationInputs& inputs) {
  const float beatsPerPeriod = kBeatsPerPeriod[std::clamp(inputs.beatRate, 0, 5)];
  // Periods longer than a beat keep the host's bar: "2 Beats" start on its first and third beats,
  // "1 Bar" on its first, "2 Bars" on the first of every second bar from the first bar seen. A beat
  // or less divides every beat alike and needs no bar.
  const double beats = beatsPerPeriod > 1.0f ? inputs.beatPosition + inputs.barOffset : inputs.beatPosition;
  double periods = beats / static_cast<double>(beatsPerPeriod);
  // A host may send any beat position; keep the index conversion defined.
  if (!std::isfinite(periods)) {
    periods = 0.0;
  }
  const double whole = std::floor(periods);
  BeatGrid grid;
  grid.periodIndex = static_cast<int32_t>(std::clamp(
      whole, static_cast<double>(std::numeric_limits<int32_t>::min()),
      static_cast<double>(std::numeric_limits<int32_t>::max())));
  grid.phase = static_cast<float>(periods - whole);
  // A remainder just below 1 can round up to 1 as a float; the phase must stay below 1.
  if (!(grid.phase < 1.0f)) {
    grid.phase = std::nextafter(1.0f, 0.0f);
  }
  // A tempo below 1 bpm (or none at all) counts as 60 bpm-seconds per beat.
  grid.periodSeconds = inputs.bpm >= 1.0f ? beatsPerPeriod * 60.0f / inputs.bpm : beatsPerPeriod * 60.0f;
  return grid;
}

int normalisedMode(int mode) { return (mode >= kModeAlwaysOn && mode <= kModeDrawIn) ? mode : kModeBreathe; }

float chaseKey(const SliceOutline* slice, int chaseOrder, float halfWidth, float halfHeight) {
  const PointF c = slice != nullptr ? slice->centre : PointF{};
  switch (chaseOrder) {
    case kChaseLeftToRight:
      return c.y * 0.001f + c.x;
    case kChaseRightToLeft:
      return c.y * 0.001f - c.x;
    case kChaseTopToBottom:
      return c.x * 0.001f + c.y;
    case kChaseBottomToTop:
      return c.x * 0.001f - c.y;
    case kChaseSliceOrder:
      return static_cast<float>(slice != nullptr ? slice->index : 0);
    default: {
      const float dx = c.x - halfWidth;
      const float dy = c.y - halfHeight;
      return std::sqrt(dx * dx + dy * dy);
    }
  }
}

// Strict total order on (key, slice). A NaN key (a slice with non-finite points) sorts last instead
// of breaking the sort.
bool chaseBefore(float keyA, int32_t a, float keyB, int32_t b) {
  const bool nanA = std::isnan(keyA);
  const bool nanB = std::isnan(keyB);
  if (nanA != nanB) {
    return nanB;
  }
  if (!nanA && keyA != keyB) {
    return keyA < keyB;
  }
  return a < b;
}

void fillChaseKeys(size_t n, const std::vector<SliceOutline>& outlines, const AnimationInputs& inputs,
                   std::vector<float>& keys) {
  const float halfWidth = static_cast<float>(inputs.outputWidth) * 0.5f;
  const float halfHeight = static_cast<float>(inputs.outputHeight) * 0.5f;
  keys.resize(n);
  for (size_t j = 0; j < n; ++j) {
    keys[j] = chaseKey(j < outlines.size() ? &outlines[j] : nullptr, inputs.chaseOrder, halfWidth, halfHeight);
  }
}

// The enabled slice at chase position k. Ranks are a strict order, so ordering the enabled slices
// by (rank, slice) is the same as ordering them by (key, slice); only the k-th is needed.
int32_t sliceAtChasePosition(size_t k, size_t n, const SliceDataSource& source,
                             const AnimationInputs& inputs, AnimationState& state) {
  fillChaseKeys(n, source.outlines, inputs, state.chaseKeys);
  std::vector<int32_t>& order = state.chaseOrderScratch;
  order.assign(state.enabledSlices.begin(), state.enabledSlices.end());
  const std::vector<float>& keys = state.chaseKeys;
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k), order.end(),
                   [&keys](int32_t a, int32_t b) { return chaseBefore(keys[a], a, keys[b], b); });
  return order[k];
}

uint64_t xorshift64(uint64_t x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

void firePicks(const BeatGrid& grid, double now, const AnimationInputs& inputs, size_t n,
               const SliceDataSource& source, AnimationState& state) {
  const std::vector<int32_t>& enabled = state.enabledSlices;
  const size_t count = enabled.size();
  // Measured from the exact period start, not from the frame that noticed it.
  const double firedAt = now - static_cast<double>(grid.phase * grid.periodSeconds);
  const int mode = normalisedMode(inputs.mode);
  if (mode == kModeChase) {
    const auto c = static_cast<int64_t>(count);
    const auto k = static_cast<size_t>(((grid.periodIndex % c) + c) % c);
    state.triggerTimes[static_cast<size_t>(sliceAtChasePosition(k, n, source, inputs, state))] = firedAt;
  } else if (mode == kModeRandom) {
    // Seeded from the period alone, so a period always fires the same slices.
    uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(grid.periodIndex) * 0x9E3779B1u) + 7u;
    const size_t picks = count < 8 ? 1 : count / 4;
    for (size_t pick = 0; pick < picks; ++pick) {
      size_t chosen = 0;
      if (count > 1) {
        x = xorshift64(x);
        chosen = static_cast<uint32_t>(x >> 16) % count;
      }
      state.triggerTimes[static_cast<size_t>(enabled[chosen])] = firedAt;
    }
  }
}

// Beyond 105 decays exp(-x) is below half the smallest float (2^-150, about e^-103.97), so the
// stored envelope is 0 either way: skip the call for slices fired long ago (or never), which are
// most of them in a big "Chase" or "Random".
float firedEnvelope(double now, double firedAt, float decay) {
  const double decays = std::max(now - firedAt, 0.0) / static_cast<double>(decay);
  return decays > 105.0 ? 0.0f : static_cast<float>(std::exp(-decays));
}

struct Envelope {
  float brightness = 1.0f;  // e
  float drawIn = 1.0f;      // w
};

Envelope modeEnvelope(int mode, const BeatGrid& grid, float decay, double now, double triggerTime) {
  const float p = grid.phase;
  Envelope env;
  switch (mode) {
    case kModeAlwaysOn:
      break;
    case kModePulse:
      env.brightness = (std::cos(kTwoPi * p) * 0.5f + 0.5f) * 0.7f + 0.3f;
      break;
    case kModeFlashOnBeat:
      env.brightness = std::exp(-p * grid.periodSeconds / decay);
      break;
    case kModeChase:
    case kModeRandom:
      env.brightness = firedEnvelope(now, triggerTime, decay);
      break;
    case kModeStrobe:
      env.brightness = p < 0.5f ? 1.0f : 0.0f;
      break;
    case kModeDrawIn:
      env.brightness = p > 0.9f ? 1.0f - (p - 0.9f) / 0.1f : 1.0f;
      env.drawIn = 2.0f * p <= 1.0f ? 2.0f * p : 1.0f;
      break;
    default:
      env.brightness = (0.5f - std::cos(static_cast<float>(now) * kTwoPi * 0.25f) * 0.5f) * 0.85f + 0.15f;
      break;
  }
  return env;
}

template <typename T>
T valueOr(const std::vector<T>& values, size_t i, T fallback) {
  return i < values.size() ? values[i] : fallback;
}

}  // namespace

float sliceRandom(uint32_t slice) {
  uint32_t h = 13u + 7919u * slice;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

int chaseRank(int slice, size_t n, const std::vector<SliceOutline>& outlines, int chaseOrder,
              int outputWidth, int outputHeight) {
  const float halfWidth = static_cast<float>(outputWidth) * 0.5f;
  const float halfHeight = static_cast<float>(outputHeight) * 0.5f;
  const auto at = [&](size_t j) {
    return chaseKey(j < outlines.size() ? &outlines[j] : nullptr, chaseOrder, halfWidth, halfHeight);
  };
  const float own = at(static_cast<size_t>(slice));
  int rank = 0;
  for (size_t j = 0; j < n; ++j) {
    if (chaseBefore(at(j), static_cast<int32_t>(j), own, slice)) {
      ++rank;
    }
  }
  return rank;
}

void computeSliceData(size_t n, const SliceDataSource& source, const AnimationInputs& inputs,
                      AnimationState& state, std::vector<float>& texels) {
  texels.assign(8 * n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    texels[4 * n + 4 * i] = valueOr(source.extents, 2 * i, 0.0f);
    texels[4 * n + 4 * i + 1] = valueOr(source.extents, 2 * i + 1, 0.0f);
  }
  const BeatGrid grid = beatGrid(inputs);
  const float decay = inputs.decay >= 0.02f ? inputs.decay : 0.02f;
  const int mode = normalisedMode(inputs.mode);
  const double now = inputs.elapsedSeconds;
  if (inputs.flashFired) {
    state.flashTime = now;
  }
  state.enabledSlices.clear();
  // A slice without a border would take its turn in the dark.
  for (size_t i = 0; i < n; ++i) {
    if (valueOr<uint8_t>(source.enabled, i, 0) == 1 && valueOr<uint8_t>(source.drawn, i, 0) == 1) {
      state.enabledSlices.push_back(static_cast<int32_t>(i));
    }
  }
  if (state.triggerTimes.size() != n) {
    state.resetTriggers(n);
  }
  if (grid.periodIndex != state.lastPeriodIndex && !state.enabledSlices.empty()) {
    firePicks(grid, now, inputs, n, source, state);
    state.lastPeriodIndex = grid.periodIndex;
  }
  const double flash = std::exp(-std::max(now - state.flashTime, 0.0) / static_cast<double>(decay));
  // Only "Chase" and "Random" differ from slice to slice.
  const bool perSlice = mode == kModeChase || mode == kModeRandom;
  const Envelope shared = modeEnvelope(perSlice ? kModeAlwaysOn : mode, grid, decay, now, kNever);
  for (size_t i = 0; i < n; ++i) {
    float* texel = &texels[4 * i];
    texel[0] = valueOr(source.pathLengths, i, 0.0f);
    texel[2] = sliceRandom(static_cast<uint32_t>(i));
    texel[3] = 1.0f;
    if (valueOr<uint8_t>(source.enabled, i, 0) != 1) {
      continue;
    }
    const Envelope env = perSlice ? modeEnvelope(mode, grid, decay, now, state.triggerTimes[i]) : shared;
    texel[1] = static_cast<float>(std::max(static_cast<double>(env.brightness), flash));
    texel[3] = env.drawIn;
  }
}

}  // namespace fx
