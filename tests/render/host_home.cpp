/*
 * Gives a test a host folder that lives as long as one object, and draws frames while changes to
 * it take effect. The constructor notes which folder to delete, and the destructor acts on that
 * note alone. Of the two frame loops, one runs a fixed count and the other stops at the first
 * changed picture.
 */
#include "tests/render/host_home.h"

#if defined(_WIN32)
#include "platform/folders.h"
#include "platform/unicode.h"
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fx::test {

namespace fs = std::filesystem;

TemporaryHostHome::TemporaryHostHome() {
#if defined(_WIN32)
  const fs::path host = fs::path(toWide(documentsFolder())) / "Resolume Arena";
  if (fs::exists(host)) {
    ADD_FAILURE() << "not a fresh user profile: " << host.string();
    return;
  }
  // Set only past the check above, so a folder that already existed is never deleted.
  removeOnExit_ = host;
#else
  // The process id keeps test processes running side by side apart.
  removeOnExit_ = fs::temp_directory_path() / ("korva-render-home-" + std::to_string(::getpid()));
  const fs::path host = removeOnExit_ / "Documents" / "Resolume Arena";
  fs::create_directories(removeOnExit_ / "config");
  oldHome_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", removeOnExit_.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (removeOnExit_ / "config").c_str(), 1);
#endif
  fs::create_directories(host / "Preferences");
  fs::create_directories(host / "Presets" / "Advanced Output");
  host_ = host;
}

TemporaryHostHome::~TemporaryHostHome() {
  if (removeOnExit_.empty()) return;
#if !defined(_WIN32)
  ::setenv("HOME", oldHome_.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
#endif
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(removeOnExit_, ignored);
}

void letTheSliceSourceCatchUp(RenderHarness& harness) {
  for (int i = 0; i < 25; ++i) {
    harness.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool waitForChange(RenderHarness& harness, const Image& reference) {
  for (int i = 0; i < 50; ++i) {
    // Compared before sleeping, so a change already visible returns at once; differences up to
    // 0.05 count as unchanged.
    if (maxDifference(harness.frame(), reference) > 0.05f) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace fx::test
