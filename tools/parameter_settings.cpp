/*
 * Turns a Name=Value text into the index and value of a plugin parameter, or into a message
 * telling the user what would be accepted. resolveSetting() splits the text, finds the parameter
 * and chooses the path by its type: text is kept as written, options go to resolveOption() and the
 * rest to resolveNumber(). Failure is nullopt with *error filled in; on success *error is left
 * alone.
 */
#include "tools/parameter_settings.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/ffgl_abi.h"
#include "platform/ascii.h"

namespace fx::tools {
namespace {

namespace ff = host::ff;

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Numbers are read in the C locale whatever the user's locale says.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;
  // Reaching the end of the text is required, so "1.5x" is refused although its start reads as
  // 1.5.
  if (stream.fail() || !stream.eof() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string formatNumber(float value) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  // The default precision keeps six significant digits, so 0.1f prints as 0.1 in messages.
  stream << value;
  return stream.str();
}

std::string quotedList(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "\"" : ", \"") + item + "\"";
  return list;
}

// Labels are tried before numbers. With labels "1", "2", "4" and values 0, 1, 2, the text "2"
// therefore selects the second option, value 1, not the third. elementValues is indexed by label
// position, so it must be at least as long as elementNames.
std::optional<float> resolveOption(const host::ParameterInfo& p, const std::string& value, std::string* error) {
  for (std::size_t e = 0; e < p.elementNames.size(); ++e) {
    if (toLowerAscii(p.elementNames[e]) == toLowerAscii(value)) return p.elementValues[e];
  }
  if (std::optional<double> number = parseNumber(value)) {
    for (float elementValue : p.elementValues) {
      // The match is exact, with no rounding to the nearest option: 1.5 fits none of 0, 1, 2.
      if (static_cast<double>(elementValue) == *number) return elementValue;
    }
  }
  *error = "unknown option \"" + value + "\" for " + p.name + "; the options are " + quotedList(p.elementNames) +
           " or their numbers 0 to " + std::to_string(p.elementNames.empty() ? 0 : p.elementNames.size() - 1);
  return std::nullopt;
}

std::optional<float> resolveNumber(const host::ParameterInfo& p, const std::string& value, std::string* error) {
  const std::string range = formatNumber(p.range.min) + " to " + formatNumber(p.range.max);
  // Switches accept just these words and digits and return before the range check, so their range
  // plays no part.
  if (p.type == ff::kTypeBoolean || p.type == ff::kTypeEvent) {
    const std::string v = toLowerAscii(value);
    if (v == "on" || v == "true" || v == "1") return 1.0f;
    if (v == "off" || v == "false" || v == "0") return 0.0f;
    *error = p.name + " takes on or off (1 or 0), not \"" + value + "\"";
    return std::nullopt;
  }
  const std::optional<double> number = parseNumber(value);
  if (!number) {
    *error = p.name + " takes a number from " + range + ", not \"" + value + "\"";
    return std::nullopt;
  }
  // The test is on the value, not the spelling: "3.0" passes as a whole number, "2.5" does not.
  if (p.type == ff::kTypeInteger && std::floor(*number) != *number) {
    *error = p.name + " takes a whole number from " + range + ", not " + value;
    return std::nullopt;
  }
  // Both ends of the range are allowed, and the check is made in double, before the value is
  // narrowed to float.
  if (*number < p.range.min || *number > p.range.max) {
    *error = p.name + " takes a number from " + range + ", not " + value;
    return std::nullopt;
  }
  return static_cast<float>(*number);
}

}  // namespace

const host::ParameterInfo* findParameter(const std::vector<host::ParameterInfo>& parameters, const std::string& name) {
  const std::string wanted = toLowerAscii(trimmed(name));
  for (const host::ParameterInfo& p : parameters) {
    // The first match wins if names differ only in case. The pointer leads into the caller's
    // vector and lasts only while that vector is unchanged.
    if (toLowerAscii(p.name) == wanted) return &p;
  }
  return nullptr;
}

std::optional<ParameterSetting> resolveSetting(const std::string& assignment,
                                               const std::vector<host::ParameterInfo>& parameters,
                                               std::string* error) {
  // Splitting at the first equals sign lets the value contain more of them: "Title=a=b" sets Title
  // to "a=b".
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos) {
    *error = "--set needs Name=Value, not \"" + assignment + "\"";
    return std::nullopt;
  }
  const std::string name = trimmed(assignment.substr(0, equals));
  const std::string value = assignment.substr(equals + 1);
  const host::ParameterInfo* p = findParameter(parameters, name);
  if (p == nullptr) {
    std::vector<std::string> names;
    for (const host::ParameterInfo& info : parameters) names.push_back(info.name);
    *error = "unknown parameter \"" + name + "\"; the parameters are " + quotedList(names);
    return std::nullopt;
  }
  ParameterSetting setting;
  // The index is the one the parameter carries, not its place in the vector, and the name takes
  // the plugin's spelling instead of the user's.
  setting.index = p->index;
  setting.name = p->name;
  if (p->isText()) {
    setting.isText = true;
    setting.text = value;  // text is taken as written, spaces included
    return setting;
  }
  const std::string v = trimmed(value);
  std::optional<float> number = p->type == ff::kTypeOption ? resolveOption(*p, v, error) : resolveNumber(*p, v, error);
  // The resolver has already written *error.
  if (!number) return std::nullopt;
  setting.value = *number;
  return setting;
}

std::string typeName(unsigned type) {
  switch (type) {
    case ff::kTypeBoolean: return "boolean";
    case ff::kTypeEvent: return "event";
    case ff::kTypeRed: return "red";
    case ff::kTypeGreen: return "green";
    case ff::kTypeBlue: return "blue";
    case ff::kTypeXPos: return "x position";
    case ff::kTypeYPos: return "y position";
    case ff::kTypeStandard: return "standard";
    case ff::kTypeOption: return "option";
    case ff::kTypeBuffer: return "buffer";
    case ff::kTypeInteger: return "integer";
    case ff::kTypeFile: return "file";
    case ff::kTypeText: return "text";
    case ff::kTypeHue: return "hue";
    case ff::kTypeSaturation: return "saturation";
    case ff::kTypeBrightness: return "brightness";
    case ff::kTypeAlpha: return "alpha";
    // An unlisted type keeps its number in the text, so it can still be told apart.
    default: return "type " + std::to_string(type);
  }
}

}  // namespace fx::tools
