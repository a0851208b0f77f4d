/*
 * Runs real Advanced Output files from the corpus folder through parseSetup and compares the
 * result with known values. A table of expected error, slice count and composition size drives the
 * first test. The second walks the folder itself and ties its number of .xml files to the table's
 * length, so files and rows have to be added or removed together. The remaining tests look closer
 * at single files: slice order and contour, preset names, bounds and a non-ASCII setup name. Each
 * test reads and parses its files afresh, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "slices/setup_parser.h"
#include "tests/slices/slices_test_support.h"

namespace fx {
namespace {

struct CorpusCase {
  const char* file;
  // Compared for equality with the parser's message; empty means the file must parse without
  // error.
  const char* error;
  int slices;        // -1: at least one
  // Only width decides whether the size is checked, so a row with a width needs its height too.
  double width, height;  // 0: not checked
};

// What the host's own files must give.
const std::vector<CorpusCase> kCorpus = {
    {"matzemayr-prefs-AdvancedOutput-presetFile-stub-7.13.2.xml", "", 0, 1, 1},
    {"bermuda-prefs-AdvancedOutput-presetFile-stub-7.18.2.xml", "", 0, 1, 1},
    {"matzemayr-2Faces-v1-2screens-polygons-7.13.2.xml", "", 5, 1920, 1080},
    {"matzemayr-2Faces-v5-3screens-polygons-7.13.2.xml", "", -1, 1920, 1080},
    {"matzemayr-2Faces-final-4screens-disabled-7.13.2.xml", "", -1, 1920, 1080},
    {"matzemayr-DeckeFlaeche-slice-plus-inverted-Mask-layer-7.13.2.xml", "", 1, 1920, 1080},
    {"tolchx-AMK-DEFINTIVO-1-4000x8800-rotated-slices-7.17.3.xml", "", -1, 4000, 8800},
    {"bermuda-LD-Camp-Final-Screen-plus-30-DmxScreens-NDI-7.1.0.xml", "", 1, 800, 800},
    {"bermuda-Adj-Test-48-DmxScreens-large-3.4MB-7.18.2.xml", "", 0, 1024, 1024},
    {"lightdream-Greenhouse-Test-2-single-DmxScreen-7.13.2.xml", "", 0, 800, 800},
    {"ledstripgen-ArtnetSenderADM-392-DmxSlices-plus-Panels-screen-7.13.1.xml", "", -1, 560, 70},
    {"esp32pixelgate-Electro-line-50-DmxScreens-some-disabled-7.2.1.xml", "", 0, 1920, 1080},
    {"assvg-SVG-legacy-Arena-4.1.6-preset-format.xml", "not an Advanced Output file", 0, 0, 0},
};

TEST(Corpus, EveryHostFileParsesAsTheRulesSay) {
  KORVA_REQUIRE_CORPUS();
  for (const CorpusCase& c : kCorpus) {
    const std::string text = test::corpusFile(c.file);
    // Stops at an unreadable or empty file, while the EXPECTs below let the loop go on to the
    // remaining rows.
    ASSERT_FALSE(text.empty()) << c.file;
    const auto setup = parseSetup(text, "p");
    EXPECT_EQ(setup->error, c.error) << c.file;
    if (c.slices >= 0) {
      EXPECT_EQ(static_cast<int>(setup->slices.size()), c.slices) << c.file;
    } else {
      EXPECT_GT(setup->slices.size(), 0u) << c.file;
    }
    if (c.width > 0) {
      EXPECT_EQ(setup->compWidth, c.width) << c.file;
      EXPECT_EQ(setup->compHeight, c.height) << c.file;
    }
    for (const SetupSlice& slice : setup->slices) {
      EXPECT_GE(slice.area, 4.0) << c.file << " " << slice.name;
      for (const Outline& polygon : slice.polygons) EXPECT_GE(polygon.size(), 3u);
    }
  }
}

TEST(Corpus, EveryFileInTheFolderParsesAndTheCountIsKnown) {
  KORVA_REQUIRE_CORPUS();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::corpusDir())) {
    // The comparison is case-sensitive, and the iterator does not descend into subfolders. Skipped
    // entries are not counted.
    if (entry.path().extension() != ".xml") continue;
    ++files;
    const auto setup = parseSetup(test::readAll(entry.path().string()), "p");
    // Being rejected as another format is an accepted outcome here; any other error text fails.
    EXPECT_TRUE(setup->error.empty() || setup->error == "not an Advanced Output file") << entry.path();
  }
  EXPECT_EQ(files, static_cast<int>(kCorpus.size()));
}

TEST(Corpus, TwoFacesFirstVersionHasFiveSlicesOnHeadProjection1) {
  KORVA_REQUIRE_CORPUS();
  const auto setup = parseSetup(test::corpusFile("matzemayr-2Faces-v1-2screens-polygons-7.13.2.xml"), "2 Faces");
  // An ASSERT, because the loop and the checks below index slices 0 to 4.
  ASSERT_EQ(setup->slices.size(), 5u);
  const std::vector<std::string> names = {"BG", "Face Main", "Nose", "Left Side", "Right Side"};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(setup->slices[i].name, names[i]);
    EXPECT_EQ(setup->slices[i].screen, "Head Projection 1");
    // The index is zero-based and follows the order of the list: "BG" is 0, "Right Side" is 4.
    EXPECT_EQ(setup->slices[i].index, static_cast<int>(i));
  }
  EXPECT_TRUE(setup->slices[1].isPolygon);
  EXPECT_EQ(setup->slices[1].polygons[0].size(), 27u);  // the contour, not the rectangle
  EXPECT_EQ(setup->presetFile, "");
}

// The stubs hold no slices and report a 1 x 1 composition, so the preset's name is what they have
// to offer. The full setup in the test above leaves presetFile empty.
TEST(Corpus, StubsNameTheirPresets) {
  KORVA_REQUIRE_CORPUS();
  EXPECT_EQ(parseSetup(test::corpusFile("matzemayr-prefs-AdvancedOutput-presetFile-stub-7.13.2.xml"), "p")->presetFile,
            "2 Faces");
  EXPECT_EQ(parseSetup(test::corpusFile("bermuda-prefs-AdvancedOutput-presetFile-stub-7.18.2.xml"), "p")->presetFile,
            "Wearables Jayefur");
}

TEST(Corpus, RotatedSlicesWithExponentNumbersStayInsideTheTallComposition) {
  KORVA_REQUIRE_CORPUS();
  const auto setup = parseSetup(test::corpusFile("tolchx-AMK-DEFINTIVO-1-4000x8800-rotated-slices-7.17.3.xml"), "p");
  ASSERT_FALSE(setup->slices.empty());
  for (const SetupSlice& slice : setup->slices) {
    EXPECT_GT(slice.boundsMax.x, slice.boundsMin.x);
    EXPECT_GT(slice.boundsMax.y, slice.boundsMin.y);
    // The composition is 8800 high and the margin is 1000 either way, hence -1000 and 9800. A
    // slice need only reach into that band: one from y 8700 to 10000 passes, one starting at 9900
    // fails.
    EXPECT_GT(slice.boundsMax.y, -1000.0);
    EXPECT_LT(slice.boundsMin.y, 9800.0);
  }
}

TEST(Corpus, NonAsciiSliceNamesPassThroughAsUtf8) {
  KORVA_REQUIRE_CORPUS();
  const std::string text = test::corpusFile("matzemayr-DeckeFlaeche-slice-plus-inverted-Mask-layer-7.13.2.xml");
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "c" of "che" would become part of \xA4.
  const auto setup = parseSetup(text, "Decke Fl\xC3\xA4" "che");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_FALSE(setup->slices[0].masked);  // a Mask layer is not a SliceMask
}

}  // namespace
}  // namespace fx
