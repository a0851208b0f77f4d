#include "render/style_programs.h"

#include <string>

#include "platform/logging.h"
#include "render/program_texts.h"
#include "styles/style_shader_sources.h"

namespace fx {
namespace {

const char* gFragmentOverride = nullptr;
const char* gAllStylesOverride = nullptr;
bool gAllowed = true;

bool validStyle(int style) { return style >= 0 && static_cast<size_t>(style) < kStyleCount; }

size_t programIndex(int style, ProgramVariant variant) {
  return static_cast<size_t>(style) * kProgramVariants + variantIndex(variant);
}

std::string programLabel(int style, ProgramVariant variant) {
  std::string label = "rimflare-style-" + std::to_string(style);
  if (variant.rainbow) label += "-rainbow";
  if (variant.drawIn) label += "-draw-in";
  if (!variant.seamBlend) label += "-no-seam";
  return label;
}

}  // namespace

void StylePrograms::overrideFragmentSource(const char* source) { gFragmentOverride = source; }

void StylePrograms::overrideAllStylesFragmentSource(const char* source) { gAllStylesOverride = source; }

void StylePrograms::allowPerStylePrograms(bool allowed) { gAllowed = allowed; }

void StylePrograms::create(bool parallelCompile) {
  release();
  parallel_ = parallelCompile;
  perStyle_ = gAllowed;
}

void StylePrograms::release() {
  allStyles_.release();
  allStylesState_ = SharedState::kNotBuilt;
  for (ShaderProgram& program : programs_) program.release();
  states_.fill(State::kNotStarted);
}

ShaderProgram* StylePrograms::allStylesProgram() {
  if (allStylesState_ == SharedState::kNotBuilt) {
    const std::string text = gAllStylesOverride != nullptr ? std::string(gAllStylesOverride) : styleFragmentSource();
    allStylesState_ = allStyles_.build(borderVertexSource().c_str(), text.c_str(), "rimflare") ? SharedState::kBuilt
                                                                                              : SharedState::kFailed;
  }
  return allStylesState_ == SharedState::kBuilt ? &allStyles_ : nullptr;
}

ShaderProgram* StylePrograms::ownProgramFor(int style, ProgramVariant variant, bool wait) {
  if (!perStyle_ || !validStyle(style)) return nullptr;
  const size_t index = programIndex(style, variant);
  if (states_[index] == State::kNotStarted) start(style, variant, wait);
  if (states_[index] == State::kCompiling) {
    // Asked in the frame that started the build as well: a driver that compiled on the calling
    // thread has the program ready at once.
    std::string failure;
    const ShaderProgram::BuildState result =
        wait ? programs_[index].finishBuild(&failure) : programs_[index].pollBuild(&failure);
    finish(style, index, result, failure);
  }
  return states_[index] == State::kReady ? &programs_[index] : nullptr;
}

ShaderProgram* StylePrograms::programFor(int style, ProgramVariant variant, bool wait) {
  if (!perStyle_ || !validStyle(style)) return allStylesProgram();
  ShaderProgram* const own = ownProgramFor(style, variant, wait);
  if (own != nullptr) return own;
  return states_[programIndex(style, variant)] == State::kFailed ? allStylesProgram() : nullptr;
}

bool StylePrograms::settled(int style, ProgramVariant variant) const {
  if (!perStyle_ || !validStyle(style)) return true;
  const State state = states_[programIndex(style, variant)];
  return state == State::kReady || state == State::kFailed;
}

void StylePrograms::start(int style, ProgramVariant variant, bool wait) {
  const size_t index = programIndex(style, variant);
  const std::string label = programLabel(style, variant);
  const std::string fragment =
      gFragmentOverride != nullptr ? gFragmentOverride : singleStyleFragmentSource(style, variant);
  programs_[index].startBuild(borderVertexSource().c_str(), fragment.c_str(), label.c_str());
  states_[index] = State::kCompiling;
  // Without background compiles the driver has the build done by the first status read anyway.
  if (!parallel_ && !wait) {
    std::string failure;
    finish(style, index, programs_[index].finishBuild(&failure), failure);
  }
}

void StylePrograms::finish(int style, size_t index, ShaderProgram::BuildState result, const std::string& failure) {
  switch (result) {
    case ShaderProgram::BuildState::kReady:
      states_[index] = State::kReady;
      break;
    case ShaderProgram::BuildState::kFailed:
    case ShaderProgram::BuildState::kNone:
      states_[index] = State::kFailed;
      logMessage("KORVA program '%s' build failed - style %d stays on program 'rimflare': %s",
                 programs_[index].label().c_str(), style, failure.c_str());
      break;
    case ShaderProgram::BuildState::kPending:
      break;
  }
}

StylePrograms::State StylePrograms::state(int style, ProgramVariant variant) const {
  return validStyle(style) ? states_[programIndex(style, variant)] : State::kNotStarted;
}

const ShaderProgram& StylePrograms::program(int style, ProgramVariant variant) const {
  return programs_.at(programIndex(style, variant));
}

}  // namespace fx
