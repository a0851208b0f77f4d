#pragma once

#include <string>

#include "ffgl/plugin_manager.h"

namespace fx::ffgl {

// One plugin instance as the dispatch sees it. The virtual operations are declared in the order of
// the FFGL slot table; the defaults here are what a plugin gets when it does not override one.
class CFFGLPlugin : public CFFGLPluginManager {
 public:
  explicit CFFGLPlugin(bool supportsTopLeftTextureOrientation);
  ~CFFGLPlugin() override;

  // Slot 2: the host viewport is stored; success.
  virtual FFResult initGl(const FFGLViewportStruct* viewport);
  // Slot 3.
  virtual FFResult deInitGl();
  // Slot 4: the text a host shows for a parameter; valid until the next request on this instance.
  virtual const char* getParameterDisplay(FFUInt32 index);
  // Slots 5 to 8. A plugin must accept every index it declared: the base refuses all.
  virtual FFResult setFloatParameter(FFUInt32 index, float value);
  virtual FFResult setTextParameter(FFUInt32 index, const char* text);
  virtual float getFloatParameter(FFUInt32 index);
  virtual const char* getTextParameter(FFUInt32 index);
  // Slot 9.
  virtual FFResult processOpenGl(const ProcessOpenGLStruct* frame);
  // Slot 10.
  virtual FFResult setTime(double hostTime);
  // Slot 11.
  virtual void setBeatInfo(float bpm, float barPhase);
  // Slots 12 to 17.
  virtual void setHostInfo(const char* name, const char* version);
  virtual void setSampleRate(FFUInt32 sampleRate);
  virtual FFUInt32 getInputStatus(FFUInt32 index);
  virtual const char* getShortName();
  virtual FFResult connect();
  virtual FFResult disconnect();
  // Slot 18: a null viewport leaves the stored one.
  virtual FFResult resize(const FFGLViewportStruct* viewport);

  // Bookkeeping of the dispatch: an instance is connected by its first frame and disconnected
  // before it is deleted.
  bool connected() const { return connected_; }
  void setConnected(bool connected) { connected_ = connected; }

  const FFGLViewportStruct& hostViewport() const { return hostViewport_; }
  double hostTime() const { return hostTime_; }
  FFUInt32 sampleRate() const { return sampleRate_; }
  const std::string& hostName() const { return hostName_; }
  const std::string& hostVersion() const { return hostVersion_; }

 private:
  FFGLViewportStruct hostViewport_{0, 0, 0, 0};
  double hostTime_ = 0.0;
  FFUInt32 sampleRate_ = 0;
  bool connected_ = false;
  std::string hostName_;
  std::string hostVersion_;
};

}  // namespace fx::ffgl
