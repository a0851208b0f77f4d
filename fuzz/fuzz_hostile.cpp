// Hostile inputs for the XML reader and the Advanced Output parser: each case is built in memory,
// parsed once, and its time and the process's peak memory are printed. One case per process, so
// that the peak belongs to that case: fuzz_hostile CASE (or "list").
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/hostile_inputs.h"
#include "slices/setup_parser.h"
#include "slices/xml_reader.h"

namespace {

constexpr size_t kMiB = 1024 * 1024;

long peakMiB() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "list") == 0) {
    for (const fx::hostile::HostileCase& c : fx::hostile::hostileCases()) std::printf("%s\n", c.name);
    return argc == 2 ? 0 : 2;
  }
  const fx::hostile::HostileCase* found = fx::hostile::findHostileCase(argv[1]);
  if (found == nullptr) {
    std::fprintf(stderr, "unknown case %s\n", argv[1]);
    return 2;
  }
  const std::string text = found->make(1.0);
  const auto start = std::chrono::steady_clock::now();
  size_t tokens = 0;
  fx::XmlReader reader(text);
  for (fx::XmlToken t = reader.next(); t != fx::XmlToken::End && t != fx::XmlToken::Error; t = reader.next()) ++tokens;
  const auto tokenized = std::chrono::steady_clock::now();
  const auto setup = fx::parseSetup(text, "hostile");
  const auto parsed = std::chrono::steady_clock::now();
  size_t points = 0;
  for (const auto& s : setup->slices) {
    for (const auto& p : s.polygons) points += p.size();
  }
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("%-28s %7.1f MiB  %9zu tokens  read %8.1f ms  parse %8.1f ms  slices %6zu  points %7zu  error \"%s\"  peak %ld MiB\n",
              argv[1], text.size() / double(kMiB), tokens, ms(tokenized - start).count(), ms(parsed - tokenized).count(),
              setup->slices.size(), points, setup->error.c_str(), peakMiB());
  return 0;
}
