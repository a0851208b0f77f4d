#pragma once

#include <array>
#include <cstdint>

#include "gl/shader_program.h"
#include "styles/style_shader_sources.h"
#include "styles/style_table.h"

namespace fx {

// The programs that draw the styles, each built when a frame first needs it. Every style has a
// program of its own: the style text with the style index a constant, so that a fragment runs only
// its own style (a software rasteriser would run every style of a shared program for every
// fragment), one for each variant of the fragment main a frame asks for (ProgramVariant). Where the driver compiles in the background, a style's build starts on the first
// frame that draws the style and the driver is asked once per frame whether it is done, so no frame
// waits; elsewhere the frame that first draws a style builds its program. The all-styles program,
// every style behind the uniform uStyle, is built only when a style's own program fails (one log
// line) and then draws that style. Programs are kept until release(). Everything here runs on the
// host thread with the GL context current.
class StylePrograms {
 public:
  enum class State : std::uint8_t { kNotStarted, kCompiling, kReady, kFailed };

  // Builds nothing. `parallelCompile`: whether the driver compiles in the background.
  void create(bool parallelCompile);
  // Deletes every program, finished or not.
  void release();

  // The program that draws `style` in `variant`: its own once built, the all-styles program when its
  // own failed. Starts the build on the first request and asks the driver once per call. Null while
  // the build goes on, and for good when no program for the style builds. `wait` finishes the build
  // in this call (an offline render, which has no frame to keep short).
  ShaderProgram* programFor(int style, ProgramVariant variant, bool wait);
  // The same without the fallback: the style's own program once built, null while the build goes on
  // and for good when it fails (logged once) or per-style programs are refused.
  ShaderProgram* ownProgramFor(int style, ProgramVariant variant, bool wait);
  // Whether `style` in `variant` needs no more building: its program is ready, or none will be.
  bool settled(int style, ProgramVariant variant) const;

  // For tests and tools: where the style's own program stands.
  State state(int style, ProgramVariant variant = {}) const;
  const ShaderProgram& program(int style, ProgramVariant variant = {}) const;

  // Test-only seams: programs built after the call use `source` as the fragment stage of the
  // all-styles program, or of every style's own program (null restores the real texts). They let
  // tests see how a broken program is handled.
  static void overrideAllStylesFragmentSource(const char* source);
  static void overrideFragmentSource(const char* source);
  // Test and benchmark seam: with false, the all-styles program draws every style and no style gets
  // a program of its own (true restores the normal rule).
  static void allowPerStylePrograms(bool allowed);

 private:
  enum class SharedState : std::uint8_t { kNotBuilt, kBuilt, kFailed };
  void start(int style, ProgramVariant variant, bool wait);
  void finish(int style, std::size_t index, ShaderProgram::BuildState result, const std::string& failure);
  ShaderProgram* allStylesProgram();

  bool parallel_ = false;
  bool perStyle_ = true;
  ShaderProgram allStyles_;
  SharedState allStylesState_ = SharedState::kNotBuilt;
  // Style s in variant v at s * kProgramVariants + variantIndex(v).
  std::array<ShaderProgram, kStyleCount * kProgramVariants> programs_;
  std::array<State, kStyleCount * kProgramVariants> states_{};
};

}  // namespace fx
