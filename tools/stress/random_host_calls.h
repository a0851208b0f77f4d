#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/plugin_instance.h"
#include "host/plugin_library.h"

namespace fx::stress {

// What a host may send a plugin between two frames, drawn at random: parameter writes (every
// parameter in time, with values inside and outside their ranges, zero, negative, huge, NaN and
// infinite; event presses and releases; texts from empty to beyond the 1 MiB cut, null text
// pointers, indices out of range), reads and display requests, tempo and bar phase (also out of
// range and not numbers) and host time.
class RandomHostCalls {
 public:
  explicit RandomHostCalls(std::vector<host::ParameterInfo> parameters);

  // Each parameter is written with the given probability.
  void writeParameters(const host::PluginInstance& instance, std::mt19937_64& random, double probability) const;
  void sendTiming(const host::PluginInstance& instance, std::mt19937_64& random) const;
  void readBack(const host::PluginInstance& instance, std::mt19937_64& random) const;

  float randomValue(const host::ParameterInfo& parameter, std::mt19937_64& random) const;
  std::string randomText(std::mt19937_64& random) const;

 private:
  std::vector<host::ParameterInfo> parameters_;
  std::string longSelection_;  // digits and ranges beyond 1 MiB, cut by the plugin
};

}  // namespace fx::stress
