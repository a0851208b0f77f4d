// The Advanced Output setup enters the geometry key by its digest: a re-read file that gives a new
// setup object with the same content keeps the mesh; a changed file rebuilds it. The host's files
// are placed in a temporary home folder (on Windows in the Documents folder of the run's own user
// profile), which the slice source scans once a second.
#if !defined(_WIN32)
#include <sys/stat.h>
#include <utime.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/render/host_home.h"
#include "tests/render/render_harness.h"
#include "tests/support/paths.h"

namespace fx::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class SetupDigest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    const fs::path corpus = corpusDir();
    stub_ = corpus / "matzemayr-prefs-AdvancedOutput-presetFile-stub-7.13.2.xml";
    preset_ = corpus / "matzemayr-2Faces-v5-3screens-polygons-7.13.2.xml";
    other_ = corpus / "matzemayr-2Faces-final-4screens-disabled-7.13.2.xml";
    if (!fs::exists(stub_) || !fs::exists(preset_) || !fs::exists(other_)) GTEST_SKIP() << "no corpus at " << corpus;
    home_ = std::make_unique<TemporaryHostHome>();
    const fs::path host = home_->hostFolder();
    ASSERT_FALSE(host.empty());
    writeAll(host / "Preferences" / "AdvancedOutput.xml", readAll(stub_));
    presetPath_ = host / "Presets" / "Advanced Output" / "2 Faces.xml";
    writeAll(presetPath_, readAll(preset_));
    h().set("Layout", 0.0f);
    h().set("Output", 2.0f);
    h().set("Thickness", 2.0f);
  }

  void TearDown() override {
    if (!home_) return;
    home_.reset();
    // Let the slice source see that the files are gone before other tests run.
    letTheSliceSourceCatchUp(h());
  }

  std::unique_ptr<TemporaryHostHome> home_;
  fs::path stub_, preset_, other_, presetPath_;
};

TEST_F(SetupDigest, ReReadSameContentKeepsTheMeshAndChangedContentRebuildsIt) {
  // The full-frame fallback, then the setup's slices once the source has read the files.
  h().set("Layout", 1.0f);
  const Image fullFrame = h().frame();
  h().set("Layout", 0.0f);
  ASSERT_TRUE(waitForChange(h(), fullFrame)) << "the slice source never delivered the setup";

  // Chase, with a beat passing: one slice is lit and stays lit while nothing changes.
  h().set("Mode", 3.0f);
  h().set("Decay", 1000.0f);  // hosts may send values beyond the range: the slice stays lit
  h().setBeat(120.0f, 0.05f);
  h().frame();
  h().setBeat(120.0f, 0.30f);
  const float lit = totalLight(h().frame());
  ASSERT_GT(lit, 1.0f);

  // The same bytes written again with a newer time: parsed again into a new setup object.
  writeAll(presetPath_, readAll(preset_));
  const auto later = std::chrono::system_clock::now() + std::chrono::seconds(5);
#if defined(_WIN32)
  std::error_code error;
  fs::last_write_time(presetPath_, std::chrono::file_clock::from_sys(later), error);
  ASSERT_FALSE(error) << error.message();
#else
  const time_t stamp = std::chrono::system_clock::to_time_t(later);
  utimbuf times{stamp, stamp};
  ASSERT_EQ(::utime(presetPath_.c_str(), &times), 0);
#endif
  for (int i = 0; i < 25; ++i) {
    EXPECT_GT(totalLight(h().frame()), 0.5f * lit) << "frame " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // Other content: a rebuild, so the chase starts over with every slice dark.
  writeAll(presetPath_, readAll(other_));
  bool dark = false;
  for (int i = 0; i < 50 && !dark; ++i) {
    dark = totalLight(h().frame()) < 0.01f;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace fx::test
