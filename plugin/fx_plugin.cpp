#include "plugin/fx_plugin.h"

#include <algorithm>
#include <cmath>

#include "platform/logging.h"
#include "plugin/gl_requirements.h"
#include "plugin/monotonic_clock.h"
#include "plugin/offline_render_host.h"

namespace fx {
namespace {

// GL entry points are loaded once per process, by the first instance whose GL initialise succeeds.
bool gGlewReady = false;
FxPlugin::GlLoader gGlLoader = nullptr;

constexpr float kFirstStepSeconds = 1.0f / 60.0f;
constexpr float kMaxStepSeconds = 0.25f;
constexpr float kMinTempo = 1.0f;
constexpr float kMaxTempo = 1000.0f;
// A host phase this many beats behind the position, or less, is late, not a new beat.
constexpr double kHeldBeatsBehind = 0.5;
// From 2^23 on a float has no fractional part left.
constexpr float kNoFractionBeyond = 8388608.0f;

}  // namespace

FxPlugin::FxPlugin(const PluginIdentity& identity)
    : ffgl::CFFGLPlugin(/*supportsTopLeftTextureOrientation=*/false), identity_(identity) {
  const ffgl::FFUInt32 inputs = identity.type == static_cast<std::int32_t>(ffgl::FF_SOURCE) ? 0 : 1;
  setMinInputs(inputs);
  setMaxInputs(inputs);
  setTimeSupported(true);
}

FxPlugin::~FxPlugin() = default;

bool FxPlugin::loadGlEntryPoints() {
  if (gGlewReady) return true;
  glewExperimental = GL_TRUE;
  const GLenum error = gGlLoader != nullptr ? gGlLoader() : glewInit();
  // GLEW also reports a missing windowing-system display (EGL contexts have none) after it has
  // loaded the GL entry points; only a missing shader entry point means GL is unusable.
  if (error != GLEW_OK && glCreateShader == nullptr) {
    logMessage("KORVA: glewInit failed (%u)", static_cast<unsigned>(error));
    return false;
  }
  glGetError();
  gGlewReady = true;
  return true;
}

void FxPlugin::overrideGlLoader(GlLoader loader) {
  gGlLoader = loader;
  gGlewReady = false;
}

ffgl::FFResult FxPlugin::initGl(const ffgl::FFGLViewportStruct* viewport) {
  ffgl::CFFGLPlugin::initGl(viewport);
  // Loading and checking call nothing beyond GL 1.1, so an old or incomplete context is refused
  // before the first call it may not have (saving the framebuffer binding is a GL 3.0 query).
  if (!loadGlEntryPoints()) return ffgl::FF_FAIL;
  if (const std::string problem = glRequirementProblem(); !problem.empty()) {
    logMessage("%s", problem.c_str());
    // Entry points are per context on some platforms: the next instance loads them again.
    gGlewReady = false;
    return ffgl::FF_FAIL;
  }
  const GLuint savedFramebuffer = currentFramebuffer();
  const Viewport savedViewport = currentViewport();
  const GlStateRestore restore(savedFramebuffer, savedViewport);
  if (emptyVao_ == 0) glGenVertexArrays(1, &emptyVao_);
  glReady_ = true;
  glFailed_ = !createGlResources();
  if (glFailed_) logMessage("KORVA %s: GL init failed - output stays clear", displayName());
  return ffgl::FF_SUCCESS;
}

ffgl::FFResult FxPlugin::deInitGl() {
  if (!glReady_) return ffgl::FF_SUCCESS;
  // Released once, even when releasing throws half-way.
  glReady_ = false;
  const GlStateRestore restore(currentFramebuffer(), currentViewport());
  releaseGlResources();
  if (emptyVao_ != 0) {
    glDeleteVertexArrays(1, &emptyVao_);
    emptyVao_ = 0;
  }
  return ffgl::FF_SUCCESS;
}

ffgl::FFResult FxPlugin::processOpenGl(const ffgl::ProcessOpenGLStruct* frame) {
  if (frame == nullptr || !glReady_) return ffgl::FF_FAIL;
  hostFbo_ = frame->HostFBO;
  const Viewport hostViewport = viewport();
  outputWidth_ = hostViewport.width;
  outputHeight_ = hostViewport.height;
  if (outputWidth_ <= 0 || outputHeight_ <= 0) return ffgl::FF_FAIL;
  takeInput(*frame);
  advanceClock();
  advanceBeat();

  {
    // The host gets its state back also when the frame ends in an exception.
    const GlStateRestore restore(hostFbo_, hostViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, hostFbo_);
    glViewport(hostViewport.x, hostViewport.y, outputWidth_, outputHeight_);
    if (glFailed_) {
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    } else {
      renderFrame();
    }
  }
  ++frameCount_;
  return ffgl::FF_SUCCESS;
}

void FxPlugin::takeInput(const ffgl::ProcessOpenGLStruct& frame) {
  inputTexture_ = 0;
  inputWidth_ = 0;
  inputHeight_ = 0;
  maxUV_[0] = 1.0f;
  maxUV_[1] = 1.0f;
  if (frame.numInputTextures < 1 || frame.inputTextures == nullptr) return;
  const ffgl::FFGLTextureStruct* input = frame.inputTextures[0];
  if (input == nullptr) return;
  inputTexture_ = input->Handle;
  inputWidth_ = static_cast<int>(input->Width);
  inputHeight_ = static_cast<int>(input->Height);
  if (input->HardwareWidth != 0) {
    maxUV_[0] = static_cast<float>(input->Width) / static_cast<float>(input->HardwareWidth);
  }
  if (input->HardwareHeight != 0) {
    maxUV_[1] = static_cast<float>(input->Height) / static_cast<float>(input->HardwareHeight);
  }
}

void FxPlugin::advanceClock() {
  const double now = followsHostTime_ ? hostTime() : monotonicSeconds();
  float step = kFirstStepSeconds;
  if (hasLastClock_) {
    const float measured = static_cast<float>(now - lastClock_);
    // A step backwards counts as no time, and so does a host time that is not a number.
    step = measured > 0.0f ? std::min(measured, kMaxStepSeconds) : 0.0f;
  }
  if (std::isfinite(now)) {
    lastClock_ = now;
    hasLastClock_ = true;
  }
  deltaSeconds_ = step;
  elapsedSeconds_ += step;
}

void FxPlugin::advanceBeat() {
  if (!hostSentBeat_) {
    advanceOwnBeat();
    return;
  }
  const float x = 4.0f * barPhase_;
  const float whole = std::floor(x);
  const int index = static_cast<int>(whole) & 3;
  const double fraction = static_cast<double>(x - whole);
  if (frameCount_ == 0) {
    beatIndex_ = index;
    beatPosition_ = beatCount_ + fraction;
    keepHostBar();
    return;
  }
  // The beat modes follow the position's phase, so the position never moves back: a phase behind
  // it (a late beat info, or the host's beat arriving after the own clock ran on) holds it where it
  // is until the host's phase passes it.
  if (index == beatIndex_) {
    beatPosition_ = std::max(beatPosition_, beatCount_ + fraction);
    return;
  }
  // Another beat index is a new beat, counted once however far it moved, so that a dropped frame
  // never counts twice; unless the host stepped back over the start of the current beat by less
  // than half a beat, which holds like any phase behind.
  double behind = static_cast<double>(beatIndex_) + (beatPosition_ - beatCount_) - (static_cast<double>(index) + fraction);
  behind -= 4.0 * std::floor((behind + 2.0) / 4.0);  // into [-2, 2) beats: the shorter way round the bar
  if (behind > 0.0 && behind < kHeldBeatsBehind) return;
  beatCount_ += 1.0;
  beatIndex_ = index;
  beatPosition_ = beatCount_ + fraction;
  keepHostBar();
}

// The beat count starts at 0 on whatever beat of the bar the first frame fell on, and counts a jump
// of the host's transport (or the host's first phase after the plugin's own count) as one beat
// however far it went, so it loses the host's bar. The bar offset puts the bar back, at once and
// with the least growth that does so (0 to 3 beats): the count plus the offset never moves back,
// and a grid laid over it never steps back or repeats a period.
void FxPlugin::keepHostBar() {
  const double behind = std::fmod(static_cast<double>(beatIndex_) - beatCount_ - barOffset_, 4.0);
  barOffset_ += behind < 0.0 ? behind + 4.0 : behind;
}

// A host that sends no beat info (or none yet) has no bar phase to follow: the beat then runs on
// the frame clock at `bpm`, so that the beat modes still move. The beat count it reaches is where
// the host's phase takes over, so the count never jumps backwards at the switch.
void FxPlugin::advanceOwnBeat() {
  ownBeats_ += static_cast<double>(deltaSeconds_) * static_cast<double>(bpm_) / 60.0;
  beatCount_ = std::floor(ownBeats_);
  beatIndex_ = static_cast<int>(std::fmod(beatCount_, 4.0));
  beatPosition_ = ownBeats_;
}

ffgl::FFResult FxPlugin::setTime(double hostTime) {
  // Kept by the base; only an offline render follows it (see advanceClock).
  return ffgl::CFFGLPlugin::setTime(hostTime);
}

void FxPlugin::setHostInfo(const char* name, const char* version) {
  ffgl::CFFGLPlugin::setHostInfo(name, version);
  const bool offline = hostName() == kOfflineRenderHostName;
  // Readings of the wall clock and of the host time do not compare: the next frame starts afresh.
  if (offline != followsHostTime_) hasLastClock_ = false;
  followsHostTime_ = offline;
}

void FxPlugin::setBeatInfo(float bpm, float barPhase) {
  if (std::isfinite(bpm) && bpm > kMinTempo && bpm < kMaxTempo) bpm_ = bpm;
  if (!std::isfinite(barPhase)) return;
  hostSentBeat_ = true;
  if (std::fabs(barPhase) >= kNoFractionBeyond) {
    barPhase_ = 0.0f;
    return;
  }
  float fraction = barPhase - std::floor(barPhase);
  // A tiny negative phase rounds up to exactly 1 in single precision; keep the phase in [0, 1).
  if (fraction >= 1.0f) fraction = 0.0f;
  barPhase_ = fraction;
}

Viewport FxPlugin::viewport() const {
  const ffgl::FFGLViewportStruct& record = hostViewport();
  return Viewport{static_cast<std::int32_t>(record.x), static_cast<std::int32_t>(record.y),
                  static_cast<std::int32_t>(record.width), static_cast<std::int32_t>(record.height)};
}

void FxPlugin::onTextParameterChanged(int) {}

}  // namespace fx
