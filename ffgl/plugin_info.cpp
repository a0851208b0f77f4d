#include "ffgl/plugin_info.h"

#include <cstring>

#include "ffgl/dispatch.h"
#include "platform/logging.h"

namespace fx::ffgl {
namespace {

const CFFGLPluginInfo* gRegistered = nullptr;

// Copies at most `size` characters and stops after a NUL; the rest stays zero, so a field that is
// filled completely carries no terminator, as hosts expect of these fixed-width fields.
void copyFixed(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text == nullptr) return;
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) field[i] = text[i];
}

}  // namespace

CFFGLPluginInfo::CFFGLPluginInfo(PluginFactory factory, const char* uniqueId, const char* name,
                                 FFUInt32 apiMajor, FFUInt32 apiMinor, FFUInt32 pluginMajor,
                                 FFUInt32 pluginMinor, FFUInt32 type, const char* description,
                                 const char* about)
    : factory_(factory),
      description_(description != nullptr ? description : ""),
      about_(about != nullptr ? about : "") {
  std::memset(&info_, 0, sizeof info_);
  info_.APIMajorVersion = apiMajor;
  info_.APIMinorVersion = apiMinor;
  copyFixed(info_.PluginUniqueID, sizeof info_.PluginUniqueID, uniqueId);
  copyFixed(info_.PluginName, sizeof info_.PluginName, name);
  info_.PluginType = type;

  std::memset(&extendedInfo_, 0, sizeof extendedInfo_);
  extendedInfo_.PluginMajorVersion = pluginMajor;
  extendedInfo_.PluginMinorVersion = pluginMinor;
  extendedInfo_.Description = description_.c_str();
  extendedInfo_.About = about_.c_str();
  extendedInfo_.FreeFrameExtendedDataSize = 0;
  extendedInfo_.FreeFrameExtendedDataBlock = nullptr;

  gRegistered = this;
}

CFFGLPluginInfo::~CFFGLPluginInfo() {
  if (gRegistered == this) gRegistered = nullptr;
}

const CFFGLPluginInfo* registeredPluginInfo() { return gRegistered; }

}  // namespace fx::ffgl

// The two exports live in this translation unit on purpose: the plugin module links the FFGL layer
// as a static library, and constructing its registration record pulls in exactly this object, so
// the exports always end up in the module.
extern "C" {

FFGL_EXPORT fx::ffgl::FFMixed FFGL_CALL plugMain(fx::ffgl::FFUInt32 functionCode, fx::ffgl::FFMixed inputValue,
                                                  fx::ffgl::FFInstanceID instanceID) {
  return fx::ffgl::dispatch(functionCode, inputValue, instanceID);
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(fx::ffgl::HostLogCallback callback) {
  fx::setHostLogFunction(reinterpret_cast<fx::HostLogFunction>(callback));
}

}  // extern "C"
