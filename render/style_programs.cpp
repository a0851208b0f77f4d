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

// The all-styles fragment stage is assembled once per process: it is constant.
const std::string& allStylesFragment() {
  static const std::string text = styleFragmentSource();
  return text;
}

bool validStyle(int style) { return style >= 0 && static_cast<size_t>(style) < kStyleCount; }

}  // namespace

void StylePrograms::overrideFragmentSource(const char* source) { gFragmentOverride = source; }

void StylePrograms::allowPerStylePrograms(bool allowed) { gAllowed = allowed; }

void StylePrograms::overrideAllStylesFragmentSource(const char* source) { gAllStylesOverride = source; }

bool StylePrograms::create(bool parallelCompile) {
  release();
  perStyle_ = parallelCompile && gAllowed;
  const char* fragment = gAllStylesOverride != nullptr ? gAllStylesOverride : allStylesFragment().c_str();
  return allStyles_.build(borderVertexSource().c_str(), fragment, "rimflare");
}

void StylePrograms::release() {
  allStyles_.release();
  for (ShaderProgram& program : programs_) program.release();
  states_.fill(State::kNotStarted);
}

ShaderProgram* StylePrograms::programFor(int style) {
  ShaderProgram* const shared = allStyles_.program() != 0 ? &allStyles_ : nullptr;
  if (!perStyle_ || !validStyle(style)) return shared;
  const auto index = static_cast<size_t>(style);
  if (states_[index] == State::kNotStarted) start(style);
  if (states_[index] == State::kCompiling) {
    // Asked in the frame that started the build as well: a driver that compiled on the calling
    // thread has the program ready at once, and the all-styles program never needs to draw.
    std::string failure;
    switch (programs_[index].pollBuild(&failure)) {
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
  return states_[index] == State::kReady ? &programs_[index] : shared;
}

void StylePrograms::start(int style) {
  const auto index = static_cast<size_t>(style);
  const std::string label = "rimflare-style-" + std::to_string(style);
  const std::string fragment = gFragmentOverride != nullptr ? gFragmentOverride : singleStyleFragmentSource(style);
  programs_[index].startBuild(borderVertexSource().c_str(), fragment.c_str(), label.c_str());
  states_[index] = State::kCompiling;
}

StylePrograms::State StylePrograms::state(int style) const {
  return validStyle(style) ? states_[static_cast<size_t>(style)] : State::kNotStarted;
}

const ShaderProgram& StylePrograms::program(int style) const { return programs_.at(static_cast<size_t>(style)); }

}  // namespace fx
