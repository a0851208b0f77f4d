// The parameter store of FxPlugin: declaration, the host's set / get / display, and the consumers'
// reads.
#include <cmath>
#include <cstring>
#include <string>

#include "plugin/fx_plugin.h"
#include "platform/logging.h"
#include "plugin/whole_number.h"

namespace fx {
namespace {

// Lives as long as the process, so textParam can return a reference to it and getTextParameter a
// pointer into it.
const std::string kEmptyText;

}  // namespace

// Grows the four per-parameter vectors together, so that one index is valid in all of them; the
// new index is the count before the call. This fills only the store: the typed functions below
// must then register the same index with the base class.
int FxPlugin::addParamSlot(FFUInt32 type, float defaultValue) {
  values_.push_back(defaultValue);
  texts_.emplace_back();
  triggers_.push_back(0);
  isText_.push_back(type == ffgl::FF_TYPE_TEXT || type == ffgl::FF_TYPE_FILE ? 1 : 0);
  return paramCount_++;
}

int FxPlugin::addFloatParam(const char* name, float defaultValue, float minimum, float maximum, const char* group) {
  const int index = addParamSlot(ffgl::FF_TYPE_STANDARD, defaultValue);
  const auto id = static_cast<FFUInt32>(index);
  setParamInfo(id, name, ffgl::FF_TYPE_STANDARD, defaultValue);
  // The registry must report the declared default, not one squeezed into [0, 1].
  setParamDefault(id, defaultValue);
  // The range goes to the base class only. setFloatParameter does not clamp to it, so a reader of
  // paramValue can meet a value outside it.
  setParamRange(id, minimum, maximum);
  setParamGroup(id, group);
  return index;
}

// Whole numbers share the float store, which is exact up to 16777216 in magnitude. A fractional
// value from the host is stored as it came and rounded only for the display text.
int FxPlugin::addIntParam(const char* name, int defaultValue, int minimum, int maximum, const char* group) {
  const int index = addParamSlot(ffgl::FF_TYPE_INTEGER, static_cast<float>(defaultValue));
  const auto id = static_cast<FFUInt32>(index);
  setParamInfo(id, name, ffgl::FF_TYPE_INTEGER, static_cast<float>(defaultValue));
  setParamDefault(id, static_cast<float>(defaultValue));
  setParamRange(id, static_cast<float>(minimum), static_cast<float>(maximum));
  setParamGroup(id, group);
  return index;
}

int FxPlugin::addOptionParam(const char* name, const std::vector<const char*>& labels, int defaultIndex,
                             const char* group) {
  const float defaultValue = static_cast<float>(defaultIndex);
  const int index = addParamSlot(ffgl::FF_TYPE_OPTION, defaultValue);
  const auto id = static_cast<FFUInt32>(index);
  setOptionParamInfo(id, name, static_cast<FFUInt32>(labels.size()), defaultValue);
  // An option's value is the position of its label: three labels get the values 0, 1 and 2, and
  // defaultIndex counts the same way.
  for (size_t i = 0; i < labels.size(); ++i) {
    setParamElementInfo(id, static_cast<FFUInt32>(i), labels[i], static_cast<float>(i));
  }
  setParamGroup(id, group);
  return index;
}

// Takes three slots in a row, so green is at the returned index + 1 and blue at + 2. The name
// "Tint" declares "Tint", "Tint_green" and "Tint_blue"; a null name counts as empty.
int FxPlugin::addColorParam(const char* name, float red, float green, float blue, const char* group) {
  const std::string base = name != nullptr ? name : "";
  const std::string greenName = base + "_green";
  const std::string blueName = base + "_blue";
  const struct {
    const char* name;
    FFUInt32 type;
    float value;
  } components[3] = {{base.c_str(), ffgl::FF_TYPE_RED, red},
                     {greenName.c_str(), ffgl::FF_TYPE_GREEN, green},
                     {blueName.c_str(), ffgl::FF_TYPE_BLUE, blue}};
  int first = -1;
  for (const auto& component : components) {
    const int index = addParamSlot(component.type, component.value);
    const auto id = static_cast<FFUInt32>(index);
    setParamInfo(id, component.name, component.type, component.value);
    setParamGroup(id, group);
    if (first < 0) first = index;
  }
  return first;
}

int FxPlugin::addEventParam(const char* name, const char* group) {
  const int index = addParamSlot(ffgl::FF_TYPE_EVENT, 0.0f);
  const auto id = static_cast<FFUInt32>(index);
  setParamInfo(id, name, ffgl::FF_TYPE_EVENT, 0.0f);
  setParamGroup(id, group);
  return index;
}

int FxPlugin::addTextParam(const char* name, const char* defaultText, const char* group) {
  const int index = addParamSlot(ffgl::FF_TYPE_TEXT, 0.0f);
  const auto id = static_cast<FFUInt32>(index);
  // Written straight into the store, so declaring a default does not call onTextParameterChanged.
  texts_[static_cast<size_t>(index)] = defaultText != nullptr ? defaultText : "";
  setTextParamInfo(id, name, ffgl::FF_TYPE_TEXT, defaultText);
  setParamGroup(id, group);
  return index;
}

ffgl::FFResult FxPlugin::setFloatParameter(FFUInt32 index, float value) {
  if (!validIndex(index)) return ffgl::FF_FAIL;
  // NaN and infinity become 0, which for an event parameter also counts as a release.
  if (!std::isfinite(value)) value = 0.0f;
  // Still the previous value, which the crossing test needs, so it is overwritten only afterwards.
  // For an event, 0.2 then 0.9 fires and 0.9 then 1.0 does not; a value of 0.5 or less arms it
  // again.
  float& stored = values_[index];
  // The latch is set on a rising crossing only and stays set until consumed: a press and a
  // release that both arrive between two frames still fire once.
  if (value > 0.5f && stored <= 0.5f && paramType(index) == ffgl::FF_TYPE_EVENT) triggers_[index] = 1;
  stored = value;
  return ffgl::FF_SUCCESS;
}

ffgl::FFResult FxPlugin::setTextParameter(FFUInt32 index, const char* text) {
  if (!validIndex(index)) return ffgl::FF_FAIL;
  if (text == nullptr) text = "";
  // The cut comes before the comparison, so sending the same overlong text again counts as
  // unchanged.
  const size_t length = ::strnlen(text, kMaxTextBytes);
  std::string& stored = texts_[index];
  if (stored.size() == length && std::memcmp(stored.data(), text, length) == 0) return ffgl::FF_SUCCESS;
  stored.assign(text, length);
  // Called after the new text is stored, so an override that reads textParam sees the new one.
  onTextParameterChanged(static_cast<int>(index));
  return ffgl::FF_SUCCESS;
}

float FxPlugin::getFloatParameter(FFUInt32 index) { return validIndex(index) ? values_[index] : 0.0f; }

// The pointer leads into the stored string itself and holds only until that text changes.
const char* FxPlugin::getTextParameter(FFUInt32 index) {
  return validIndex(index) ? texts_[index].c_str() : kEmptyText.c_str();
}

// Every call builds its text in the one displayText_ buffer, so the returned pointer holds only
// until the next call, whichever index that asks for.
const char* FxPlugin::getParameterDisplay(FFUInt32 index) {
  if (!validIndex(index)) {
    displayText_.clear();
  } else if (isText_[index] != 0) {
    displayText_ = texts_[index];
  } else {
    const float value = values_[index];
    const FFUInt32 type = paramType(index);
    if (type == ffgl::FF_TYPE_OPTION || type == ffgl::FF_TYPE_INTEGER) {
      // The rounded value over the whole int32 range: only values beyond it are clamped.
      displayText_ = formatText("%d", static_cast<int>(roundedInt32(value)));
    } else {
      // Fewer decimals as the number grows, with the sign ignored: 2.5 shows as "2.50", -42.5 as
      // "-42.5" and 250 as "250". The format is picked before rounding, so 9.999 shows as "10.00".
      const double magnitude = std::fabs(static_cast<double>(value));
      const char* format = magnitude >= 100.0 ? "%.0f" : magnitude >= 10.0 ? "%.1f" : "%.2f";
      displayText_ = formatText(format, static_cast<double>(value));
    }
  }
  return displayText_.c_str();
}

float FxPlugin::paramValue(int index) const {
  return index >= 0 && index < paramCount_ ? values_[static_cast<size_t>(index)] : 0.0f;
}

const std::string& FxPlugin::textParam(int index) const {
  return index >= 0 && index < paramCount_ ? texts_[static_cast<size_t>(index)] : kEmptyText;
}

bool FxPlugin::triggerPending(int index) const {
  return index >= 0 && index < paramCount_ && triggers_[static_cast<size_t>(index)] != 0;
}

// Several presses since the last take share one latch and give a single true. A caller that is not
// ready to act can ask triggerPending first and leave the press for a later frame.
bool FxPlugin::takeTrigger(int index) {
  if (index < 0 || index >= paramCount_) return false;
  std::uint8_t& latch = triggers_[static_cast<size_t>(index)];
  if (latch == 0) return false;
  latch = 0;
  return true;
}

}  // namespace fx
