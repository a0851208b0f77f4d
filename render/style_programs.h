#pragma once

#include <array>
#include <cstdint>

#include "gl/shader_program.h"
#include "styles/style_table.h"

namespace fx {

// The programs that draw the styles, and when each is built. The all-styles program, built at GL
// initialise, holds every style behind the uniform uStyle. Each style also has a program of its
// own, the same text with the style index a constant, so that a fragment runs only its own style
// (a software rasteriser runs every branch of the all-styles program for every fragment). Those are
// built only where the driver compiles in the background: a style's build starts on the first frame
// that draws it, the driver is asked once per frame whether it is done, and until then (or for good,
// if it fails: one log line) the all-styles program draws that style. Finished programs are kept
// until release(). Everything here runs on the host thread with the GL context current.
class StylePrograms {
 public:
  enum class State : std::uint8_t { kNotStarted, kCompiling, kReady, kFailed };

  // Builds the all-styles program; false when it fails (logged). `parallelCompile`: whether the
  // driver offers background compiles; without them no style gets a program of its own.
  bool create(bool parallelCompile);
  // Deletes every program, finished or not.
  void release();

  // The program that draws `style` this frame: its own once built, else the all-styles program
  // (null without one). Starts the style's own build on its first request and polls it once per
  // call.
  ShaderProgram* programFor(int style);

  // For tests and tools: where the style's own program stands.
  State state(int style) const;
  const ShaderProgram& program(int style) const;

  // Test-only seams: programs built after the call use `source` as the fragment stage of the
  // all-styles program, or of every style's own program (null restores the real texts). They let
  // tests see how a broken program is handled.
  static void overrideAllStylesFragmentSource(const char* source);
  static void overrideFragmentSource(const char* source);
  // Test and benchmark seam: with false, create() builds no per-style program whatever the driver
  // offers, as on a driver without background compiles (true restores the normal rule).
  static void allowPerStylePrograms(bool allowed);

 private:
  void start(int style);

  ShaderProgram allStyles_;
  bool perStyle_ = false;
  std::array<ShaderProgram, kStyleCount> programs_;
  std::array<State, kStyleCount> states_{};
};

}  // namespace fx
