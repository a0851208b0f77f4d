// What the guide's prose says of the plugin, where the plugin's own figures can hold it: the style
// groups against the style table, the requirements, the version a VJ can look up, and the sizes
// that decide when a border is built in the background or a file is passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "geometry/only_slices.h"
#include "host/plugin_library.h"
#include "korva_version.h"
#include "platform/files.h"
#include "plugin/gl_requirements.h"
#include "render/frame_settings.h"
#include "render/geometry_build.h"
#include "render/mesh_limits.h"
#include "slices/slice_scan.h"
#include "slices/slice_source.h"
#include "styles/style_table.h"
#include "tests/guide/guide_document.h"
#include "tests/support/paths.h"

namespace {

using fx::stylePresets;

// The guide as one line: a sentence wrapped over several lines reads as it is shown.
std::string prose(const std::string& text) {
  static const std::regex kSpaces("\\s+");
  return std::regex_replace(text, kSpaces, " ");
}

const std::string& guide() {
  static const std::string text = prose(fx::test::guideText());
  return text;
}

// The guide's text in a code span, as the page shows it.
bool quotes(const std::string& text) { return guide().find("`" + text + "`") != std::string::npos; }

// The groups of the first match of `pattern` in the guide; a failure names the pattern.
std::vector<std::string> found(const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(guide(), match, std::regex(pattern))) {
    ADD_FAILURE() << "the guide has no sentence matching " << pattern;
    return {};
  }
  std::vector<std::string> groups;
  for (std::size_t i = 1; i < match.size(); ++i) groups.push_back(match[i].str());
  return groups;
}

// Every match of `pattern`'s first group in `text`.
std::vector<std::string> everyMatch(const std::string& text, const std::string& pattern) {
  std::vector<std::string> matches;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it) {
    matches.push_back((*it)[1].str());
  }
  return matches;
}

// "A, B and C" or "A, B, C" as its names.
std::vector<std::string> names(const std::string& list) {
  static const std::regex kSeparator(", | and ");
  std::vector<std::string> result;
  for (auto it = std::sregex_token_iterator(list.begin(), list.end(), kSeparator, -1); it != std::sregex_token_iterator();
       ++it) {
    result.push_back(it->str());
  }
  return result;
}

int styleIndex(const std::string& name) {
  for (std::size_t i = 0; i < fx::kStyleCount; ++i) {
    if (name == stylePresets[i].name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "the guide names a style \"" << name << "\" that the style table does not have";
  return -1;
}

// The style's band on a 1080-line output at "Thickness" 1, in whole pixels.
long bandPixels(int style) { return std::lround(stylePresets[static_cast<std::size_t>(style)].thicknessFraction * 1080.0f); }

TEST(GuideFacts, TheThinAndTheFrameStylesAreThoseOfTheStyleTable) {
  const std::vector<std::string> thin = found(
      "the thin styles \\(([^)]*)\\) have a band of (\\d+) to (\\d+) pixels, the frame styles \\(([^)]*) to ([^)]*)\\) "
      "a band of (\\d+) to (\\d+) pixels");
  ASSERT_EQ(thin.size(), 7u);
  const long thinWidest = std::stol(thin[2]);
  std::vector<std::string> thinStyles;
  for (std::size_t i = 0; i < fx::kStyleCount; ++i) {
    if (bandPixels(static_cast<int>(i)) <= thinWidest) thinStyles.push_back(stylePresets[i].name);
  }
  EXPECT_EQ(names(thin[0]), thinStyles) << "the styles whose band is at most " << thinWidest << " pixels";
  long thinnest = 1000;
  for (const std::string& name : thinStyles) thinnest = std::min(thinnest, bandPixels(styleIndex(name)));
  EXPECT_EQ(std::stol(thin[1]), thinnest);

  // The frame styles are one run of the table, and exactly the styles of the widest bands.
  const int first = styleIndex(thin[3]);
  const int last = styleIndex(thin[4]);
  ASSERT_LT(first, last);
  const long frameThinnest = std::stol(thin[5]);
  const long frameWidest = std::stol(thin[6]);
  long seenThinnest = 1000;
  long seenWidest = 0;
  for (int i = 0; i < static_cast<int>(fx::kStyleCount); ++i) {
    const bool frame = i >= first && i <= last;
    EXPECT_EQ(bandPixels(i) >= frameThinnest, frame) << stylePresets[static_cast<std::size_t>(i)].name;
    if (frame) {
      seenThinnest = std::min(seenThinnest, bandPixels(i));
      seenWidest = std::max(seenWidest, bandPixels(i));
    }
  }
  EXPECT_EQ(seenThinnest, frameThinnest);
  EXPECT_EQ(seenWidest, frameWidest);

  // "Corners" at "Style": sharp for the frame styles and the ones named, round for every other.
  const std::vector<std::string> sharp = found("the frame styles and ([^)]*) are sharp, every other style round");
  ASSERT_EQ(sharp.size(), 1u);
  std::set<int> alsoSharp;
  for (const std::string& name : names(sharp[0])) alsoSharp.insert(styleIndex(name));
  for (int i = 0; i < static_cast<int>(fx::kStyleCount); ++i) {
    const bool guideSharp = (i >= first && i <= last) || alsoSharp.count(i) > 0;
    EXPECT_EQ(stylePresets[static_cast<std::size_t>(i)].roundCorners, !guideSharp)
        << stylePresets[static_cast<std::size_t>(i)].name;
  }
}

TEST(GuideFacts, TheCostGroupsNameEveryStyleOnce) {
  std::map<std::string, int> named;
  for (const char* group : {"Light", "Middle", "Heavy"}) {
    const std::vector<std::string> list = found(std::string("\\*\\*") + group + "\\*\\* \\([^)]*\\): ([^.]*)\\.");
    if (list.empty()) continue;
    for (const std::string& name : names(list[0])) ++named[name];
  }
  for (std::size_t i = 0; i < fx::kStyleCount; ++i) {
    EXPECT_EQ(named[stylePresets[i].name], 1) << stylePresets[i].name;
    named.erase(stylePresets[i].name);
  }
  for (const auto& [name, count] : named) ADD_FAILURE() << "the cost groups name \"" << name << "\", not a style";
}

TEST(GuideFacts, TheRequirementsAreThePlugins) {
  const std::vector<std::string> gl = everyMatch(guide(), "OpenGL (\\d+\\.\\d+)");
  EXPECT_FALSE(gl.empty()) << "the guide names no OpenGL version";
  for (const std::string& version : gl) {
    EXPECT_EQ(version, std::to_string(fx::kRequiredGlMajor) + "." + std::to_string(fx::kRequiredGlMinor));
  }
  // The README states the glibc the Linux build needs (the release checks the binaries against it).
  std::string readme;
  ASSERT_TRUE(fx::readFile(fx::test::sourceDir() + "/README.md", readme, fx::test::kMostSourceBytes));
  const std::vector<std::string> stated = everyMatch(prose(readme), "glibc (\\d+\\.\\d+)");
  ASSERT_FALSE(stated.empty()) << "README.md states no glibc version";
  const std::vector<std::string> glibc = everyMatch(guide(), "glibc (\\d+\\.\\d+)");
  EXPECT_FALSE(glibc.empty()) << "the guide names no glibc version";
  for (const std::string& version : glibc) EXPECT_EQ(version, stated.front());
}

// The "Only Slices" texts the guide explains, with 8 slices, light what it says they light.
TEST(GuideFacts, TheOnlySlicesExamplesLightWhatTheGuideSays) {
  const struct {
    const char* text;
    const char* lit;  // slices 1 to 8
  } cases[] = {
      {"odd", "10101010"},      {"le", "10101010"},   {"even", "01010101"},   {"chan", "01010101"},
      {"2-4", "01110000"},      {"4-2", "01110000"},  {"2 - 4", "01110000"},  {"5-", "00001111"},
      {"odd 2", "11101010"},    {"1+4+7", "10010010"}, {"1, 3, 6-8", "10100111"}, {"3;6", "00100100"},
      {"xyz", "11111111"},      {"-", "11111111"},    {"9", "00000000"},      {"0", "00000000"},
      {"-3", "00100000"},       {"odds", "10101010"}, {"left", "10101010"},   {"select 3", "10101010"},
      {"change", "01010101"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(quotes(c.text)) << "the guide no longer explains `" << c.text << "`";
    std::string lit;
    for (const std::uint8_t on : fx::parseOnlySlices(c.text, 8)) lit += on != 0 ? '1' : '0';
    EXPECT_EQ(lit, c.lit) << c.text;
  }
}

// The runs of at least four printable characters, as `strings` lists them.
std::vector<std::string> printableRuns(const std::string& bytes) {
  std::vector<std::string> runs;
  std::string run;
  for (const char c : bytes + '\0') {
    if ((c >= 0x20 && c < 0x7f) || c == '\t') {
      run += c;
      continue;
    }
    if (run.size() >= 4) runs.push_back(run);
    run.clear();
  }
  return runs;
}

TEST(GuideFacts, TheVersionIsWhereTheGuideSaysAVjFindsIt) {
  const std::vector<std::string> shown = found("shows only the first two numbers of the release: (\\d+\\.\\d+) for (\\d+\\.\\d+\\.\\d+)");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], KORVA_VERSION_TEXT);
  std::string error;
  const std::unique_ptr<fx::host::PluginLibrary> library = fx::host::PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_TRUE(library) << error;
  const auto info = library->extendedInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(shown[0], std::to_string(info->majorVersion) + "." + std::to_string(info->minorVersion));

  // Every release number in the paragraph is this one.
  const std::vector<std::string> paragraph = found("\\*\\*Which version is installed\\.\\*\\*(.*?)\\*\\*");
  ASSERT_EQ(paragraph.size(), 1u);
  for (const std::string& version : everyMatch(paragraph[0], "(\\d+\\.\\d+\\.\\d+)")) EXPECT_EQ(version, KORVA_VERSION_TEXT);

  // strings KorvaRimflare.so | grep -Ex '[0-9]+\.[0-9]+\.[0-9]+' prints the release and nothing else.
  EXPECT_NE(paragraph[0].find("strings KorvaRimflare.so | grep -Ex '[0-9]+\\.[0-9]+\\.[0-9]+'"), std::string::npos);
  std::string bytes;
  ASSERT_TRUE(fx::readFile(fx::test::pluginPath(), bytes, std::size_t{1} << 30));
  static const std::regex kRelease("[0-9]+\\.[0-9]+\\.[0-9]+");
  std::vector<std::string> printed;
  for (const std::string& run : printableRuns(bytes)) {
    if (std::regex_match(run, kRelease)) printed.push_back(run);
  }
  EXPECT_EQ(printed, std::vector<std::string>{KORVA_VERSION_TEXT});
}

// The number of vertices of a grid of `columns` x `rows` cells at the default settings on a 1920 x
// 1080 output, with "Corners" at `corners`.
std::size_t gridVertices(int columns, int rows, int corners) {
  fx::BandSettings band;
  band.outputHeight = 1080;
  band.corners = corners;
  fx::GeometryRequest request;
  request.key = 1;
  request.layout = 2;  // Grid
  request.width = 1920;
  request.height = 1080;
  request.columns = columns;
  request.rows = rows;
  request.gapPixels = 1920.0f * 0.01f;
  const int iceNeon = styleIndex("Ice Neon");  // the default style
  request.band = fx::computeBandGeometry(band, fx::bandStyleOf(stylePresets[static_cast<std::size_t>(iceNeon)]));
  fx::GeometryBuild build(request, {});
  EXPECT_TRUE(build.advance(fx::GeometryBuild::kNoLimit, nullptr));
  return build.geometry().vertexCount();
}

TEST(GuideFacts, TheSizesTheGuideNamesAreThePlugins) {
  // A grid is built in the background from the size the guide names, with round corners and sharp.
  const std::vector<std::string> grids =
      found("a large grid \\(from about (\\d+) x \\1 cells with round corners, (\\d+) x \\2 with sharp ones\\)");
  ASSERT_EQ(grids.size(), 2u);
  const int round = std::stoi(grids[0]);
  const int sharp = std::stoi(grids[1]);
  EXPECT_LE(gridVertices(round - 1, round - 1, fx::kCornersRound), fx::kInFrameVertices);
  EXPECT_GT(gridVertices(round, round, fx::kCornersRound), fx::kInFrameVertices);
  EXPECT_LE(gridVertices(sharp - 1, sharp - 1, fx::kCornersSharp), fx::kInFrameVertices);
  EXPECT_GT(gridVertices(sharp, sharp, fx::kCornersSharp), fx::kInFrameVertices);

  const std::vector<std::string> budget = found("more than (\\d+) million points of border");
  ASSERT_EQ(budget.size(), 1u);
  EXPECT_EQ(std::stoul(budget[0]) * 1'000'000, fx::kMeshVertexBudget);

  const std::vector<std::string> fileLimit = found("larger than (\\d+) MB");
  ASSERT_EQ(fileLimit.size(), 1u);
  EXPECT_EQ(std::stoll(fileLimit[0]) << 20, fx::kMaxSetupFileBytes);

  // While an effect draws Advanced Output slices, the setup folders are looked at once a second.
  EXPECT_FALSE(found("The plugin looks at the files once a (second)").empty());
  EXPECT_FALSE(found("the plugin tries again every (second)").empty());
  EXPECT_EQ(fx::SliceSource::Options{}.activePoll, std::chrono::seconds(1));
}

}  // namespace
