#pragma once

#include <array>
#include <cstdint>

#include "gl/shader_program.h"
#include "styles/style_table.h"

namespace fx {

// One program per style, each compiled from the shared style text with the style index fixed, so
// that a fragment runs only its own style instead of the dispatcher over all 33 (a software
// rasteriser runs every branch for every fragment). Programs are built only where the driver
// compiles in the background: a style's build starts on the first frame that draws it, the driver
// is asked once per frame whether it is done, and until then (or for good, if it fails) the
// renderer draws that style with its all-styles program. Finished programs are kept until
// release(). Everything here runs on the host thread with the GL context current.
class StylePrograms {
 public:
  enum class State : std::uint8_t { kNotStarted, kCompiling, kReady, kFailed };

  // `parallelCompile`: whether the driver offers background compiles; without them no program is
  // ever built and every style stays with the all-styles program.
  void create(bool parallelCompile);
  // Deletes every program, finished or not.
  void release();

  // The program that draws `style` this frame, or null while the all-styles program has to draw
  // it. Starts the style's build on its first request and polls it once per call.
  ShaderProgram* programFor(int style);

  // For tests and tools: where the style's own program stands.
  State state(int style) const;
  const ShaderProgram& program(int style) const;

  // Test-only seam: builds started after this call use `source` as the fragment stage of every
  // style (null restores the real texts). Lets tests see how a broken program is handled.
  static void overrideFragmentSource(const char* source);
  // Test and benchmark seam: with false, create() builds no per-style program whatever the driver
  // offers, as on a driver without background compiles (true restores the normal rule).
  static void allowPerStylePrograms(bool allowed);

 private:
  void start(int style);

  bool enabled_ = false;
  std::array<ShaderProgram, kStyleCount> programs_;
  std::array<State, kStyleCount> states_{};
};

}  // namespace fx
