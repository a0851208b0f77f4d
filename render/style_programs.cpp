#include "render/style_programs.h"

#include <string>

#include "platform/logging.h"
#include "render/program_texts.h"
#include "styles/style_shader_sources.h"

namespace fx {
namespace {

// Only the pointer is kept and it is read when a build starts, so the text must outlive those
// builds. It is shared by every StylePrograms object in the process.
const char* gFragmentOverride = nullptr;
const char* gAllStylesOverride = nullptr;
bool gAllowed = true;

bool validStyle(int style) { return style >= 0 && static_cast<size_t>(style) < kStyleCount; }

// The specialised program that draws one part of the mesh with a frame's settings: the seam blend
// only where the part holds the seam windows.
std::size_t partSlot(ProgramVariant settings, bool outsideSeams) {
  // `settings` is a copy, so overwriting seamBlend leaves the caller's value alone and makes
  // whatever it held irrelevant.
  settings.seamBlend = !outsideSeams;
  return variantIndex(settings);
}

}  // namespace

void StylePrograms::overrideFragmentSource(const char* source) { gFragmentOverride = source; }

void StylePrograms::overrideAllStylesFragmentSource(const char* source) { gAllStylesOverride = source; }

void StylePrograms::allowPerStylePrograms(bool allowed) { gAllowed = allowed; }

void StylePrograms::create(bool mayPoll) {
  release();
  mayPoll_ = mayPoll;
  background_ = false;
  // Copied here, so a later allowPerStylePrograms() takes effect at the next create().
  perStyle_ = gAllowed;
}

void StylePrograms::release() {
  allStyles_.release();
  allStylesState_ = SharedState::kNotBuilt;
  const auto releaseEntry = [](Entry& built) {
    built.program.release();
    built.state = State::kNotStarted;
    built.drawn = false;
  };
  releaseEntry(glow_);
  for (Entry& built : entries_) releaseEntry(built);
  requested_ = -1;
  specialisedDue_ = false;
  buildsThisFrame_ = 0;
  lastBuilt_ = nullptr;
}

bool StylePrograms::mayBuild(bool wait) const { return wait || background_ || buildsThisFrame_ == 0; }

ShaderProgram* StylePrograms::allStylesProgram() {
  if (allStylesState_ == SharedState::kNotBuilt && mayBuild(false)) {
    ++buildsThisFrame_;
    const std::string text = gAllStylesOverride != nullptr ? std::string(gAllStylesOverride) : styleFragmentSource();
    allStylesState_ = allStyles_.build(borderVertexSource().c_str(), text.c_str(), "rimflare") ? SharedState::kBuilt
                                                                                              : SharedState::kFailed;
  }
  return allStylesState_ == SharedState::kBuilt ? &allStyles_ : nullptr;
}

bool StylePrograms::drawable(const Entry& built) const {
  return built.state == State::kReady && built.readyFrom <= frame_;
}

bool StylePrograms::request(int style, ProgramVariant settings, bool splitAtSeams, bool glowParts, bool wait) {
  ++frame_;
  // A program built in the last frame draws for the first time in this one, where a driver that
  // generates its machine code at the first draw (llvmpipe) does so: this frame builds nothing.
  buildsThisFrame_ = lastBuilt_ != nullptr && !lastBuilt_->drawn && lastBuilt_->readyFrom == frame_ ? 1 : 0;
  lastBuilt_ = nullptr;
  if (!perStyle_ || !validStyle(style)) {
    allStylesProgram();
    return allStylesState_ != SharedState::kNotBuilt;
  }
  if (style != requested_) {
    requested_ = style;
    specialisedDue_ = true;
  }
  Entry& general = entry(style, kGeneral);
  if (general.state == State::kNotStarted) {
    start(style, kGeneral, wait);
  } else {
    advance(style, kGeneral, wait);
  }
  // Where builds finish in their call, the frames after the general program's first draw build, in
  // frames that draw no program for the first time, the glow program (once for every style) where
  // the style has glow parts, then the style's specialised program for that frame's settings, and
  // no other until the next new style. A style whose general program failed is drawn by the
  // all-styles program, built in a frame of its own, and nothing more is built for it.
  if (general.state == State::kFailed) {
    allStylesProgram();
    return allStylesState_ != SharedState::kNotBuilt;
  }
  if (general.state == State::kReady && !background_ && !wait) {
    if (glowParts && glow_.state == State::kNotStarted) {
      if (mayBuild(false)) start(style, kGlow, false);
    } else if (specialisedDue_ && mayBuild(false)) {
      specialisedDue_ = false;
      const std::size_t slot = partSlot(settings, splitAtSeams);
      if (entry(style, slot).state == State::kNotStarted) start(style, slot, false);
    }
  }
  return drawable(general);
}

StylePrograms::FramePrograms StylePrograms::programsFor(int style, ProgramVariant settings, bool splitAtSeams,
                                                        bool glowParts, bool wait) {
  FramePrograms frame;
  if (!perStyle_ || !validStyle(style)) {
    frame.seams = allStylesProgram();
    if (splitAtSeams) frame.outsideSeams = frame.seams;
    return frame;
  }
  Entry& general = entry(style, kGeneral);
  advance(style, kGeneral, wait);
  const bool mayStart = general.state == State::kReady && (wait || background_);
  const std::size_t seamsSlot = partSlot(settings, false);
  const std::size_t outsideSlot = partSlot(settings, true);
  for (const std::size_t slot : {kGlow, seamsSlot, outsideSlot}) {
    if ((slot == outsideSlot && !splitAtSeams) || (slot == kGlow && !glowParts)) continue;
    if (entry(style, slot).state == State::kNotStarted) {
      if (mayStart) start(style, slot, wait);
    } else {
      advance(style, slot, wait);
    }
  }
  frame.seams = drawing(style, seamsSlot);
  if (splitAtSeams) frame.outsideSeams = drawing(style, outsideSlot);
  // Until the glow program is ready, the style's own programs draw the glow parts.
  if (glowParts && drawable(glow_) && frame.seams != nullptr) {
    glow_.drawn = true;
    frame.glow = &glow_.program;
  }
  if (drawable(general) && !general.drawn) {
    general.drawn = true;
    frame.prime = &general.program;
  }
  return frame;
}

ShaderProgram* StylePrograms::drawing(int style, std::size_t slot) {
  Entry& specialised = entry(style, slot);
  Entry& general = entry(style, kGeneral);
  Entry& chosen = drawable(specialised) ? specialised : general;
  if (drawable(chosen)) {
    chosen.drawn = true;
    return &chosen.program;
  }
  return general.state == State::kFailed ? allStylesProgram() : nullptr;
}

void StylePrograms::start(int style, std::size_t slot, bool wait) {
  Entry& built = entry(style, slot);
  const bool general = slot == kGeneral;
  std::string label = slot == kGlow ? "rimflare-glow" : "rimflare-style-" + std::to_string(style);
  if (!general && slot != kGlow) {
    const ProgramVariant variant = variantAt(slot);
    label += "-specialised";
    if (variant.rainbow) label += "-rainbow";
    if (variant.drawIn) label += "-draw-in";
    if (!variant.seamBlend) label += "-no-seam";
  }
  const std::string fragment = gFragmentOverride != nullptr ? std::string(gFragmentOverride)
                               : slot == kGlow              ? glowFragmentSource()
                               : general                    ? singleStyleFragmentSource(style)
                                                            : singleStyleFragmentSource(style, variantAt(slot));
  built.program.startBuild(borderVertexSource().c_str(), fragment.c_str(), label.c_str());
  if (!wait) ++buildsThisFrame_;
  built.state = State::kCompiling;
  built.drawn = false;
  std::string failure;
  if (wait || !mayPoll_) {
    finish(style, built, built.program.finishBuild(&failure), failure, wait);
    return;
  }
  // Asked at once: a driver that compiles inside the call that started the build has it complete
  // now, and one that has not finished it shows that it compiles in the background.
  const ShaderProgram::BuildState result = built.program.pollBuild(&failure);
  if (result == ShaderProgram::BuildState::kPending) {
    background_ = true;
    return;
  }
  finish(style, built, result, failure, false);
}

void StylePrograms::advance(int style, std::size_t slot, bool wait) {
  Entry& built = entry(style, slot);
  if (built.state != State::kCompiling) return;
  std::string failure;
  finish(style, built, wait ? built.program.finishBuild(&failure) : built.program.pollBuild(&failure), failure,
         wait);
}

void StylePrograms::finish(int style, Entry& built, ShaderProgram::BuildState result, const std::string& failure,
                           bool wait) {
  switch (result) {
    case ShaderProgram::BuildState::kReady:
      built.state = State::kReady;
      // Where builds finish in their call, a program draws from the frame after its build, so that
      // no frame carries both a build and a first draw; a waited-for build or one finished in the
      // background draws at once.
      built.readyFrom = wait || background_ ? frame_ : frame_ + 1;
      lastBuilt_ = &built;
      break;
    case ShaderProgram::BuildState::kFailed:
    case ShaderProgram::BuildState::kNone: {
      built.state = State::kFailed;
      // A specialised program's part, or the glow program's, stays on the style's general program, a
      // general program's style on the all-styles program.
      const Entry& general = entry(style, kGeneral);
      const char* const stays = &built == &general ? "rimflare" : general.program.label().c_str();
      logMessage("KORVA program '%s' build failed - style '%s' stays on program '%s': %s", built.program.label().c_str(),
                 stylePresets[static_cast<std::size_t>(style)].name, stays, failure.c_str());
      break;
    }
    case ShaderProgram::BuildState::kPending:
      break;
  }
}

StylePrograms::State StylePrograms::generalState(int style) const {
  return validStyle(style) ? entry(style, kGeneral).state : State::kNotStarted;
}

StylePrograms::State StylePrograms::state(int style, ProgramVariant variant) const {
  return validStyle(style) ? entry(style, variantIndex(variant)).state : State::kNotStarted;
}

StylePrograms::State StylePrograms::glowState() const { return glow_.state; }

const ShaderProgram& StylePrograms::glowProgram() const { return glow_.program; }

// Unlike the state queries, this does not check the style: an index out of range makes entry()
// throw std::out_of_range.
const ShaderProgram& StylePrograms::generalProgram(int style) const { return entry(style, kGeneral).program; }

const ShaderProgram& StylePrograms::program(int style, ProgramVariant variant) const {
  return entry(style, variantIndex(variant)).program;
}

}  // namespace fx
