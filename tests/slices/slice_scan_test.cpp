#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "slices/slice_scan.h"
#include "tests/slices/setup_fixtures.h"
#include "tests/slices/slices_test_support.h"
#include "tests/support/allocation_counter.h"

namespace fx {
namespace {

using namespace test::aof;

// A relative path with this system's separator, as the scan joins the paths it reports.
std::string nativePath(std::string path) {
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  return path;
}

const std::string kArenaPresets = nativePath("Resolume Arena/Presets/Advanced Output/");
const std::string kArenaCurrent = nativePath("Resolume Arena/Preferences/AdvancedOutput.xml");
const std::string kAvenuePresets = nativePath("Resolume Avenue/Presets/Advanced Output/");
const std::string kAvenueCurrent = nativePath("Resolume Avenue/Preferences/AdvancedOutput.xml");

// A preset text with one slice of the given width, so that files can be told apart.
std::string presetText(double width, const std::string& compSize = size("1920", "1080")) {
  return file(screen("S", slice("s", pts({{0, 0}, {width, 0}, {width, 100}, {0, 100}}))), compSize);
}

std::string stubText(const std::string& preset) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ScreenSetup name=\"ScreenSetup\" presetFile=\"" + preset +
         "\">\n\t<versionInfo name=\"Resolume Arena\"/>\n</ScreenSetup>\n";
}

std::vector<std::string> namesOf(const std::vector<SetupPtr>& setups) {
  std::vector<std::string> names;
  for (const SetupPtr& s : setups) names.push_back(s->name + (s->isCurrent ? "*" : ""));
  return names;
}

class Scan : public ::testing::Test {
 protected:
  std::string write(const std::string& relative, const std::string& text, int64_t time) {
    const std::string path = docs_.write(relative, text);
    test::setModifiedTime(path, time);
    return path;
  }
  ScanResult scan(size_t readLimit = static_cast<size_t>(kMaxSetupFileBytes)) {
    ScanResult result = scanSetups(docs_.path(), cache_, readLimit);
    cache_ = result.cache;
    return result;
  }

  test::TempFolder docs_;
  SliceCache cache_;
};

TEST_F(Scan, WithoutHostFoldersNothingIsFound) {
  const ScanResult result = scan();
  EXPECT_FALSE(result.changed);
  EXPECT_TRUE(result.cache.empty());
  EXPECT_TRUE(result.setups.empty());
}

TEST_F(Scan, CandidatesAreTheConfigurationThenThePresetsPerHost) {
  write(kArenaPresets + "b.xml", "x", 1);
  write(kArenaPresets + "A.XML", "x", 1);
  write(kArenaPresets + "notes.txt", "x", 1);
  write(kAvenuePresets + "c.xml", "x", 1);
  const std::vector<PresetFile> files = findPresetFiles(docs_.path());
  std::vector<std::string> seen;
  for (const PresetFile& f : files) seen.push_back(f.path.substr(docs_.path().size() + 1) + (f.isCurrent ? "*" : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{kArenaCurrent + "*", kArenaPresets + "A.XML", kArenaPresets + "b.xml",
                                            kAvenueCurrent + "*", kAvenuePresets + "c.xml"}));
  EXPECT_EQ(files[3].host, 1);
}

TEST_F(Scan, PresetNamesComeFromFileNames) {
  EXPECT_EQ(presetNameOf("/d/x.xml"), "x");
  EXPECT_EQ(presetNameOf("/d/a.XML"), "a");
  EXPECT_EQ(presetNameOf("C:\\d\\AdvancedOutput.xml"), "AdvancedOutput");
  EXPECT_EQ(presetNameOf("/d/.xml"), ".xml");  // not longer than 4 bytes
  EXPECT_EQ(presetNameOf("plain.xml"), "plain");
}

TEST_F(Scan, FilesAppearStayChangeAreTouchedAndDisappear) {
  const std::string a = write(kArenaPresets + "a.xml", presetText(100), 100);
  ScanResult result = scan();
  ASSERT_TRUE(result.changed);
  ASSERT_EQ(namesOf(result.setups), (std::vector<std::string>{"a"}));
  const SetupPtr first = result.setups[0];
  EXPECT_EQ(first->path, a);
  EXPECT_EQ(first->modifiedTime, 100);
  EXPECT_FALSE(first->isCurrent);

  result = scan();  // unchanged: nothing read again
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(cache_.at(a).setup, first);

  test::setModifiedTime(a, 101);  // touched: read again although the content is the same
  result = scan();
  EXPECT_TRUE(result.changed);
  ASSERT_EQ(result.setups.size(), 1u);
  EXPECT_NE(result.setups[0], first);
  EXPECT_EQ(result.setups[0]->hash, first->hash);

  docs_.write(kArenaPresets + "a.xml", presetText(1000));  // new size, same time
  test::setModifiedTime(a, 101);
  result = scan();
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(result.setups[0]->slices[0].boundsMax.x, 1000.0);

  std::filesystem::remove(a);
  result = scan();
  EXPECT_TRUE(result.changed);
  EXPECT_TRUE(result.setups.empty());
  EXPECT_TRUE(result.cache.empty());
}

// Whichever single allocation of a scan fails (the system out of memory), the scan either throws
// before it has a cache to hand back (the worker then keeps its old one and tries again) or hands
// back every file, each either read completely or kept as unreadable under its time and size and
// logged once by its path. An unreadable file is not read again until it changes; once it does,
// a clean scan offers every setup: nothing is lost for good.
TEST_F(Scan, OneAllocationFailingAnywhereInAScanLosesNothingForGood) {
  const std::vector<std::string> paths = {write(kArenaCurrent, presetText(300), 300),
                                          write(kArenaPresets + "a.xml", presetText(100), 100),
                                          write(kAvenuePresets + "b.xml", presetText(200), 200)};
  const std::vector<std::string> all = {"AdvancedOutput*", "b", "a"};
  test::startCountingAllocations();
  const ScanResult clean = scanSetups(docs_.path(), {});
  const int allocations = test::stopCountingAllocations();
  ASSERT_EQ(namesOf(clean.setups), all);

  int skippedFiles = 0;
  for (int nth = 1; nth <= allocations; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + " of " + std::to_string(allocations));
    test::HostLog log;
    SliceCache cache;
    test::failAllocation(nth);
    try {
      cache = scanSetups(docs_.path(), {}).cache;
    } catch (const std::bad_alloc&) {
      ASSERT_TRUE(test::HostLog::lines().empty());
    }
    ASSERT_FALSE(test::allocationFailurePending());
    if (!cache.empty()) {
      ASSERT_EQ(cache.size(), paths.size());
      std::vector<std::string> expectedLog;
      for (const auto& [path, entry] : cache) {
        if (entry.setup) continue;
        expectedLog.push_back("KORVA setup file '" + path + "' skipped: std::bad_alloc");
        EXPECT_EQ(entry.size, static_cast<int64_t>(test::readAll(path).size()));
      }
      EXPECT_EQ(test::HostLog::lines(), expectedLog);
      EXPECT_LE(expectedLog.size(), 1u);
      skippedFiles += static_cast<int>(expectedLog.size());
      const ScanResult again = scanSetups(docs_.path(), cache);  // nothing changed: nothing read
      EXPECT_FALSE(again.changed);
      EXPECT_EQ(again.setups.size(), 0u);
    }
    for (size_t i = 0; i < paths.size(); ++i) test::setModifiedTime(paths[i], 1000 * nth + static_cast<int64_t>(i));
    EXPECT_EQ(namesOf(scanSetups(docs_.path(), cache).setups), (std::vector<std::string>{"b", "a", "AdvancedOutput*"}));
  }
  // Reading and parsing make most of a scan's allocations, so some faults were absorbed by
  // skipping one file rather than failing the scan.
  EXPECT_GT(skippedFiles, 0);
}

TEST_F(Scan, OrderIsNewestFirstThenTheConfigurationInUse) {
  write(kArenaPresets + "A.xml", presetText(100), 100);
  write(kArenaPresets + "B.xml", presetText(200), 200);
  write(kArenaCurrent, presetText(300), 200);
  const ScanResult result = scan();
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"AdvancedOutput*", "B", "A"}));
}

TEST_F(Scan, OnlySetupsWithSlicesAreOffered) {
  write(kArenaPresets + "empty.xml", file(""), 100);
  write(kArenaPresets + "junk.xml", "not xml at all", 100);
  write(kArenaPresets + "ok.xml", presetText(100), 50);
  const ScanResult result = scan();
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(result.cache.size(), 3u);
  EXPECT_EQ(result.cache.at(docs_.path(kArenaPresets + "junk.xml")).setup->error, "not an Advanced Output file");
}

TEST_F(Scan, AFileBeingWrittenIsSkippedWhileEmptyAndSettlesOnItsFinalContent) {
  const std::string text = file(screen("S", slice("one", square(0, 0, 100)) + slice("two", square(200, 0, 100))));
  const std::string path = write(kArenaPresets + "w.xml", "", 100);
  ScanResult result = scan();
  EXPECT_FALSE(result.changed);
  EXPECT_TRUE(result.cache.empty());

  // Half written, broken off inside the second slice's tag: offered with its error and first slice.
  const size_t cut = text.find("two") + 2;
  docs_.write(kArenaPresets + "w.xml", text.substr(0, cut));
  test::setModifiedTime(path, 101);
  result = scan();
  ASSERT_EQ(result.setups.size(), 1u);
  EXPECT_EQ(result.setups[0]->error, "xml error");
  EXPECT_EQ(result.setups[0]->slices.size(), 1u);

  docs_.write(kArenaPresets + "w.xml", text);
  test::setModifiedTime(path, 102);
  result = scan();
  ASSERT_EQ(result.setups.size(), 1u);
  EXPECT_EQ(result.setups[0]->error, "");
  EXPECT_EQ(result.setups[0]->slices.size(), 2u);
  EXPECT_FALSE(scan().changed);
}

TEST_F(Scan, FilesBeyond64MiBAreSkipped) {
  const std::string big = write(kArenaPresets + "big.xml", "", 100);
  std::filesystem::resize_file(big, kMaxSetupFileBytes + 1);
  write(kArenaPresets + "ok.xml", presetText(100), 100);
  ScanResult result = scan();
  EXPECT_EQ(result.cache.count(big), 0u);
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"ok"}));

  std::filesystem::resize_file(big, kMaxSetupFileBytes);  // exactly the limit is read
  test::setModifiedTime(big, 100);
  result = scan();
  ASSERT_EQ(result.cache.count(big), 1u);
  ASSERT_NE(result.cache.at(big).setup, nullptr);
  EXPECT_EQ(result.cache.at(big).setup->error, "not an Advanced Output file");
}

// A file whose reading fails (here: it holds more than the read limit by the time it is read) is
// cached without a setup, offered to nobody, and not read again while its time and size stay the
// same: a later scan whose read would succeed still keeps the empty entry. A new time, or a new
// size, makes the next scan read it again.
TEST_F(Scan, AFileThatCannotBeReadIsCachedEmptyUntilItsTimeOrSizeChanges) {
  const std::string a = write(kArenaPresets + "a.xml", presetText(100), 100);
  const size_t tooSmall = 16;
  ScanResult result = scan(tooSmall);
  EXPECT_TRUE(result.changed);
  ASSERT_EQ(result.cache.count(a), 1u);
  EXPECT_EQ(result.cache.at(a).setup, nullptr);
  EXPECT_EQ(result.cache.at(a).modifiedTime, 100);
  EXPECT_TRUE(result.setups.empty());

  result = scan();
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(result.cache.at(a).setup, nullptr);
  EXPECT_TRUE(result.setups.empty());

  test::setModifiedTime(a, 101);
  result = scan();
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"a"}));

  // The same with a new size at the same time.
  docs_.write(kArenaPresets + "a.xml", presetText(1000));
  test::setModifiedTime(a, 101);
  EXPECT_TRUE(scan(tooSmall).changed);
  EXPECT_EQ(cache_.at(a).setup, nullptr);
  EXPECT_FALSE(scan().changed);
  docs_.write(kArenaPresets + "a.xml", presetText(10000));
  test::setModifiedTime(a, 101);
  result = scan();
  EXPECT_TRUE(result.changed);
  ASSERT_EQ(result.setups.size(), 1u);
  EXPECT_EQ(result.setups[0]->slices[0].boundsMax.x, 10000.0);
}

// Current hosts keep only a stub naming the preset in use; that preset is the setup in use.
TEST_F(Scan, AStubMakesTheNamedPresetTheSetupInUse) {
  write(kArenaPresets + "Show.xml", presetText(100), 100);
  write(kArenaPresets + "Newer.xml", presetText(200), 200);
  write(kArenaCurrent, stubText("Show"), 300);
  ScanResult result = scan();
  ASSERT_EQ(namesOf(result.setups), (std::vector<std::string>{"Show*", "Newer"}));
  EXPECT_EQ(result.setups[0]->modifiedTime, 300);
  EXPECT_EQ(result.setups[0]->path, docs_.path(kArenaPresets + "Show.xml"));

  // The preset's own time counts when it is the later one; the order rule itself stays.
  write(kArenaCurrent, stubText("Show"), 50);
  result = scan();
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"Newer", "Show*"}));
  EXPECT_EQ(result.setups[1]->modifiedTime, 100);

  // Switching presets rewrites the stub.
  write(kArenaCurrent, stubText("Newer"), 400);
  result = scan();
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"Newer*", "Show"}));
}

TEST_F(Scan, AStubNamingAnAbsentOrForeignPresetChangesNothing) {
  write(kArenaPresets + "Show.xml", presetText(100), 100);
  write(kAvenuePresets + "Other.xml", presetText(200), 50);
  write(kArenaCurrent, stubText("Missing"), 300);
  write(kAvenueCurrent, stubText("Show"), 300);  // Arena's preset is not Avenue's
  const ScanResult result = scan();
  EXPECT_EQ(namesOf(result.setups), (std::vector<std::string>{"Show", "Other"}));
}

TEST_F(Scan, TheHostsOwnStubPairMakesTwoFacesTheSetupInUse) {
  KORVA_REQUIRE_CORPUS();
  write(kArenaCurrent, test::corpusFile("matzemayr-prefs-AdvancedOutput-presetFile-stub-7.13.2.xml"), 300);
  write(kArenaPresets + "2 Faces.xml", test::corpusFile("matzemayr-2Faces-v1-2screens-polygons-7.13.2.xml"), 100);
  write(kArenaPresets + "Decke Fl\xC3\xA4" "che.xml",
        test::corpusFile("matzemayr-DeckeFlaeche-slice-plus-inverted-Mask-layer-7.13.2.xml"), 200);
  write(kAvenueCurrent, test::corpusFile("bermuda-prefs-AdvancedOutput-presetFile-stub-7.18.2.xml"), 500);
  const ScanResult result = scan();
  ASSERT_EQ(namesOf(result.setups), (std::vector<std::string>{"2 Faces*", "Decke Fl\xC3\xA4" "che"}));
  EXPECT_EQ(result.setups[0]->slices.size(), 5u);
}

}  // namespace
}  // namespace fx
