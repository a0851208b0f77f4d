#pragma once

// What the timed tools make of their measurements.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/renderer_slot.h"

namespace bench {

// The middle value; the mean of the two middle ones for an even count; 0 for none.
template <typename Value>
double median(std::vector<Value> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? static_cast<double>(values[middle])
                                : 0.5 * (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle]));
}

// Wall and CPU time each by its own median.
inline Timing median(const std::vector<Timing>& timings) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const Timing& t : timings) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  return {median(wall), median(cpu)};
}

// The machine's load average over 1 and 5 minutes, as /proc/loadavg gives it.
inline std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one;
  std::string five;
  file >> one >> five;
  return one.empty() ? "unknown" : one + " (1 min), " + five + " (5 min)";
}

}  // namespace bench
