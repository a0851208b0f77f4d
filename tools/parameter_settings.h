#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/plugin_library.h"

namespace fx::tools {

// One "--set Name=Value" resolved against the plugin's parameters as the host reads them.
struct ParameterSetting {
  int index = 0;
  std::string name;
  bool isText = false;
  float value = 0.0f;
  std::string text;
};

// Resolves "Name=Value": the name and option labels match case-insensitively; a number selects an
// option by its value. Nullopt and a message listing the valid names or labels when the setting
// does not fit the parameter (unknown name, unknown label, a number outside the range, a fraction
// for an integer or option, text for a number).
std::optional<ParameterSetting> resolveSetting(const std::string& assignment,
                                               const std::vector<host::ParameterInfo>& parameters,
                                               std::string* error);

// The parameter of that name (case-insensitive), or null.
const host::ParameterInfo* findParameter(const std::vector<host::ParameterInfo>& parameters, const std::string& name);

// A readable name for an FFGL parameter type ("option", "standard", ...).
std::string typeName(unsigned type);

}  // namespace fx::tools
