#pragma once

#include <optional>
#include <string>

namespace fx::tools {

// A frame rate as a fraction, so that the NTSC rates stay exact: 29.97 is 30000/1001 frames per
// second, and frame i shows at i * denominator / numerator seconds without drift.
struct FrameRate {
  long numerator = 30;
  long denominator = 1;
  double perSecond() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
  double secondsAt(long frame) const {
    return static_cast<double>(frame) * static_cast<double>(denominator) / static_cast<double>(numerator);
  }
  // As ffmpeg reads it: "30" or "30000/1001".
  std::string ffmpegText() const;
};

// Reads "60", "12.5", "30000/1001" or the rounded NTSC rates "23.976", "29.97", "59.94" and
// "119.88" (which mean 24000/1001, 30000/1001, ...). Nullopt for text that is no rate above 0 and
// up to 240.
std::optional<FrameRate> parseFrameRate(const std::string& text);

}  // namespace fx::tools
