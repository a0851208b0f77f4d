#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/ffgl_plugin.h"
#include "plugin/gl_state.h"

namespace fx {

// What a concrete plugin tells its base about itself. The strings are constants of the plugin.
struct PluginIdentity {
  const char* uniqueId;
  const char* displayName;
  const char* spacedDisplayName;
  const char* identifier;
  const char* versionText;
  std::int32_t type;  // 0 effect, 1 source
  const char* description;
};

// The plugin base between the FFGL layer and a concrete plugin: GL initialise and de-initialise,
// the frame clock and beat tracking, the per-frame inputs and the parameter store. A concrete
// plugin supplies its GL resources, its frame drawing and, if it cares, a text-change reaction.
class FxPlugin : public ffgl::CFFGLPlugin {
 public:
  using FFResult = ffgl::FFResult;
  using FFUInt32 = ffgl::FFUInt32;

  // Largest text a text parameter keeps; longer texts are cut.
  static constexpr size_t kMaxTextBytes = 1048576;

  explicit FxPlugin(const PluginIdentity& identity);
  ~FxPlugin() override;

  // FFGL slots.
  FFResult initGl(const ffgl::FFGLViewportStruct* viewport) override;
  FFResult deInitGl() override;
  const char* getParameterDisplay(FFUInt32 index) override;
  FFResult setFloatParameter(FFUInt32 index, float value) override;
  FFResult setTextParameter(FFUInt32 index, const char* text) override;
  float getFloatParameter(FFUInt32 index) override;
  const char* getTextParameter(FFUInt32 index) override;
  FFResult processOpenGl(const ffgl::ProcessOpenGLStruct* frame) override;
  FFResult setTime(double hostTime) override;
  void setBeatInfo(float bpm, float barPhase) override;
  void setHostInfo(const char* name, const char* version) override;

  // What a concrete plugin supplies. createGlResources runs inside GL initialise; false leaves the
  // instance alive, clearing its output every frame.
  virtual bool createGlResources() = 0;
  virtual void releaseGlResources() = 0;
  // Draws one frame into hostFbo(), which is bound with the viewport set.
  virtual void renderFrame() = 0;
  // Called when a text parameter received a different text.
  virtual void onTextParameterChanged(int index);

  // Parameter declaration, for the concrete constructor only; each returns the new index (for a
  // colour, the index of its red component).
  int addParamSlot(FFUInt32 type, float defaultValue);
  int addFloatParam(const char* name, float defaultValue, float minimum, float maximum, const char* group);
  int addIntParam(const char* name, int defaultValue, int minimum, int maximum, const char* group);
  int addOptionParam(const char* name, const std::vector<const char*>& labels, int defaultIndex,
                     const char* group);
  int addColorParam(const char* name, float red, float green, float blue, const char* group);
  int addEventParam(const char* name, const char* group);
  int addTextParam(const char* name, const char* defaultText, const char* group);

  // Consumers' view of the parameters.
  int paramCount() const { return paramCount_; }
  // 0 for an index out of range.
  float paramValue(int index) const;
  // A shared empty text for an index out of range.
  const std::string& textParam(int index) const;
  // True once per rising crossing of 0.5 of an event parameter; clears the latch.
  bool takeTrigger(int index);
  // Whether the event parameter has fired and not been taken; leaves the latch as it is.
  bool triggerPending(int index) const;

  // Frame inputs and clock. The clock is the wall clock in a live host; in an offline render by the
  // project's render tool (which names itself through the host info) it is the host time that the
  // tool sends before each frame, so a video shows the motion a host would show at its frame rate
  // however long each frame takes to draw.
  int outputWidth() const { return outputWidth_; }
  int outputHeight() const { return outputHeight_; }
  float deltaSeconds() const { return deltaSeconds_; }
  double elapsedSeconds() const { return elapsedSeconds_; }
  float bpm() const { return bpm_; }
  float barPhase() const { return barPhase_; }
  int beatIndex() const { return beatIndex_; }
  double beatCount() const { return beatCount_; }
  double beatPosition() const { return beatPosition_; }
  // Whole beats that lay the host's bar over the beat count: beatCount() + barOffset() is the host's
  // beat within its bar, modulo 4, so a grid of two beats or more that counts from
  // beatPosition() + barOffset() starts its periods on the host's bar. 0 while the plugin counts
  // beats itself; it only ever grows.
  double barOffset() const { return barOffset_; }
  std::uint64_t frameCount() const { return frameCount_; }
  GLuint inputTexture() const { return inputTexture_; }
  int inputWidth() const { return inputWidth_; }
  int inputHeight() const { return inputHeight_; }
  const float* maxUV() const { return maxUV_; }
  GLuint hostFbo() const { return hostFbo_; }
  // An offline render (the render tool): its frames have no deadline, and each must show all it
  // asks for.
  bool rendersOffline() const { return followsHostTime_; }
  GLuint emptyVao() const { return emptyVao_; }
  // The host's viewport, as its record was last given at GL initialise or resize.
  Viewport viewport() const;
  bool glReady() const { return glReady_; }
  bool glFailed() const { return glFailed_; }

  const char* displayName() const { return identity_.displayName; }

  // For tests: what GL initialise calls to load the GL entry points, instead of glewInit (null:
  // glewInit again). Also forgets that they were loaded, so that the next GL initialise calls it.
  using GlLoader = GLenum (*)();
  static void overrideGlLoader(GlLoader loader);

 private:
  bool loadGlEntryPoints();
  void takeInput(const ffgl::ProcessOpenGLStruct& frame);
  void advanceClock();
  void advanceBeat();
  void advanceOwnBeat();
  void keepHostBar();
  bool validIndex(FFUInt32 index) const { return index < static_cast<FFUInt32>(paramCount_); }

  PluginIdentity identity_;

  int outputWidth_ = 0;
  int outputHeight_ = 0;
  double elapsedSeconds_ = 0.0;
  float deltaSeconds_ = 0.0f;
  float bpm_ = 120.0f;
  float barPhase_ = 0.0f;
  int beatIndex_ = 0;
  double beatCount_ = 0.0;
  double beatPosition_ = 0.0;
  double barOffset_ = 0.0;
  std::uint64_t frameCount_ = 0;
  // The clock reading of the previous frame: the wall clock, or the host time for an offline render.
  double lastClock_ = 0.0;
  bool hasLastClock_ = false;
  bool followsHostTime_ = false;
  // False until the host's first beat info with a bar phase; until then the beat runs on its own.
  bool hostSentBeat_ = false;
  double ownBeats_ = 0.0;
  GLuint inputTexture_ = 0;
  int inputWidth_ = 0;
  int inputHeight_ = 0;
  float maxUV_[2] = {1.0f, 1.0f};
  GLuint hostFbo_ = 0;
  GLuint emptyVao_ = 0;
  bool glReady_ = false;
  bool glFailed_ = false;

  // Parameter store, indexed by parameter index.
  int paramCount_ = 0;
  std::vector<float> values_;
  std::vector<std::string> texts_;
  std::vector<std::uint8_t> triggers_;
  std::vector<std::uint8_t> isText_;
  std::string displayText_;
};

}  // namespace fx
