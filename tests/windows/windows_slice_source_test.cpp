// The slice source on Windows, reading real host-written files placed where the host keeps them:
// Documents\Resolume Arena\Preferences and Documents\Resolume Arena\Presets\Advanced Output of the
// Windows user (the test runs with its own user profile, see scripts/wine-run).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "slices/slice_scan.h"
#include "slices/slice_source.h"
#include "tests/support/paths.h"
#include "tests/windows/windows_test_support.h"

namespace {

const std::string kDeckeFlaeche = "Decke Fl\xC3\xA4" "che";

class DocumentsFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string probe;
    if (!fx::readFile(corpusFile("matzemayr-2Faces-v5-3screens-polygons-7.13.2.xml"), probe, 1 << 20)) {
      GTEST_SKIP() << "corpus not available at " << fx::test::corpusDir();
    }
    documents_ = fx::documentsFolder();
    hostFolder_ = fx::joinPath(documents_, "Resolume Arena");
    ASSERT_FALSE(fx::test::wideFileExists(fx::toWide(hostFolder_))) << "not a fresh user profile";
    preferences_ = fx::joinPath(hostFolder_, "Preferences");
    presets_ = fx::joinPath(fx::joinPath(hostFolder_, "Presets"), "Advanced Output");
    ASSERT_TRUE(fx::test::makeFolders(preferences_));
    ASSERT_TRUE(fx::test::makeFolders(presets_));
  }
  void TearDown() override {
    if (hostFolder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(fx::toWide(hostFolder_)), ignored);
  }

  static std::string corpusFile(const std::string& name) { return fx::test::corpusDir() + "/" + name; }

  // Copies a corpus file to folder\name through the program's own file calls.
  static void place(const std::string& corpusName, const std::string& folder, const std::string& name) {
    std::string bytes;
    ASSERT_TRUE(fx::readFile(corpusFile(corpusName), bytes, 64 << 20)) << corpusName;
    ASSERT_TRUE(fx::test::writeFile(fx::joinPath(folder, name), bytes)) << name;
  }

  // The configuration in use goes last, as the host writes it when the user picks a preset: the
  // preset it names is then never older than another preset, even when writing the three files
  // crosses a second of the file times.
  void placeHostFiles() {
    place("matzemayr-DeckeFlaeche-slice-plus-inverted-Mask-layer-7.13.2.xml", presets_, kDeckeFlaeche + ".xml");
    place("matzemayr-2Faces-v5-3screens-polygons-7.13.2.xml", presets_, "2 Faces.xml");
    place("matzemayr-prefs-AdvancedOutput-presetFile-stub-7.13.2.xml", preferences_, "AdvancedOutput.xml");
  }

  std::string documents_;
  std::string hostFolder_;
  std::string preferences_;
  std::string presets_;
};

TEST_F(DocumentsFolderTest, FindsTheHostsFilesUnderTheUsersDocuments) {
  placeHostFiles();
  const std::vector<fx::PresetFile> files = fx::findPresetFiles(documents_);
  // The second host's configuration in use is a candidate too; the scan skips it when absent.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].path, documents_ + "\\Resolume Arena\\Preferences\\AdvancedOutput.xml");
  EXPECT_TRUE(files[0].isCurrent);
  EXPECT_EQ(files[1].path, documents_ + "\\Resolume Arena\\Presets\\Advanced Output\\2 Faces.xml");
  EXPECT_EQ(files[2].path, documents_ + "\\Resolume Arena\\Presets\\Advanced Output\\" + kDeckeFlaeche + ".xml");
  EXPECT_FALSE(files[2].isCurrent);
  EXPECT_EQ(files[3].path, documents_ + "\\Resolume Avenue\\Preferences\\AdvancedOutput.xml");
}

TEST_F(DocumentsFolderTest, ScanParsesTheRealFilesAndNamesPresetsFromUtf16FileNames) {
  placeHostFiles();
  const fx::ScanResult result = fx::scanSetups(documents_, {});
  ASSERT_TRUE(result.changed);
  ASSERT_EQ(result.setups.size(), 2u);
  const fx::SetupPtr* twoFaces = nullptr;
  const fx::SetupPtr* decke = nullptr;
  for (const fx::SetupPtr& setup : result.setups) {
    if (setup->name == "2 Faces") twoFaces = &setup;
    if (setup->name == kDeckeFlaeche) decke = &setup;
  }
  ASSERT_NE(twoFaces, nullptr);
  ASSERT_NE(decke, nullptr);
  EXPECT_EQ((*twoFaces)->slices.size(), 4u);
  EXPECT_EQ((*twoFaces)->compWidth, 1920.0);
  EXPECT_EQ((*twoFaces)->compHeight, 1080.0);
  // The configuration in use only names "2 Faces": that preset is the one in use.
  EXPECT_EQ(result.setups.front()->name, "2 Faces");
  EXPECT_EQ((*decke)->slices.size(), 1u);
  EXPECT_EQ((*decke)->path, presets_ + "\\" + kDeckeFlaeche + ".xml");

  // Nothing changed on disk: the next scan reuses everything.
  const fx::ScanResult again = fx::scanSetups(documents_, result.cache);
  EXPECT_FALSE(again.changed);
}

TEST_F(DocumentsFolderTest, TheWorkerThreadPublishesTheSetupsToAClient) {
  placeHostFiles();
  fx::SliceSource::Options options;
  options.activePoll = std::chrono::milliseconds(20);
  // Never destroyed: its detached worker runs until the process ends.
  auto* source = new fx::SliceSource(options);
  fx::SliceClient client(*source);
  fx::SetupPtr chosen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!chosen && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    chosen = client.current(1920, 1080);
  }
  ASSERT_NE(chosen, nullptr) << "no setup published within 20 s";
  EXPECT_EQ(chosen->name, "2 Faces");
  EXPECT_TRUE(source->started());

  // A new preset dropped into the folder is picked up by a later scan.
  const int64_t generation = source->generation();
  place("matzemayr-2Faces-v1-2screens-polygons-7.13.2.xml", presets_, "Zwei.xml");
  while (source->generation() == generation && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(source->generation(), generation);
  EXPECT_EQ(source->published().size(), 3u);
}

}  // namespace
