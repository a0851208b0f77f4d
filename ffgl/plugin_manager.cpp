/*
 * Keeps a plugin's parameters in one vector whose position is the parameter number. Declarations
 * go through declare(), which appends or resets a record; the other setters refine a record that
 * already exists, so they have to come after it. Queries look records up with a bounds check, and
 * the pointers they return last only until a declaration grows the vector. Changes meant for the
 * host collect as event bits in raiseParamEvent() and are drained by takeParamEvents().
 */
#include "ffgl/plugin_manager.h"

#include <algorithm>
#include <cstring>

namespace fx::ffgl {
namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

const ParameterRecord* CFFGLPluginManager::param(FFUInt32 index) const {
  return index < params_.size() ? &params_[index] : nullptr;
}

ParameterRecord* CFFGLPluginManager::mutableParam(FFUInt32 index) {
  return index < params_.size() ? &params_[index] : nullptr;
}

FFUInt32 CFFGLPluginManager::paramType(FFUInt32 index) const {
  const ParameterRecord* record = param(index);
  return record != nullptr ? record->type : FF_FAIL;
}

// An unknown index needs no test of its own: its FF_FAIL equals neither type, so the answer is
// false.
bool CFFGLPluginManager::isTextType(FFUInt32 index) const {
  const FFUInt32 type = paramType(index);
  return type == FF_TYPE_TEXT || type == FF_TYPE_FILE;
}

FFUInt32 CFFGLPluginManager::elementCount(FFUInt32 index) const {
  const ParameterRecord* record = param(index);
  if (record == nullptr) return FF_FAIL;
  switch (record->type) {
    case FF_TYPE_OPTION:
    case FF_TYPE_BUFFER:
      return static_cast<FFUInt32>(record->elements.size());
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_EVENT:
    case FF_TYPE_FILE:
      return 0;
    default:
      return 1;
  }
}

bool CFFGLPluginManager::copyGroup(FFUInt32 index, const StringBufferStruct& buffer) const {
  const ParameterRecord* record = param(index);
  if (record == nullptr || buffer.address == nullptr || buffer.maxToWrite == 0) return false;
  // The shorter length wins: a 20-character group and a maxToWrite of 16 copy 16 characters, while
  // a 5-character group leaves the other 11 untouched. An empty group copies nothing and still
  // counts as success.
  const size_t count = std::min<size_t>(record->group.size(), buffer.maxToWrite);
  if (count > 0) std::memcpy(buffer.address, record->group.data(), count);
  return true;
}

void CFFGLPluginManager::takeParamEvents(GetParamEventsStruct& request) {
  FFUInt32 written = 0;
  for (FFUInt32 i = 0; i < params_.size(); ++i) {
    if (params_[i].pendingEvents == 0) continue;
    // With a null list the bits stay pending, so a host can ask for the count, provide the room
    // and call again for the records.
    if (request.events != nullptr) {
      // Stops before this record is cleared, so what does not fit waits for the next call: with
      // three pending and room for two, the third comes next time.
      if (written >= request.numEvents) break;
      request.events[written] = ParamEventStruct{i, params_[i].pendingEvents};
      params_[i].pendingEvents = 0;
    }
    ++written;
  }
  request.numEvents = written;
}

// Bits add up until they are taken, so raising the same flag twice still gives one event. An
// unknown index is ignored.
void CFFGLPluginManager::raiseParamEvent(FFUInt32 index, FFUInt64 flags) {
  if (ParameterRecord* record = mutableParam(index)) record->pendingEvents |= flags;
}

ParameterRecord* CFFGLPluginManager::declare(FFUInt32 index, const char* name, FFUInt32 type) {
  // A larger index would leave a gap in the numbering. With three parameters declared, 3 appends,
  // 1 redeclares and 5 is refused.
  if (index > params_.size()) return nullptr;
  if (index == params_.size()) params_.emplace_back();
  ParameterRecord& record = params_[index];
  // Redeclaring starts from the defaults again: range, group, elements, visibility and pending
  // events of the earlier declaration are lost.
  record = ParameterRecord{};
  record.name = orEmpty(name);
  record.type = type;
  return &record;
}

bool CFFGLPluginManager::setParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue) {
  ParameterRecord* record = declare(index, name, type);
  if (record == nullptr) return false;
  // Booleans and events register as plainly on or off; every other number keeps the declared
  // default as given (no clamping to [0, 1], so a host shows the value the plugin starts with).
  if (type == FF_TYPE_BOOLEAN || type == FF_TYPE_EVENT) defaultValue = defaultValue > 0.0f ? 1.0f : 0.0f;
  record->defaultValue = defaultValue;
  return true;
}

bool CFFGLPluginManager::setTextParamInfo(FFUInt32 index, const char* name, FFUInt32 type,
                                          const char* defaultText) {
  ParameterRecord* record = declare(index, name, type);
  if (record == nullptr) return false;
  record->defaultText = orEmpty(defaultText);
  return true;
}

bool CFFGLPluginManager::setOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount,
                                            float defaultValue) {
  ParameterRecord* record = declare(index, name, FF_TYPE_OPTION);
  if (record == nullptr) return false;
  record->defaultValue = defaultValue;
  record->elements.resize(elementCount);
  // Until setParamElementInfo() replaces them, the elements have empty names and their own
  // positions as values: 0, 1, 2 and so on.
  for (FFUInt32 i = 0; i < elementCount; ++i) record->elements[i].value = static_cast<float>(i);
  return true;
}

bool CFFGLPluginManager::setParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value) {
  ParameterRecord* record = mutableParam(index);
  // Elements are created by setOptionParamInfo() alone, so a parameter declared another way has
  // none and is refused here.
  if (record == nullptr || element >= record->elements.size()) return false;
  record->elements[element] = ParameterRecord::Element{orEmpty(name), value};
  return true;
}

bool CFFGLPluginManager::setParamRange(FFUInt32 index, float minimum, float maximum) {
  ParameterRecord* record = mutableParam(index);
  if (record == nullptr) return false;
  record->minimum = minimum;
  record->maximum = maximum;
  return true;
}

bool CFFGLPluginManager::setParamDefault(FFUInt32 index, float defaultValue) {
  ParameterRecord* record = mutableParam(index);
  if (record == nullptr) return false;
  record->defaultValue = defaultValue;
  return true;
}

bool CFFGLPluginManager::setParamGroup(FFUInt32 index, const char* group) {
  ParameterRecord* record = mutableParam(index);
  if (record == nullptr) return false;
  record->group = orEmpty(group);
  return true;
}

// Changes only the stored state; telling the host takes a separate raiseParamEvent() with
// FF_EVENT_FLAG_VISIBILITY.
bool CFFGLPluginManager::setParamVisibility(FFUInt32 index, bool visible) {
  ParameterRecord* record = mutableParam(index);
  if (record == nullptr) return false;
  record->visible = visible;
  return true;
}

}  // namespace fx::ffgl
