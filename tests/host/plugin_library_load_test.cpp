/*
 * Checks how loading a plugin library fails, and the helpers that interpret the raw 32-bit and
 * pointer results of plugMain. The load cases use real files in a scratch folder; the result
 * checks need no library at all.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/plugin_library.h"

namespace {

namespace fs = std::filesystem;

struct LoadCase {
  const char* what;
  std::string path;
  const char* expectedFragment;
};

// The process ID in the name keeps test programs running at the same time out of each other's
// folder.
fs::path scratchFolder() {
  fs::path folder = fs::temp_directory_path() / ("korva-host-load-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// Every load failure names the path and says why, so that a user can act on the message.
TEST(PluginLibraryLoad, FailuresSayWhy) {
  const fs::path folder = scratchFolder();
  const fs::path textFile = folder / "NotAPlugin.so";
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the load tries to read it.
  std::ofstream(textFile) << "this is text, not a shared library\n";
  const LoadCase cases[] = {
      {"missing file", (folder / "Missing.so").string(), "No such file"},
      {"folder", folder.string(), "folder"},
      {"text file", textFile.string(), "cannot load plugin"},
      // A real shared library that is not an FFGL plugin.
#if defined(_WIN32)
      {"library without plugMain", "kernel32.dll", "no plugMain"},
#else
      {"library without plugMain", "libm.so.6", "no plugMain"},
#endif
  };
  for (const LoadCase& c : cases) {
    std::string error;
    EXPECT_EQ(fx::host::PluginLibrary::load(c.path, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.expectedFragment), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
  }
  // The checks in the loop are EXPECTs, so a wrong message still lets the run reach this removal.
  fs::remove_all(folder);
}

TEST(PluginLibraryLoad, ANullErrorPointerIsAllowed) {
  EXPECT_EQ(fx::host::PluginLibrary::load("/nonexistent/KorvaRimflare.so", nullptr), nullptr);
}

// Failure is a null pointer or exactly 0xFFFFFFFF with the upper half zero. 0x1FFFFFFFF has the
// same low half but a bit above it, so it counts as a real pointer.
TEST(PluginLibraryResults, FailurePointersAreNullOrAllOnesInTheLowHalf) {
  EXPECT_TRUE(fx::host::PluginLibrary::failedPointer(nullptr));
  EXPECT_TRUE(fx::host::PluginLibrary::failedPointer(reinterpret_cast<void*>(std::uintptr_t{0xFFFFFFFFu})));
  EXPECT_FALSE(fx::host::PluginLibrary::failedPointer(reinterpret_cast<void*>(std::uintptr_t{0x1000})));
  EXPECT_FALSE(fx::host::PluginLibrary::failedPointer(reinterpret_cast<void*>(std::uintptr_t{0x1FFFFFFFFull})));
}

TEST(PluginLibraryResults, FloatBitsRoundTrip) {
  for (float value : {0.0f, -0.0f, 1.0f, 0.35f, -1e30f, 3.4e38f}) {
    EXPECT_EQ(fx::host::floatFromBits(fx::host::bitsFromFloat(value)), value);
  }
  // 1.0f has sign 0, exponent 127 and an empty mantissa, and 127 << 23 is 0x3F800000.
  EXPECT_EQ(fx::host::bitsFromFloat(1.0f), 0x3F800000u);
}

}  // namespace
