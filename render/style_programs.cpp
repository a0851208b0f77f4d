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

ShaderProgram* StylePrograms::programFor(int style, bool wait) {
  if (!perStyle_ || !validStyle(style)) return allStylesProgram();
  const auto index = static_cast<size_t>(style);
  if (states_[index] == State::kNotStarted) start(style, wait);
  if (states_[index] == State::kCompiling) {
    // Asked in the frame that started the build as well: a driver that compiled on the calling
    // thread has the program ready at once.
    std::string failure;
    const ShaderProgram::BuildState result =
        wait ? programs_[index].finishBuild(&failure) : programs_[index].pollBuild(&failure);
    finish(style, result, failure);
  }
  switch (states_[index]) {
    case State::kReady:
      return &programs_[index];
    case State::kFailed:
      return allStylesProgram();
    default:
      return nullptr;
  }
}

bool StylePrograms::settled(int style) const {
  return !perStyle_ || !validStyle(style) || states_[static_cast<size_t>(style)] == State::kReady ||
         states_[static_cast<size_t>(style)] == State::kFailed;
}

void StylePrograms::start(int style, bool wait) {
  const auto index = static_cast<size_t>(style);
  const std::string label = "rimflare-style-" + std::to_string(style);
  const std::string fragment = gFragmentOverride != nullptr ? gFragmentOverride : singleStyleFragmentSource(style);
  programs_[index].startBuild(borderVertexSource().c_str(), fragment.c_str(), label.c_str());
  states_[index] = State::kCompiling;
  // Without background compiles the driver has the build done by the first status read anyway.
  if (!parallel_ && !wait) {
    std::string failure;
    finish(style, programs_[index].finishBuild(&failure), failure);
  }
}

void StylePrograms::finish(int style, ShaderProgram::BuildState result, const std::string& failure) {
  const auto index = static_cast<size_t>(style);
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

StylePrograms::State StylePrograms::state(int style) const {
  return validStyle(style) ? states_[static_cast<size_t>(style)] : State::kNotStarted;
}

const ShaderProgram& StylePrograms::program(int style) const { return programs_.at(static_cast<size_t>(style)); }

}  // namespace fx
