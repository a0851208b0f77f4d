// The host's log function as the host sees it, through the built library: hosts write the lines
// into their own UI or log without a lock, so every call must come on the host's thread, inside one
// of its calls into the plugin, even for lines that the slice worker has to say.
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/log_capture.h"
#include "tests/render/host_home.h"
#include "tests/render/render_harness.h"
#include "tests/slices/setup_fixtures.h"

namespace fx::test {
namespace {

using namespace aof;

// A circle of n points.
Points ring(int n, double cx, double cy, double radius) {
  Points out;
  for (int i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * i / n;
    out.push_back({std::to_string(cx + radius * std::cos(a)), std::to_string(cy + radius * std::sin(a))});
  }
  return out;
}

class LogThread : public RenderTest {
 protected:
  void TearDown() override {
    if (!home_) return;
    home_.reset();
    letTheSliceSourceCatchUp(h());
  }
  std::unique_ptr<TemporaryHostHome> home_;
};

// The slice worker reads the file and finds a masked slice too detailed to cut (4,093 mask points
// and the outline's 4): the line it has to say reaches the host at one of the host's later calls.
TEST_F(LogThread, AWorkerLineReachesTheHostOnItsOwnThread) {
  home_ = std::make_unique<TemporaryHostHome>();
  ASSERT_FALSE(home_->hostFolder().empty());
  const std::string layers = slice("Plain", square(100, 100, 300)) +
                             slice("Lace", square(600, 100, 300), sliceMask({ring(4093, 750, 250, 120)}, nullptr));
  std::ofstream(home_->hostFolder() / "Presets" / "Advanced Output" / "Lace.xml", std::ios::binary)
      << file(screen("Stage", layers), size("2560", "1440"));
  host::LogCapture::clear();
  h().set("Layout", 0.0f);
  const char* const said = "KORVA setup 'Lace': 1 masked slices left out, their outlines and masks too detailed to cut";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (host::LogCapture::linesWith(said).empty() && std::chrono::steady_clock::now() < deadline) {
    h().frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(host::LogCapture::linesWith(said).size(), 1u) << testing::PrintToString(host::LogCapture::lines());
  const std::vector<std::thread::id> callers = host::LogCapture::callerThreads();
  ASSERT_EQ(callers.size(), host::LogCapture::lines().size());
  for (std::size_t i = 0; i < callers.size(); ++i) {
    EXPECT_EQ(callers[i], std::this_thread::get_id()) << host::LogCapture::lines()[i];
  }
}

}  // namespace
}  // namespace fx::test
