#pragma once

#include <filesystem>
#include <string>

#include "tests/render/render_harness.h"

namespace fx::test {

// The host's folder under the user's Documents folder, for one test: on POSIX a temporary HOME
// (with its own XDG config folder) holding Documents/Resolume Arena; on Windows the "Resolume
// Arena" folder in the Documents folder of the run's own user profile (scripts/wine-run gives
// every run one). HOME is restored and the folder removed when the object goes.
class TemporaryHostHome {
 public:
  TemporaryHostHome();
  ~TemporaryHostHome();
  TemporaryHostHome(const TemporaryHostHome&) = delete;
  TemporaryHostHome& operator=(const TemporaryHostHome&) = delete;

  // ".../Resolume Arena", with its Preferences and Presets/Advanced Output folders; empty (and
  // the test failed) when the folder could not be made.
  const std::filesystem::path& hostFolder() const { return host_; }

 private:
  std::filesystem::path removeOnExit_;
  std::filesystem::path host_;
  std::string oldHome_;
};

// Frames for two and a half seconds, so that the slice source (which scans once a second) has
// seen the host's files change or go before the next test runs.
void letTheSliceSourceCatchUp(RenderHarness& harness);

// Frames until the picture differs from `reference` (the slice source delivered a change), for
// at most five seconds; false if it never did.
bool waitForChange(RenderHarness& harness, const Image& reference);

}  // namespace fx::test
