/*
 * Gives a plugin instance its behaviour until it overrides something: viewport, time and host
 * strings are stored for the accessors, while parameter writes and frame drawing are refused with
 * FF_FAIL. The stored fields are private, so an override of initGl, resize, setTime or setHostInfo
 * that does not call the base version leaves the matching accessor at its old value.
 */
#include "ffgl/ffgl_plugin.h"

namespace fx::ffgl {

CFFGLPlugin::CFFGLPlugin(bool supportsTopLeftTextureOrientation) {
  setTopLeftTextureOrientation(supportsTopLeftTextureOrientation);
}

CFFGLPlugin::~CFFGLPlugin() = default;

FFResult CFFGLPlugin::initGl(const FFGLViewportStruct* viewport) {
  if (viewport != nullptr) hostViewport_ = *viewport;
  return FF_SUCCESS;
}

FFResult CFFGLPlugin::deInitGl() { return FF_SUCCESS; }

const char* CFFGLPlugin::getParameterDisplay(FFUInt32) { return ""; }

FFResult CFFGLPlugin::setFloatParameter(FFUInt32, float) { return FF_FAIL; }

FFResult CFFGLPlugin::setTextParameter(FFUInt32, const char*) { return FF_FAIL; }

float CFFGLPlugin::getFloatParameter(FFUInt32) { return 0.0f; }

const char* CFFGLPlugin::getTextParameter(FFUInt32) { return nullptr; }

FFResult CFFGLPlugin::processOpenGl(const ProcessOpenGLStruct*) { return FF_FAIL; }

FFResult CFFGLPlugin::setTime(double hostTime) {
  hostTime_ = hostTime;
  return FF_SUCCESS;
}

void CFFGLPlugin::setBeatInfo(float, float) {}

void CFFGLPlugin::setHostInfo(const char* name, const char* version) {
  hostName_ = name != nullptr ? name : "";
  hostVersion_ = version != nullptr ? version : "";
}

// The plugin draws no sound: the sample rate is accepted and not kept.
void CFFGLPlugin::setSampleRate(FFUInt32 /*sampleRate*/) {}

// The base class starts maxInputs() at 0, so a plugin that declares no inputs answers FF_FAIL for
// every index; with a maximum of 2, indices 0 and 1 are in use.
FFUInt32 CFFGLPlugin::getInputStatus(FFUInt32 index) {
  return index < maxInputs() ? FF_INPUT_INUSE : FF_FAIL;
}

const char* CFFGLPlugin::getShortName() { return nullptr; }

FFResult CFFGLPlugin::connect() { return FF_SUCCESS; }

FFResult CFFGLPlugin::disconnect() { return FF_SUCCESS; }

FFResult CFFGLPlugin::resize(const FFGLViewportStruct* viewport) {
  if (viewport != nullptr) hostViewport_ = *viewport;
  return FF_SUCCESS;
}

}  // namespace fx::ffgl
