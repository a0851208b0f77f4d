#pragma once

#include <string>

#include "ffgl/plugin_manager.h"

namespace fx::ffgl {

// One plugin instance as the dispatch sees it: the operations that the host's function codes reach.
// The defaults here are what a plugin gets when it does not override one.
class CFFGLPlugin : public CFFGLPluginManager {
 public:
  explicit CFFGLPlugin(bool supportsTopLeftTextureOrientation);
  ~CFFGLPlugin() override;

  // GL initialise: the host viewport is stored; success.
  virtual FFResult initGl(const FFGLViewportStruct* viewport);
  // GL de-initialise.
  virtual FFResult deInitGl();
  // The text a host shows for a parameter; valid until the next request on this instance.
  virtual const char* getParameterDisplay(FFUInt32 index);
  // Parameter values and texts. A plugin must accept every index it declared: the base refuses all.
  virtual FFResult setFloatParameter(FFUInt32 index, float value);
  virtual FFResult setTextParameter(FFUInt32 index, const char* text);
  virtual float getFloatParameter(FFUInt32 index);
  virtual const char* getTextParameter(FFUInt32 index);
  // One frame.
  virtual FFResult processOpenGl(const ProcessOpenGLStruct* frame);
  // The host's time.
  virtual FFResult setTime(double hostTime);
  // The host's tempo and bar phase.
  virtual void setBeatInfo(float bpm, float barPhase);
  // Host information, sample rate, input status, short name, connection.
  virtual void setHostInfo(const char* name, const char* version);
  virtual void setSampleRate(FFUInt32 sampleRate);
  virtual FFUInt32 getInputStatus(FFUInt32 index);
  virtual const char* getShortName();
  virtual FFResult connect();
  virtual FFResult disconnect();
  // A new viewport size; a null viewport leaves the stored one.
  virtual FFResult resize(const FFGLViewportStruct* viewport);

  // Bookkeeping of the dispatch: an instance is connected by its first frame and disconnected
  // before it is deleted.
  bool connected() const { return connected_; }
  void setConnected(bool connected) { connected_ = connected; }

  const FFGLViewportStruct& hostViewport() const { return hostViewport_; }
  double hostTime() const { return hostTime_; }
  const std::string& hostName() const { return hostName_; }
  const std::string& hostVersion() const { return hostVersion_; }

 private:
  FFGLViewportStruct hostViewport_{0, 0, 0, 0};
  double hostTime_ = 0.0;
  bool connected_ = false;
  std::string hostName_;
  std::string hostVersion_;
};

}  // namespace fx::ffgl
