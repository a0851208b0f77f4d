// Each hostile Advanced Output file alone in the host's presets folder, in small (the long form
// at full size is build/tools/stress/rimflare-stress --hostile, which also reports the slowest
// frames): the plugin keeps drawing through the worker's reading and draws borders afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tools/stress/stress_host.h"
#include "tools/stress/hostile_run.h"

namespace fx::stress {
namespace {

TEST(HostileFiles, EachAloneInThePresetsFolderIsReadWithoutHarmAndBordersAreStillDrawn) {
  StressHost host(test::pluginPath());
  ASSERT_TRUE(host.ready()) << host.error();

  HostileOptions options;
  options.documents = host.documents();
  options.corpus = test::corpusDir();
  options.width = 192;
  options.height = 108;
  options.scale = 0.01;
  options.deadlineSeconds = 60.0;
  const std::vector<HostileResult> results = runHostileFiles(host.library(), options);

  ASSERT_EQ(results.size(), hostileFileCases().size());
  for (const HostileResult& r : results) {
    SCOPED_TRACE(r.name + ": " + r.what);
    EXPECT_TRUE(r.pickedUp) << "the worker's result never reached the picture";
    EXPECT_FALSE(r.framesFailed) << "a frame failed, left a GL error or the host's state";
    EXPECT_TRUE(r.bordersDrawn) << r.drawn;
  }
}

}  // namespace
}  // namespace fx::stress
