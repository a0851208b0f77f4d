// The short form of the stress run: sixteen instances of the real library on one GL context,
// driven interleaved with random host calls while another thread rewrites the host's Advanced
// Output folders. build/tools/stress/rimflare-stress runs the long form and reports its figures.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/paths.h"
#include "tools/stress/stress_host.h"
#include "tools/stress/stress_run.h"

namespace fx::stress {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define KORVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVA_ASAN 1
#endif
#endif

TEST(Stress, SixteenInstancesKeepTheHostsContractWhileTheFoldersChange) {
  StressHost host(test::pluginPath());
  ASSERT_TRUE(host.ready()) << host.error();

  StressOptions options;
  options.documents = host.documents();
  options.corpus = test::corpusDir();
  options.instances = 16;
  options.framesPerInstance = 16;
  options.seed = 12;
  const StressReport report = runStress(host.library(), options);

  EXPECT_EQ(report.frames, 16 * 16);
  std::string failures;
  for (const std::string& text : report.failureTexts) failures += "\n  " + text;
  EXPECT_EQ(report.failures, 0) << failures;
  EXPECT_GT(report.folderOperations, 0);
#if !defined(KORVA_ASAN)
  // Memory that grows with the frames would show in the second half; the first half may leave the
  // driver's and the allocator's caches at their high-water mark. (AddressSanitizer keeps freed
  // memory in quarantine, and checks leaks itself.)
  EXPECT_TRUE(residentMemorySettled(report))
      << "start " << report.residentStartMiB << " MiB, middle " << report.residentMiddleMiB << " MiB, end "
      << report.residentEndMiB << " MiB";
#endif
}

}  // namespace
}  // namespace fx::stress
