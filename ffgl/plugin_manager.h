#pragma once

#include <string>
#include <vector>

#include "ffgl/ffgl_types.h"

namespace fx::ffgl {

// What a plugin declared about one parameter; the host's metadata codes are answered from it.
struct ParameterRecord {
  struct Element {
    std::string name;
    float value = 0.0f;
  };
  std::string name;
  FFUInt32 type = FF_TYPE_STANDARD;
  float defaultValue = 0.0f;
  std::string defaultText;
  float minimum = 0.0f;
  float maximum = 1.0f;
  std::vector<Element> elements;
  std::string group;
  bool visible = true;
  FFUInt32 usage = FF_USAGE_STANDARD;
  FFUInt64 pendingEvents = 0;
};

// The parameter registry and the plugin-wide settings (input counts, time support) that a plugin
// constructor declares. Parameter numbers are the declaration positions 0..count-1, so a host
// asking for 0..count-1 finds every parameter.
class CFFGLPluginManager {
 public:
  CFFGLPluginManager() = default;
  virtual ~CFFGLPluginManager() = default;
  CFFGLPluginManager(const CFFGLPluginManager&) = delete;
  CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

  // Metadata queries; an unknown index gives the neutral answer each one names.
  FFUInt32 numParams() const { return static_cast<FFUInt32>(params_.size()); }
  // Null for an unknown index.
  const ParameterRecord* param(FFUInt32 index) const;
  // FF_FAIL for an unknown index.
  FFUInt32 paramType(FFUInt32 index) const;
  bool isTextType(FFUInt32 index) const;
  // Element count as hosts expect it: options and buffers their elements, events, booleans and
  // files none, every other parameter 1.
  FFUInt32 elementCount(FFUInt32 index) const;
  // Copies the group name into the host's buffer without a terminator; false for an unknown
  // parameter or an unusable buffer.
  bool copyGroup(FFUInt32 index, const StringBufferStruct& buffer) const;

  FFUInt32 minInputs() const { return minInputs_; }
  FFUInt32 maxInputs() const { return maxInputs_; }
  bool timeSupported() const { return timeSupported_; }
  bool topLeftTextureOrientation() const { return topLeftTextures_; }

  // Pending parameter events (code 46): with a null list, counts them; otherwise writes up to
  // numEvents records, clears what it wrote and reports how many.
  void takeParamEvents(GetParamEventsStruct& request);
  void raiseParamEvent(FFUInt32 index, FFUInt64 flags);

 protected:
  // Declarations, made by the plugin constructor; each returns false for an index that is not the
  // next free one or an existing parameter.
  bool setParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue);
  bool setTextParamInfo(FFUInt32 index, const char* name, FFUInt32 type, const char* defaultText);
  bool setOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount, float defaultValue);
  bool setParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value);
  bool setParamRange(FFUInt32 index, float minimum, float maximum);
  bool setParamDefault(FFUInt32 index, float defaultValue);
  bool setParamGroup(FFUInt32 index, const char* group);
  bool setParamVisibility(FFUInt32 index, bool visible);

  void setMinInputs(FFUInt32 count) { minInputs_ = count; }
  void setMaxInputs(FFUInt32 count) { maxInputs_ = count; }
  void setTimeSupported(bool supported) { timeSupported_ = supported; }
  void setTopLeftTextureOrientation(bool supported) { topLeftTextures_ = supported; }

 private:
  ParameterRecord* declare(FFUInt32 index, const char* name, FFUInt32 type);
  ParameterRecord* mutableParam(FFUInt32 index);

  std::vector<ParameterRecord> params_;
  FFUInt32 minInputs_ = 0;
  FFUInt32 maxInputs_ = 0;
  bool timeSupported_ = true;
  bool topLeftTextures_ = false;
};

}  // namespace fx::ffgl
