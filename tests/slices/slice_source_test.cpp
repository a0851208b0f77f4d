#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "slices/slice_client.h"
#include "slices/slice_source.h"
#include "tests/slices/setup_fixtures.h"
#include "tests/slices/slices_test_support.h"
#include "tests/support/allocation_counter.h"

namespace fx {
namespace {

using namespace std::chrono_literals;
using namespace test::aof;

SetupPtr setupOfSize(const std::string& name, double width, double height) {
  auto setup = std::make_shared<Setup>();
  setup->name = name;
  setup->compWidth = width;
  setup->compHeight = height;
  return setup;
}

TEST(ChooseSetup, ExactSizeThenAspectThenFirst) {
  const SetupPtr hd = setupOfSize("hd", 1920, 1080);
  const SetupPtr hdNoisy = setupOfSize("hd noisy", 1920.000244140625, 1079.5);
  const SetupPtr small = setupOfSize("720", 1280, 720);
  const SetupPtr uhd = setupOfSize("uhd", 3840, 2160);
  const SetupPtr square = setupOfSize("square", 800, 800);
  struct Case {
    std::vector<SetupPtr> published;
    int width, height;
    SetupPtr expected;
  };
  const std::vector<Case> cases = {
      {{small, hd}, 1920, 1080, hd},        // exact size beats newer
      {{hd, uhd}, 1280, 720, hd},           // same aspect: the first in order
      {{uhd, hd}, 1280, 720, uhd},
      {{hd, square}, 1000, 1000, square},   // aspect 1:1
      {{hd, uhd}, 1000, 1000, hd},          // nothing fits: the first
      {{square, hdNoisy}, 1920, 1080, hdNoisy},  // sizes are rounded, halves away from zero
      {{hd, square}, 800, 0, hd},           // height 0: no aspect comparison
      {{hd, square}, 800, 800, square},
      {{}, 1920, 1080, nullptr},
      {{hd}, 0, 0, hd},
      {{hd}, -5, -5, hd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseSetup(c.published, c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

// The worker keeps running after a test ends, so every source of these tests is deliberately
// never destroyed (as the process-wide one never is).
SliceSource& newSource(const std::string& documents) {
  SliceSource::Options options;
  options.documentsFolder = [documents] { return documents; };
  options.activePoll = 20ms;
  options.idlePoll = 50ms;
  return *new SliceSource(options);
}

std::string presetText(double width) {
  return file(screen("S", slice("s", pts({{0, 0}, {width, 0}, {width, 100}, {0, 100}}))), size("1920", "1080"));
}

const std::string kPresets = "Resolume Arena/Presets/Advanced Output/";

// Waits until the worker has completed scans that started after now.
void waitForFreshScans(SliceSource& source) {
  const int64_t before = source.scanCount();
  ASSERT_TRUE(test::eventually([&] { return source.scanCount() >= before + 2; }));
}

TEST(SliceSourceWorker, WithNoHostFoldersNothingIsPublished) {
  test::TempFolder docs;
  SliceSource& source = newSource(docs.path());
  SliceClient client(source);
  waitForFreshScans(source);
  EXPECT_EQ(client.current(1920, 1080), nullptr);
  EXPECT_EQ(source.generation(), 0);
}

TEST(SliceSourceWorker, FollowsFilesAsTheyAppearChangeAndDisappear) {
  test::TempFolder docs;
  const std::string a = docs.write(kPresets + "a.xml", presetText(100));
  test::setModifiedTime(a, 1000);
  SliceSource& source = newSource(docs.path());
  EXPECT_EQ(source.users(), 0);
  SliceClient client(source);
  EXPECT_EQ(source.users(), 1);
  EXPECT_TRUE(source.started());
  ASSERT_TRUE(test::eventually([&] { return client.current(1920, 1080) != nullptr; }));
  const SetupPtr first = client.current(1920, 1080);
  EXPECT_EQ(first->name, "a");
  const int64_t generation = source.generation();

  waitForFreshScans(source);  // unchanged files publish nothing
  EXPECT_EQ(source.generation(), generation);
  EXPECT_EQ(client.current(1920, 1080), first);

  test::setModifiedTime(a, 1001);  // touched
  ASSERT_TRUE(test::eventually([&] { return source.generation() > generation; }));
  EXPECT_NE(client.current(1920, 1080), first);

  const std::string b = docs.write(kPresets + "b.xml", presetText(200));
  test::setModifiedTime(b, 2000);
  ASSERT_TRUE(test::eventually([&] {
    const SetupPtr now = client.current(1920, 1080);
    return now && now->name == "b";
  }));

  std::filesystem::remove(a);
  std::filesystem::remove(b);
  ASSERT_TRUE(test::eventually([&] { return client.current(1920, 1080) == nullptr; }));
}

TEST(SliceSourceWorker, ASecondClientScansAtOnceAndChangesNothing) {
  test::TempFolder docs;
  test::setModifiedTime(docs.write(kPresets + "a.xml", presetText(100)), 1000);
  SliceCache unused;
  SliceSource::Options options;
  options.documentsFolder = [path = docs.path()] { return path; };
  options.activePoll = 1h;  // so that only subscriptions make the worker scan
  options.idlePoll = 1h;
  SliceSource& source = *new SliceSource(options);
  auto first = std::make_unique<SliceClient>(source);
  ASSERT_TRUE(test::eventually([&] { return first->current(1920, 1080) != nullptr; }));
  const int64_t generation = source.generation();
  const int64_t scans = source.scanCount();
  const SetupPtr chosen = first->current(1920, 1080);

  SliceClient second(source);
  ASSERT_TRUE(test::eventually([&] { return source.scanCount() > scans; }));
  EXPECT_EQ(source.generation(), generation);
  EXPECT_EQ(second.current(1920, 1080), chosen);
  first.reset();
  EXPECT_EQ(source.users(), 1);
}

TEST(SliceSourceWorker, WithoutClientsItStopsScanningAndALaterClientSeesTheListAtOnce) {
  test::TempFolder docs;
  test::setModifiedTime(docs.write(kPresets + "a.xml", presetText(100)), 1000);
  SliceSource& source = newSource(docs.path());
  {
    SliceClient client(source);
    ASSERT_TRUE(test::eventually([&] { return client.current(1920, 1080) != nullptr; }));
  }
  EXPECT_EQ(source.users(), 0);
  // A scan that was already running when the client left may still finish, however long a loaded
  // machine keeps it off the processor; no further one may start (the idle poll would give four).
  const int64_t scans = source.scanCount();
  std::this_thread::sleep_for(200ms);
  EXPECT_LE(source.scanCount(), scans + 1);
  SliceClient later(source);
  EXPECT_NE(later.current(1920, 1080), nullptr);  // the list was kept
}

TEST(SliceSourceWorker, ManyClientsOnManyThreadsReadWhileFilesChange) {
  test::TempFolder docs;
  const std::string a = docs.write(kPresets + "a.xml", presetText(100));
  SliceSource& source = newSource(docs.path());
  std::atomic<bool> stop{false};
  std::atomic<int> seen{0};
  std::vector<std::thread> renderers;
  for (int t = 0; t < 4; ++t) {
    renderers.emplace_back([&, t] {
      SliceClient client(source);
      while (!stop.load()) {
        const SetupPtr setup = client.current(1920 + t, 1080);
        if (setup && !setup->slices.empty()) seen.fetch_add(1);
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    docs.write(kPresets + "a.xml", presetText(100 + i));
    test::setModifiedTime(a, 1000 + i);
    std::this_thread::sleep_for(5ms);
  }
  stop = true;
  for (std::thread& t : renderers) t.join();
  EXPECT_GT(seen.load(), 0);
  EXPECT_EQ(source.users(), 0);
}

std::vector<std::string> publishedNames(SliceSource& source) {
  std::vector<std::string> names;
  for (const SetupPtr& setup : source.published()) names.push_back(setup->name);
  std::sort(names.begin(), names.end());
  return names;
}

// One allocation on the worker thread fails, as it does when the system runs out of memory. The
// fault is armed by the seam every scan starts with (asking for the Documents folder), on the
// worker's own thread, so that it hits that scan and nothing else. An exception escaping the
// worker would end the process: the host's.
struct WorkerFault {
  const char* where;
  int nth;
  size_t minBytes;
  const char* logLine;        // the one line logged, "%s" standing for the skipped file's path
  bool skipsTheLargeFile;     // the file is skipped until it changes; else the scan is retried
};

TEST(SliceSourceWorker, AnAllocationFailingOnTheWorkerNeitherEndsItNorLosesASetupForGood) {
  const std::vector<WorkerFault> faults = {
      // The only allocations of a megabyte or more grow the text of the large file while it is read.
      {"reading a file", 1, 1 << 20, "KORVA setup file '%s' skipped: std::bad_alloc", true},
      // The first allocations after the Documents folder list the host's folders.
      {"listing the folders", 3, 0, "KORVA slice scan failed: std::bad_alloc", false},
  };
  for (const WorkerFault& fault : faults) {
    SCOPED_TRACE(fault.where);
    test::HostLog log;
    test::TempFolder docs;
    const std::string small = docs.write(kPresets + "small.xml", presetText(100));
    test::setModifiedTime(small, 1000);
    std::string slices;
    for (int i = 0; slices.size() < (3u << 20); ++i) slices += slice("s" + std::to_string(i), square(i % 1000 * 4, i / 1000 * 4, 3));
    const std::string large = docs.write(kPresets + "large.xml", file(screen("S", slices)));
    test::setModifiedTime(large, 2000);

    auto armed = std::make_shared<std::atomic<bool>>(true);
    SliceSource::Options options;
    options.documentsFolder = [documents = docs.path(), armed, fault] {
      if (armed->exchange(false)) test::failAllocation(fault.nth, fault.minBytes);
      return documents;
    };
    options.activePoll = 20ms;
    options.idlePoll = 50ms;
    SliceSource& source = *new SliceSource(options);  // never destroyed: its worker runs on
    SliceClient client(source);

    const std::vector<std::string> both = {"large", "small"};
    if (fault.skipsTheLargeFile) {
      ASSERT_TRUE(test::eventually([&] { return !source.published().empty(); }));
      EXPECT_EQ(publishedNames(source), std::vector<std::string>{"small"});
      // Cached as unreadable: later scans neither read it again nor log it again.
      waitForFreshScans(source);
      EXPECT_EQ(publishedNames(source), std::vector<std::string>{"small"});
      test::setModifiedTime(large, 2001);
    }
    EXPECT_TRUE(test::eventually([&] { return publishedNames(source) == both; }, 30s));
    waitForFreshScans(source);  // the worker goes on
    EXPECT_EQ(publishedNames(source), both);
    char expected[512];
    std::snprintf(expected, sizeof expected, fault.logLine, large.c_str());
    EXPECT_EQ(test::HostLog::lines(), std::vector<std::string>{expected});
  }
}

// The refusal is made with an address-space limit (setrlimit), which Windows does not have.
#if !defined(_WIN32)
// The address and thread sanitizers reserve huge shadow memory, so no address-space limit fits them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVA_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVA_SHADOW_MEMORY 1
#endif
#endif

// The system refusing a thread must neither crash nor throw into the host's GL initialise; the
// next subscription tries again. A real refusal: the address space is limited so that no thread
// stack fits.
TEST(SliceSourceWorkerDeathTest, AThreadThatCannotStartIsRolledBackAndRetried) {
#if defined(KORVA_SHADOW_MEMORY)
  GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempFolder docs;
  test::setModifiedTime(docs.write(kPresets + "a.xml", presetText(100)), 1000);
  const std::string documents = docs.path();
  EXPECT_EXIT(
      {
        SliceSource& source = newSource(documents);
        rlimit original {};
        getrlimit(RLIMIT_AS, &original);
        // Current usage plus 1 MiB: far less than a thread stack.
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        rlimit tight = original;
        tight.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (1 << 20);
        if (pages == 0 || setrlimit(RLIMIT_AS, &tight) != 0) std::_Exit(3);
        bool threw = false;
        try {
          SliceClient refused(source);
          if (source.started() || refused.current(1920, 1080) != nullptr) std::_Exit(4);
        } catch (...) {
          threw = true;
        }
        setrlimit(RLIMIT_AS, &original);
        if (threw) std::_Exit(5);
        SliceClient retried(source);
        if (!source.started()) std::_Exit(6);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (retried.current(1920, 1080) == nullptr && std::chrono::steady_clock::now() < end) {
          std::this_thread::sleep_for(5ms);
        }
        std::_Exit(retried.current(1920, 1080) ? 0 : 7);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}
#endif

}  // namespace
}  // namespace fx
