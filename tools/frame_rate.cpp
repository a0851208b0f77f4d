/*
 * Parses frame rate text into a reduced fraction and prints it back for ffmpeg. Slash text is read
 * as two whole numbers, other text as a decimal in thousandths. Both then share the reduction and
 * range check, except NTSC matches, which return early.
 */
#include "tools/frame_rate.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace fx::tools {
namespace {

// Reads a whole number or a decimal fraction in the C locale; nullopt on anything else.
std::optional<double> readNumber(const std::string& text) {
  // Keeps out signs, exponents, hex and "inf", which strtod would accept.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string FrameRate::ffmpegText() const {
  return denominator == 1 ? std::to_string(numerator) : std::to_string(numerator) + "/" + std::to_string(denominator);
}

std::optional<FrameRate> parseFrameRate(const std::string& text) {
  FrameRate rate;
  const std::size_t slash = text.find('/');
  if (slash != std::string::npos) {
    const std::string top = text.substr(0, slash);
    const std::string bottom = text.substr(slash + 1);
    // Nine digits fit a 32-bit long, so std::stol cannot throw.
    if (top.empty() || bottom.empty() || top.find_first_not_of("0123456789") != std::string::npos ||
        bottom.find_first_not_of("0123456789") != std::string::npos || top.size() > 9 || bottom.size() > 9) {
      return std::nullopt;
    }
    rate.numerator = std::stol(top);
    rate.denominator = std::stol(bottom);
    if (rate.denominator == 0) return std::nullopt;
  } else {
    const std::optional<double> value = readNumber(text);
    // Bounded before the scaling by 1000, which could otherwise overflow long.
    if (!value || *value > 1e6) return std::nullopt;
    // The rounded names of the NTSC rates stand for the rates themselves.
    for (const long base : {24L, 30L, 48L, 60L, 120L}) {
      // 23.98 is 0.004 off 24000/1001 and matches; 24 is 0.024 off and does not.
      if (std::fabs(*value - base * 1000.0 / 1001.0) < 0.006) return FrameRate{base * 1000, 1001};
    }
    rate.numerator = std::lround(*value * 1000.0);
    rate.denominator = 1000;
  }
  // 12.5 goes from 12500/1000 to 25/2; 60 ends with denominator 1, so ffmpegText omits the slash.
  const long divisor = std::gcd(rate.numerator, rate.denominator);
  if (divisor > 1) {
    rate.numerator /= divisor;
    rate.denominator /= divisor;
  }
  // Zero arrives here from "0/5", or from 0.0004 rounded to thousandths.
  if (!(rate.numerator > 0 && rate.perSecond() <= 240.0)) return std::nullopt;
  return rate;
}

}  // namespace fx::tools
