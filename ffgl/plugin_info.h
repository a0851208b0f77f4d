#pragma once

#include <string>

#include "ffgl/ffgl_plugin.h"
#include "ffgl/ffgl_types.h"

namespace fx::ffgl {

// Creates one plugin instance into *instance and reports success; may throw (the dispatch catches).
using PluginFactory = FFResult (*)(CFFGLPlugin** instance);

// The process-wide registration record. The plugin defines one as a static object; constructing it
// registers it, so it is in place before the host's first call. Codes 0 and 13 answer from it and
// every instance comes from its factory.
class CFFGLPluginInfo {
 public:
  CFFGLPluginInfo(PluginFactory factory, const char* uniqueId, const char* name, FFUInt32 apiMajor,
                  FFUInt32 apiMinor, FFUInt32 pluginMajor, FFUInt32 pluginMinor, FFUInt32 type,
                  const char* description, const char* about);
  ~CFFGLPluginInfo();
  CFFGLPluginInfo(const CFFGLPluginInfo&) = delete;
  CFFGLPluginInfo& operator=(const CFFGLPluginInfo&) = delete;

  const PluginInfoStruct* info() const { return &info_; }
  const PluginExtendedInfoStruct* extendedInfo() const { return &extendedInfo_; }
  PluginFactory factory() const { return factory_; }

 private:
  PluginFactory factory_;
  PluginInfoStruct info_;
  PluginExtendedInfoStruct extendedInfo_;
  std::string description_;
  std::string about_;
};

// The registered record, or null when none is.
const CFFGLPluginInfo* registeredPluginInfo();

}  // namespace fx::ffgl
