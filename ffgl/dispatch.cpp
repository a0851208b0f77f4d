#include "ffgl/dispatch.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ffgl/ffgl_plugin.h"
#include "ffgl/plugin_info.h"
#include "platform/logging.h"

namespace fx::ffgl {
namespace {

// The hidden instance that answers plugin-wide metadata without GL.
CFFGLPlugin* gDefaults = nullptr;

// Instances handed out by code 18 and not yet taken back by code 19. An instance ID the host passes
// must be one of them: a stale or foreign ID then fails instead of crashing the host.
std::vector<CFFGLPlugin*> gLiveInstances;

std::unique_ptr<CFFGLPlugin> createInstance() {
  const CFFGLPluginInfo* info = registeredPluginInfo();
  if (info == nullptr || info->factory() == nullptr) return nullptr;
  CFFGLPlugin* raw = nullptr;
  if (info->factory()(&raw) != FF_SUCCESS) {
    delete raw;
    return nullptr;
  }
  return std::unique_ptr<CFFGLPlugin>(raw);
}

CFFGLPlugin* defaults() {
  if (gDefaults == nullptr) gDefaults = createInstance().release();
  return gDefaults;
}

void destroyDefaults() {
  delete gDefaults;
  gDefaults = nullptr;
}

CFFGLPlugin* liveInstance(FFInstanceID id) {
  if (id == nullptr) return nullptr;
  const auto found = std::find(gLiveInstances.begin(), gLiveInstances.end(), static_cast<CFFGLPlugin*>(id));
  return found != gLiveInstances.end() ? *found : nullptr;
}

// For the codes that may use an instance: the given one if valid, else the defaults instance.
const CFFGLPluginManager* instanceOrDefaults(FFInstanceID id) {
  if (CFFGLPlugin* instance = liveInstance(id)) return instance;
  return defaults();
}

template <typename T>
T* structAt(FFMixed input) {
  return static_cast<T*>(input.PointerValue);
}

FFMixed instantiate(FFMixed input) {
  const auto* viewport = structAt<const FFGLViewportStruct>(input);
  if (registeredPluginInfo() == nullptr || viewport == nullptr) return failure();
  if (defaults() == nullptr) return failure();
  std::unique_ptr<CFFGLPlugin> instance = createInstance();
  if (!instance) return failure();
  // Every parameter starts at its declared default, set through the instance's own setters, before
  // GL initialise runs: the first frame already sees the defaults.
  for (FFUInt32 i = 0; i < instance->numParams(); ++i) {
    const ParameterRecord& record = *instance->param(i);
    const FFResult result = instance->isTextType(i) ? instance->setTextParameter(i, record.defaultText.c_str())
                                                    : instance->setFloatParameter(i, record.defaultValue);
    if (result != FF_SUCCESS) return failure();
  }
  gLiveInstances.reserve(gLiveInstances.size() + 1);
  bool ready = false;
  try {
    ready = instance->initGl(viewport) == FF_SUCCESS;
  } catch (...) {
    ready = false;
  }
  if (!ready) {
    // Undo whatever GL initialise managed before it failed.
    instance->deInitGl();
    return failure();
  }
  gLiveInstances.push_back(instance.get());
  return mixedPointer(instance.release());
}

FFMixed deinstantiate(CFFGLPlugin* instance) {
  gLiveInstances.erase(std::find(gLiveInstances.begin(), gLiveInstances.end(), instance));
  // Owned from here on, so the instance is deleted even if a hook below throws.
  std::unique_ptr<CFFGLPlugin> owned(instance);
  if (owned->connected()) {
    owned->disconnect();
    owned->setConnected(false);
  }
  owned->deInitGl();
  return mixedUInt(FF_SUCCESS);
}

FFMixed setParameter(CFFGLPlugin* instance, const SetParameterStruct* request) {
  if (request == nullptr) return failure();
  const FFUInt32 index = request->ParameterNumber;
  if (instance->isTextType(index)) {
    return mixedUInt(instance->setTextParameter(index, static_cast<const char*>(request->NewParameterValue.PointerValue)));
  }
  return mixedUInt(instance->setFloatParameter(index, floatOf(request->NewParameterValue)));
}

FFMixed getParameter(CFFGLPlugin* instance, FFUInt32 index) {
  if (instance->isTextType(index)) {
    const char* text = instance->getTextParameter(index);
    return text != nullptr ? mixedPointer(text) : failure();
  }
  return mixedFloat(instance->getFloatParameter(index));
}

FFMixed processFrame(CFFGLPlugin* instance, const ProcessOpenGLStruct* frame) {
  if (frame == nullptr) return failure();
  if (!instance->connected()) {
    instance->connect();
    instance->setConnected(true);
  }
  return mixedUInt(instance->processOpenGl(frame));
}

FFMixed capability(const CFFGLPluginManager& plugin, FFUInt32 code) {
  switch (code) {
    case FF_CAP_SET_TIME:
      return mixedUInt(plugin.timeSupported() ? FF_TRUE : FF_FALSE);
    case FF_CAP_MINIMUM_INPUT_FRAMES:
      return mixedUInt(plugin.minInputs());
    case FF_CAP_MAXIMUM_INPUT_FRAMES:
      return mixedUInt(plugin.maxInputs());
    case FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION:
      return mixedUInt(plugin.topLeftTextureOrientation() ? FF_TRUE : FF_FALSE);
    default:
      return mixedUInt(FF_FALSE);
  }
}

FFMixed parameterDefault(const CFFGLPluginManager& plugin, FFUInt32 index) {
  const ParameterRecord* record = plugin.param(index);
  if (record == nullptr) return failure();
  if (plugin.isTextType(index)) return mixedPointer(record->defaultText.c_str());
  return mixedFloat(record->defaultValue);
}

const ParameterRecord::Element* element(const CFFGLPluginManager& plugin, const ParameterElementStruct* request) {
  if (request == nullptr) return nullptr;
  const ParameterRecord* record = plugin.param(request->ParameterNumber);
  if (record == nullptr || request->ElementNumber >= record->elements.size()) return nullptr;
  return &record->elements[request->ElementNumber];
}

FFMixed range(const CFFGLPluginManager& plugin, GetRangeStruct* request) {
  if (request == nullptr) return failure();
  const ParameterRecord* record = plugin.param(request->parameterNumber);
  request->range = record != nullptr ? RangeStruct{record->minimum, record->maximum} : RangeStruct{0.0f, 1.0f};
  return mixedUInt(FF_SUCCESS);
}

FFMixed thumbnail(GetThumbnailStruct* request) {
  if (request != nullptr) {
    request->width = 0;
    request->height = 0;
  }
  return failure();
}

FFMixed visibility(const CFFGLPluginManager& plugin, FFUInt32 index) {
  const ParameterRecord* record = plugin.param(index);
  if (record == nullptr) return failure();
  return mixedUInt(record->visible ? 1u : 0u);
}

FFMixed paramEvents(CFFGLPlugin* instance, GetParamEventsStruct* request) {
  if (request == nullptr) return failure();
  instance->takeParamEvents(*request);
  return mixedUInt(FF_SUCCESS);
}

FFMixed group(const CFFGLPluginManager& plugin, const GetStringStruct* request) {
  if (request == nullptr) return failure();
  return mixedUInt(plugin.copyGroup(request->parameterNumber, request->stringBuffer) ? FF_SUCCESS : FF_FAIL);
}

// No parameter has a display name other than its name: an empty answer tells the host to use the
// name, so nothing is written.
FFMixed displayName(const GetStringStruct* request) {
  if (request == nullptr || request->stringBuffer.address == nullptr || request->stringBuffer.maxToWrite == 0) {
    return failure();
  }
  return mixedUInt(FF_SUCCESS);
}

// What a metadata code is answered from: the defaults instance (the declarations), the instance
// the host named or else the defaults instance (for the per-instance answers), and the input.
struct MetadataQuery {
  CFFGLPlugin& defaults;
  const CFFGLPluginManager& either;
  FFMixed input;
  FFUInt32 index() const { return input.UIntValue; }
};

// One plugin-wide metadata code: how it is answered, and what it answers when no defaults
// instance can be made (0 for the codes where 0 means "nothing", failure for the others).
struct MetadataCode {
  FFUInt32 code;
  FFMixed (*answer)(const MetadataQuery&);
  bool zeroWithoutDefaults;
};

const ParameterRecord* declared(const MetadataQuery& q) { return q.defaults.param(q.index()); }

const MetadataCode kMetadataCodes[] = {
    {FF_GET_NUM_PARAMETERS, [](const MetadataQuery& q) { return mixedUInt(q.defaults.numParams()); }, false},
    {FF_GET_PARAMETER_NAME,
     [](const MetadataQuery& q) {
       const ParameterRecord* record = declared(q);
       return mixedPointer(record != nullptr ? record->name.c_str() : nullptr);
     },
     true},
    {FF_GET_PARAMETER_DEFAULT, [](const MetadataQuery& q) { return parameterDefault(q.defaults, q.index()); }, false},
    {FF_GET_PLUGIN_CAPS, [](const MetadataQuery& q) { return capability(q.defaults, q.index()); }, false},
    {FF_GET_PARAMETER_TYPE, [](const MetadataQuery& q) { return mixedUInt(q.defaults.paramType(q.index())); }, false},
    {FF_GET_PARAMETER_USAGE,
     [](const MetadataQuery& q) {
       const ParameterRecord* record = declared(q);
       return record != nullptr ? mixedUInt(record->usage) : failure();
     },
     false},
    {FF_GET_PLUGIN_SHORT_NAME, [](const MetadataQuery& q) { return mixedPointer(q.defaults.getShortName()); }, true},
    {FF_GET_RANGE, [](const MetadataQuery& q) { return range(q.defaults, structAt<GetRangeStruct>(q.input)); }, false},
    {FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, [](const MetadataQuery&) { return mixedUInt(0); }, true},
    {FF_GET_FILE_PARAMETER_EXTENSION, [](const MetadataQuery&) { return mixedPointer(nullptr); }, true},
    {FF_GET_NUM_ELEMENT_SEPARATORS, [](const MetadataQuery&) { return mixedUInt(0); }, true},
    {FF_GET_SEPARATOR_ELEMENT_INDEX, [](const MetadataQuery&) { return failure(); }, false},
    {FF_GET_PARAM_GROUP,
     [](const MetadataQuery& q) { return group(q.defaults, structAt<const GetStringStruct>(q.input)); }, false},
    {FF_GET_NUM_PARAMETER_ELEMENTS, [](const MetadataQuery& q) { return mixedUInt(q.either.elementCount(q.index())); },
     false},
    {FF_GET_PARAMETER_ELEMENT_NAME,
     [](const MetadataQuery& q) {
       const ParameterRecord::Element* found = element(q.either, structAt<const ParameterElementStruct>(q.input));
       return mixedPointer(found != nullptr ? found->name.c_str() : nullptr);
     },
     true},
    {FF_GET_PARAMETER_ELEMENT_VALUE,
     [](const MetadataQuery& q) {
       const ParameterRecord::Element* found = element(q.either, structAt<const ParameterElementStruct>(q.input));
       return found != nullptr ? mixedFloat(found->value) : failure();
     },
     false},
    {FF_GET_PARAMETER_VISIBILITY, [](const MetadataQuery& q) { return visibility(q.either, q.index()); }, false},
};

const MetadataCode* metadataCode(FFUInt32 code) {
  for (const MetadataCode& entry : kMetadataCodes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// Codes answered from the registration record or the defaults instance; no instance needed.
bool dispatchPluginWide(FFUInt32 code, FFMixed input, FFInstanceID id, FFMixed& result) {
  const CFFGLPluginInfo* info = registeredPluginInfo();
  switch (code) {
    case FF_GET_INFO:
      result = info != nullptr ? mixedPointer(info->info()) : failure();
      return true;
    case FF_GET_EXTENDED_INFO:
      result = info != nullptr ? mixedPointer(info->extendedInfo()) : failure();
      return true;
    case FF_DEINITIALISE:
      destroyDefaults();
      result = mixedUInt(FF_SUCCESS);
      return true;
    case FF_INITIALISE_V2:
      result = mixedUInt(defaults() != nullptr ? FF_SUCCESS : FF_FAIL);
      return true;
    case FF_INSTANTIATE_GL:
      result = instantiate(input);
      return true;
    case FF_GET_THUMBNAIL:
      result = thumbnail(structAt<GetThumbnailStruct>(input));
      return true;
    default:
      break;
  }

  const MetadataCode* metadata = metadataCode(code);
  if (metadata == nullptr) return false;
  CFFGLPlugin* prototype = defaults();
  if (prototype == nullptr) {
    // Without a defaults instance only the answers that mean "nothing" remain meaningful.
    result = metadata->zeroWithoutDefaults ? mixedUInt(0) : failure();
    return true;
  }
  result = metadata->answer(MetadataQuery{*prototype, *instanceOrDefaults(id), input});
  return true;
}

// Codes that act on one instance; they fail without a valid one.
FFMixed dispatchInstance(FFUInt32 code, FFMixed input, CFFGLPlugin* instance) {
  switch (code) {
    case FF_GET_PARAMETER_DISPLAY: {
      const char* text = instance->getParameterDisplay(input.UIntValue);
      return mixedPointer(text);
    }
    case FF_SET_PARAMETER:
      return setParameter(instance, structAt<const SetParameterStruct>(input));
    case FF_GET_PARAMETER:
      return getParameter(instance, input.UIntValue);
    case FF_GET_INPUT_STATUS:
      return mixedUInt(instance->getInputStatus(input.UIntValue));
    case FF_PROCESS_OPENGL:
      return processFrame(instance, structAt<const ProcessOpenGLStruct>(input));
    case FF_DEINSTANTIATE_GL:
      return deinstantiate(instance);
    case FF_SET_TIME: {
      const auto* time = structAt<const double>(input);
      return time != nullptr ? mixedUInt(instance->setTime(*time)) : failure();
    }
    case FF_CONNECT: {
      const FFResult result = instance->connect();
      if (result == FF_SUCCESS) instance->setConnected(true);
      return mixedUInt(result);
    }
    case FF_DISCONNECT: {
      const FFResult result = instance->disconnect();
      if (result == FF_SUCCESS) instance->setConnected(false);
      return mixedUInt(result);
    }
    case FF_RESIZE:
      return mixedUInt(instance->resize(structAt<const FFGLViewportStruct>(input)));
    case FF_SET_PARAMETER_ELEMENT_VALUE:
      // No parameter of this plugin holds elements a host could set (no buffer parameters).
      return failure();
    case FF_SET_BEATINFO: {
      const auto* beat = structAt<const SetBeatinfoStruct>(input);
      if (beat == nullptr) return failure();
      instance->setBeatInfo(beat->bpm, beat->barPhase);
      return mixedUInt(FF_SUCCESS);
    }
    case FF_SET_HOSTINFO: {
      const auto* host = structAt<const SetHostinfoStruct>(input);
      if (host == nullptr) return failure();
      instance->setHostInfo(host->name, host->version);
      return mixedUInt(FF_SUCCESS);
    }
    case FF_SET_SAMPLERATE:
      instance->setSampleRate(input.UIntValue);
      return mixedUInt(FF_SUCCESS);
    case FF_GET_PARAMETER_EVENTS:
      return paramEvents(instance, structAt<GetParamEventsStruct>(input));
    case FF_ENABLE_PLUGIN_CAP:
      // Top-left texture orientation is the only capability a host may enable, and this plugin
      // does not support it: nothing changes.
      return failure();
    case FF_GET_PARAM_DISPLAY_NAME:
      return displayName(structAt<const GetStringStruct>(input));
    default:
      return failure();
  }
}

}  // namespace

bool defaultsInstanceExists() { return gDefaults != nullptr; }

FFMixed dispatch(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID) noexcept {
  // Nothing may escape a C entry point: an exception crossing into the host ends the host.
  try {
    // Lines logged during the call go to the host at once; lines queued by other threads go first.
    const HostCallScope hostCall;
    FFMixed result = failure();
    if (dispatchPluginWide(functionCode, inputValue, instanceID, result)) return result;
    CFFGLPlugin* instance = liveInstance(instanceID);
    if (instance == nullptr) return failure();
    return dispatchInstance(functionCode, inputValue, instance);
  } catch (...) {
    return failure();
  }
}

}  // namespace fx::ffgl
