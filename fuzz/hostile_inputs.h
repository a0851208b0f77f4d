#pragma once

// Hostile Advanced Output texts, built in memory: the cases the parser is measured against
// (fuzz_hostile) and the files the plugin is run against in a host (rimflare-stress, the stress
// tests). Sizes scale with a factor so that short runs use the same shapes in small.

#include <functional>
#include <string>
#include <vector>

namespace fx::hostile {

struct HostileCase {
  const char* name;
  const char* what;
  // The text at a scale: 1 is the full case, smaller factors shrink its counts in proportion.
  std::function<std::string(double scale)> make;
  // One of the files a plugin in a host must survive in its presets folder (rimflare-stress).
  bool hostFile = false;
};

const std::vector<HostileCase>& hostileCases();
// The case of that name, or null.
const HostileCase* findHostileCase(const std::string& name);

// A well-formed setup of `count` small square slices (8 pixels, 10 apart, 1000 to a row) in a
// composition of 1920 x 1080 (so most lie beyond it).
std::string manySlices(int count);

}  // namespace fx::hostile
