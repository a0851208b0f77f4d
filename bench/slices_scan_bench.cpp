// One poll of the slice source when nothing changed: 500 preset files that must only be listed
// and stat'ed, never read again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "slices/slice_scan.h"

namespace {

// The left edge cycles through 40 values, so presets 40 apart have identical text. The right edge
// is the same digits with a 5 appended, not a sum: i = 3 gives 30 and 305.
std::string presetText(int i) {
  const std::string x = std::to_string(i % 40 * 10);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlState><ScreenSetup>"
         "<CurrentCompositionTextureSize width=\"1920\" height=\"1080\"/><screens><Screen name=\"S\"><layers>"
         "<Slice><InputRect><v x=\"" + x + "\" y=\"0\"/><v x=\"" + x + "5\" y=\"0\"/><v x=\"" + x +
         "5\" y=\"50\"/><v x=\"" + x + "\" y=\"50\"/></InputRect></Slice></layers></Screen></screens>"
         "</ScreenSetup></XmlState>\n";
}

class Documents {
 public:
  // Lays out one preferences file plus the given number of presets under a randomly suffixed root,
  // so that runs do not share a folder. Each temporary stream closes at the end of its statement,
  // so the text is written out before a scan can start.
  explicit Documents(int presets) {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("korva-scan-bench-" + std::to_string(random()));
    const std::filesystem::path folder = root_ / "Resolume Arena" / "Presets" / "Advanced Output";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(root_ / "Resolume Arena" / "Preferences");
    std::ofstream(root_ / "Resolume Arena" / "Preferences" / "AdvancedOutput.xml") << presetText(0);
    for (int i = 0; i < presets; ++i) {
      std::ofstream(folder / ("Preset " + std::to_string(i) + ".xml")) << presetText(i);
    }
  }
  ~Documents() {
    // With an error code the removal reports a filesystem failure here instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string path() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

void BM_ScanUnchanged(benchmark::State& state) {
  const Documents documents(static_cast<int>(state.range(0)));
  // This first scan, outside the timed loop, fills the cache that the timed scans compare against.
  fx::SliceCache cache = fx::scanSetups(documents.path(), {}).cache;
  for (auto _ : state) {
    fx::ScanResult result = fx::scanSetups(documents.path(), cache);
    if (result.changed) state.SkipWithError("an unchanged folder was reported as changed");
    // The next poll starts from the cache this one returned, as successive polls would.
    cache = std::move(result.cache);
  }
  state.counters["files"] = static_cast<double>(cache.size());
}

// An empty cache goes in on every iteration, so no scan can profit from the one before.
void BM_ScanFirstTime(benchmark::State& state) {
  const Documents documents(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fx::ScanResult result = fx::scanSetups(documents.path(), {});
    benchmark::DoNotOptimize(result.setups.size());
  }
}

BENCHMARK(BM_ScanUnchanged)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanFirstTime)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
