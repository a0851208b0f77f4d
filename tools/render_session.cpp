#include "tools/render_session.h"

#include <cmath>

#include "host/egl_context.h"
#include "host/ffgl_abi.h"
#include "plugin/offline_render_host.h"

namespace fx::tools {

std::unique_ptr<RenderSession> RenderSession::load(const std::string& pluginPath, std::string* error) {
  std::unique_ptr<RenderSession> session(new RenderSession());
  session->library_ = host::PluginLibrary::load(pluginPath, error);
  if (!session->library_) return nullptr;
  const host::PluginLibrary& library = *session->library_;
  const std::string what = pluginPath + " is not a usable FFGL effect: ";
  const std::optional<host::PluginInfo> info = library.info();
  if (!info) {
    *error = what + "plugin information (code 0) failed";
    return nullptr;
  }
  if (info->apiMajor != 2) {
    *error = what + "it speaks FFGL " + std::to_string(info->apiMajor) + "." + std::to_string(info->apiMinor) +
             ", not 2.x";
    return nullptr;
  }
  if (info->type != host::ff::kTypeEffect) {
    *error = what + "it is a " + std::string(info->type == host::ff::kTypeSource ? "source" : "mixer") +
             ", not an effect";
    return nullptr;
  }
  if (!library.initialise()) {
    *error = what + "initialise (code 34) failed";
    return nullptr;
  }
  const std::optional<int> count = library.parameterCount();
  if (!count) {
    *error = what + "the parameter count (code 4) failed";
    return nullptr;
  }
  session->parameters_ = library.parameters();
  if (static_cast<int>(session->parameters_.size()) != *count) {
    *error = what + "the metadata of some parameters (codes 5 and 15) failed";
    return nullptr;
  }
  return session;
}

RenderSession::~RenderSession() {
  // The instance and GL objects go first, with the context current, then the library.
  if (instance_ || target_ || input_) host::sharedContext().makeCurrent();
  instance_.reset();
  input_.reset();
  target_.reset();
  if (library_) library_->deinitialise();
}

bool RenderSession::start(int width, int height, std::string* error) {
  host::EglContext& context = host::sharedContext();
  if (!context.valid() || !context.makeCurrent()) {
    *error = "no OpenGL 4.1 context: " + context.error();
    return false;
  }
  // Every written frame must come from the same program: the plugin draws a style with the program
  // made for it once the driver has built that, and with its all-styles program until then, and
  // the two may differ in the last bit. Compiles on this thread finish inside the frame that starts
  // them, so the style's own program draws from its first frame on (llvmpipe works so anyway).
  host::requestSynchronousShaderCompiles();
  target_ = std::make_unique<host::RenderTarget>(width, height);
  if (!target_->valid()) {
    *error = "cannot make an output of " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  instance_ = host::PluginInstance::create(*library_, width, height, error);
  if (!instance_) {
    *error = library_->path() + ": " + *error;
    return false;
  }
  // The tool draws offline: announced under this name, the plugin animates on the host time that
  // render() sends with each frame instead of the wall clock, so the motion in the output does not
  // depend on how long a frame took to draw.
  instance_->setHostInfo(kOfflineRenderHostName, "1.0");
  return true;
}

bool RenderSession::apply(const ParameterSetting& setting, std::string* error) {
  const bool ok = setting.isText ? instance_->setText(setting.index, setting.text)
                                 : instance_->setFloat(setting.index, setting.value);
  if (!ok) *error = "the plugin refused the value of " + setting.name;
  return ok;
}

void RenderSession::setInput(const Image& picture) {
  input_ = std::make_unique<host::InputTexture>(picture.width, picture.height, picture.rgba);
}

bool RenderSession::render(double beat, float bpm, double seconds, Image* frame, std::string* error) {
  // The host's bar phase: four beats to the bar.
  const double bars = beat / 4.0;
  const float barPhase = static_cast<float>(bars - std::floor(bars));
  instance_->setBeatInfo(bpm, barPhase);
  instance_->setTime(seconds);
  if (!instance_->processFrame({input_.get()}, *target_)) {
    *error = "the plugin failed to process a frame (code 17)";
    return false;
  }
  frame->width = target_->width();
  frame->height = target_->height();
  frame->rgba = target_->readRgba8();
  return true;
}

}  // namespace fx::tools
