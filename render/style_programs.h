#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gl/shader_program.h"
#include "styles/style_shader_sources.h"
#include "styles/style_table.h"

namespace fx {

// The programs that draw the styles, each built when a frame first needs it. Every style has a
// general program: the style text with the style index a constant, so that a fragment runs only its
// own style (a software rasteriser would run every style of a shared program for every fragment),
// and every other choice behind a uniform (uRainbow, the draw-in wherever a slice draws in,
// uOutsideSeams), so that it draws the style in every setting of "Colors" and "Mode" and both
// parts of a mesh split at the seam windows. A specialised program leaves out what one setting does
// not use (ProgramVariant): the same picture, cheaper on a software rasteriser, which runs both
// sides of every branch for every fragment.
//
// A change of "Colors" or "Mode" never waits for a build: the general program draws it at once.
// Where the driver compiles in the background, the specialised program for what is on screen is
// built out of sight and replaces the general one when ready. Where builds finish inside the call
// that starts them (every driver without GL_KHR_parallel_shader_compile or
// GL_ARB_parallel_shader_compile; llvmpipe, which offers them), a frame either builds one program or
// draws one for the first time (llvmpipe generates a program's machine code then), never both and
// never two: the frame that first asks for a new style builds its general program, the next draws
// the style with it, the next builds the glow program where the style has glow parts and it is not
// there yet, the next draws with it, and the same for the specialised program for the settings of
// the frame that builds it; nothing else is built until the next new style. Which of the two a
// driver does is read from its builds (compilesInBackground()).
//
// The all-styles program, every style behind the uniform uStyle, is built only when a style's
// general program fails (one log line), in the next frame that may build, and then draws that
// style. Programs are kept until release(). Everything here runs on the host thread with the GL
// context current.
class StylePrograms {
 public:
  enum class State : std::uint8_t { kNotStarted, kCompiling, kReady, kFailed };

  // What draws one frame of a style. `seams` draws the seam windows, or the whole mesh when it is
  // not drawn split; `outsideSeams` the runs outside the windows (null when not split). Either may
  // be the general program or the all-styles program, which draw both parts: the caller sets
  // uOutsideSeams to 1 for the runs outside the windows and to 0 otherwise. `prime` is the general
  // program when it draws neither part and has never drawn: the caller draws it once with no
  // effect, so that a driver that generates its machine code at the first draw (llvmpipe) does
  // that in this frame rather than in the frame of a later change of "Colors" or "Mode".
  struct FramePrograms {
    ShaderProgram* seams = nullptr;
    ShaderProgram* outsideSeams = nullptr;
    ShaderProgram* prime = nullptr;
    // The glow program, for the glow parts of the mesh once it is ready; null until then, and the
    // style's own program draws them with the part they were cut from (outsideSeams where the mesh
    // is split at the seam windows, else seams).
    ShaderProgram* glow = nullptr;
  };

  // Builds nothing. `mayPoll`: the driver offers GL_KHR_parallel_shader_compile or
  // GL_ARB_parallel_shader_compile, so a build can be asked whether it is complete without waiting.
  void create(bool mayPoll);
  // Deletes every program, finished or not.
  void release();

  // The style a frame wants, with the rainbow colours and the draw-in of its settings (`settings`:
  // its seamBlend is not read), asked for first in every frame: a frame's builds are counted from
  // this call. The first frame that asks for a style after another one starts the build of its
  // general program. Where builds finish in their call, a later frame that builds nothing else and
  // draws no program for the first time builds the style's specialised program for that frame's
  // settings: for the runs outside the seam windows when `splitAtSeams` (the mesh is drawn split
  // there), else for the whole mesh. A program so built draws from the next frame. True once the
  // style can be drawn: its general program draws from this frame, or failed and the all-styles
  // program has been built to stand in. `glowParts`: the mesh has glow parts (StyleGlow), which the
  // glow program draws; where builds finish in their call it is built before the specialised
  // program, in the same way. `wait` finishes every build in this call (an offline render, which
  // has no frame to keep short), draws at once and is not counted.
  bool request(int style, ProgramVariant settings, bool splitAtSeams, bool glowParts, bool wait);

  // The programs that draw `style` with `settings` (its seamBlend is not read) this frame: each part
  // by its specialised program when that is ready, else by the general program, or by the
  // all-styles program where the general one failed; the glow parts by the glow program once ready.
  // Where the driver compiles in the background (or with `wait`), starts the specialised programs
  // that are missing once the general one is ready, and asks the driver once per call about those
  // under way. Both parts null while nothing can draw the style.
  FramePrograms programsFor(int style, ProgramVariant settings, bool splitAtSeams, bool glowParts, bool wait);

  // Whether the driver has shown that it compiles in the background: a build was not complete when
  // the call that started it returned. Until one is, every build counts as finished in its call.
  bool compilesInBackground() const { return background_; }

  // For tests and tools: where the style's general program, or a specialised one, stands.
  State generalState(int style) const;
  State state(int style, ProgramVariant variant) const;
  const ShaderProgram& generalProgram(int style) const;
  // Where the glow program stands: one program for the glow parts of every style that has them.
  State glowState() const;
  const ShaderProgram& glowProgram() const;
  const ShaderProgram& program(int style, ProgramVariant variant) const;

  // Test-only seams: programs built after the call use `source` as the fragment stage of the
  // all-styles program, or of every style's general and specialised programs (null restores the real
  // texts). They let tests see how a broken program is handled.
  static void overrideAllStylesFragmentSource(const char* source);
  static void overrideFragmentSource(const char* source);
  // Test and benchmark seam: with false, the all-styles program draws every style and no style gets
  // a program of its own (true restores the normal rule).
  static void allowPerStylePrograms(bool allowed);

 private:
  // One style's general program, then its specialised ones by variantIndex().
  static constexpr std::size_t kProgramsPerStyle = kProgramVariants + 1;
  static constexpr std::size_t kGeneral = kProgramVariants;
  // The slot that stands for the glow program, whatever the style.
  static constexpr std::size_t kGlow = kProgramsPerStyle;
  struct Entry {
    ShaderProgram program;
    State state = State::kNotStarted;
    // Whether the program has been handed out to draw, so its first draw is behind it.
    bool drawn = false;
    // The first frame (counted by request()) in which the ready program may draw.
    std::uint64_t readyFrom = 0;
  };
  enum class SharedState : std::uint8_t { kNotBuilt, kBuilt, kFailed };

  static std::size_t entryIndex(int style, std::size_t slot) {
    return static_cast<std::size_t>(style) * kProgramsPerStyle + slot;
  }
  Entry& entry(int style, std::size_t slot) { return slot == kGlow ? glow_ : entries_.at(entryIndex(style, slot)); }
  const Entry& entry(int style, std::size_t slot) const {
    return slot == kGlow ? glow_ : entries_.at(entryIndex(style, slot));
  }
  // Whether this frame may start a build: always with `wait` or on a driver that compiles in the
  // background, otherwise only while the frame has built nothing.
  bool mayBuild(bool wait) const;
  void start(int style, std::size_t slot, bool wait);
  void advance(int style, std::size_t slot, bool wait);
  void finish(int style, Entry& built, ShaderProgram::BuildState result, const std::string& failure, bool wait);
  // Ready, and drawing from this frame on.
  bool drawable(const Entry& built) const;
  // The program for one part: the specialised one in `slot` when ready, else the general one, else
  // the all-styles program when the general one failed.
  ShaderProgram* drawing(int style, std::size_t slot);
  ShaderProgram* allStylesProgram();

  bool mayPoll_ = false;
  bool background_ = false;
  bool perStyle_ = true;
  // The style asked for by the last request(); -1 before the first.
  int requested_ = -1;
  // The requested style's specialised program is still to be built, in a frame of its own, where
  // builds finish in their call.
  bool specialisedDue_ = false;
  // Builds started since this frame's request(), waited-for ones aside; 1 from the start in a frame
  // that draws a program for the first time.
  int buildsThisFrame_ = 0;
  // Frames asked for so far (64 bits: a long-running installation never wraps it), and the program
  // whose build finished last (in the last frame, if it draws first in this one).
  std::uint64_t frame_ = 0;
  const Entry* lastBuilt_ = nullptr;
  ShaderProgram allStyles_;
  SharedState allStylesState_ = SharedState::kNotBuilt;
  std::array<Entry, kStyleCount * kProgramsPerStyle> entries_;
  Entry glow_;
};

}  // namespace fx
