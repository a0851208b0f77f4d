/*
 * Parses setup texts, built from the fixtures or written by hand, and compares the slices, sizes,
 * errors and digest with values worked out beforehand. The ParseSetup tests go end to end: outline
 * cleaning, mask cutting and numbering are seen through the slices that come out of parseSetup.
 * The last tests call cleanOutline and signedArea directly, and check the cleaning against a slow
 * restatement of its rule. Outlines compared exactly have whole-number expected coordinates, so
 * float rounding does not matter there; results of mask cutting are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "slices/outline_geometry.h"
#include "slices/setup_parser.h"
#include "platform/digest.h"
#include "platform/text.h"
#include "slices/xml_reader.h"
#include "tests/slices/setup_fixtures.h"
#include "tests/slices/slices_test_support.h"

namespace fx {
namespace {

using namespace test::aof;

// Pairs compare exactly and in order, so a test using this also fixes the outline's first point
// and its direction.
std::vector<std::pair<float, float>> pointsOf(const Outline& outline) {
  std::vector<std::pair<float, float>> out;
  for (PointF p : outline) out.push_back({p.x, p.y});
  return out;
}

using PairList = std::vector<std::pair<float, float>>;

// A refused text still yields a setup object: the name passed in is kept, while the other fields
// stay zero or empty and no digest is made.
TEST(ParseSetup, EmptyTextIsNotAnAdvancedOutputFile) {
  const auto setup = parseSetup("", "x");
  EXPECT_EQ(setup->error, "not an Advanced Output file");
  EXPECT_TRUE(setup->slices.empty());
  EXPECT_EQ(setup->compWidth, 0.0);
  EXPECT_EQ(setup->compHeight, 0.0);
  EXPECT_EQ(setup->hash, 0u);
  EXPECT_EQ(setup->name, "x");
  EXPECT_EQ(setup->path, "");
  EXPECT_FALSE(setup->isCurrent);
  EXPECT_EQ(setup->modifiedTime, 0);
}

// Width and height are accepted or refused together: 1920 with "nan" gives 1 by 1, not 1920 by 1.
// That 1 by 1 is the last resort for a file with neither a usable size nor any slices; with
// slices, their bounds are used instead. Of several usable elements the last one wins. Having no
// slices is not an error, and the digest is still computed.
TEST(ParseSetup, CompositionSizeIsReadOrFallsBack) {
  struct Case {
    std::string sizeElement;
    double width, height;
  };
  const std::vector<Case> cases = {
      {size("1920", "1080"), 1920, 1080},
      {size("1920.5", "1080.25"), 1920.5, 1080.25},
      {size("100000", "1080"), 1, 1},
      {size("0", "1080"), 1, 1},
      {size("-5", "1080"), 1, 1},
      {size("1920", "nan"), 1, 1},
      {size("1920", ""), 1, 1},
      {"<CurrentCompositionTextureSize width=\"800\"/>", 1, 1},
      {size("640", "480") + size("1280", "720"), 1280, 720},
      {size("640", "480") + size("0", "720"), 640, 480},  // an invalid later one does not override
  };
  for (const Case& c : cases) {
    const auto setup = parseSetup(file("", c.sizeElement), "p");
    EXPECT_EQ(setup->error, "") << c.sizeElement;
    EXPECT_TRUE(setup->slices.empty());
    EXPECT_EQ(setup->compWidth, c.width) << c.sizeElement;
    EXPECT_EQ(setup->compHeight, c.height) << c.sizeElement;
    EXPECT_NE(setup->hash, 0u);
  }
}

TEST(ParseSetup, RectangleSlice) {
  const auto setup = parseSetup(file(screen("S", slice("", pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}})))), "p");
  ASSERT_EQ(setup->error, "");
  ASSERT_EQ(setup->slices.size(), 1u);
  const SetupSlice& s = setup->slices[0];
  // The number in a made-up name starts at 1, while index starts at 0.
  EXPECT_EQ(s.name, "Slice 1");
  EXPECT_EQ(s.screen, "S");
  EXPECT_EQ(s.index, 0);
  ASSERT_EQ(s.polygons.size(), 1u);
  EXPECT_EQ(pointsOf(s.polygons[0]), (PairList{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  EXPECT_EQ(s.area, 10000.0);
  EXPECT_EQ(s.boundsMin.x, 0.0);
  EXPECT_EQ(s.boundsMin.y, 0.0);
  EXPECT_EQ(s.boundsMax.x, 100.0);
  EXPECT_EQ(s.boundsMax.y, 100.0);
  EXPECT_EQ(s.center.x, 50.0f);
  EXPECT_EQ(s.center.y, 50.0f);
  EXPECT_FALSE(s.isPolygon);
  EXPECT_FALSE(s.masked);
  // This text has no size element, so the composition size is taken from the slice's bounds.
  EXPECT_EQ(setup->compWidth, 100.0);
  EXPECT_EQ(setup->compHeight, 100.0);
}

// A negative signedArea makes the parser turn the whole point list round, so the result starts at
// what was the last point, (100, 0), and not at (0, 0). The stored area is positive afterwards.
TEST(ParseSetup, CounterClockwiseOutlineIsReversed) {
  const Outline reversedInput{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  EXPECT_EQ(signedArea(reversedInput), -10000.0);
  const auto setup = parseSetup(file(screen("S", slice("", pts({{0, 0}, {0, 100}, {100, 100}, {100, 0}})))), "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_EQ(pointsOf(setup->slices[0].polygons[0]), (PairList{{100, 0}, {100, 100}, {0, 100}, {0, 0}}));
  EXPECT_EQ(setup->slices[0].area, 10000.0);
}

// Seven points go in and four come out: (50, 0) lies on a straight edge, the second (100, 0)
// repeats its neighbour, and the final (0, 0) repeats the first point.
TEST(ParseSetup, OutlinesAreCleaned) {
  const auto setup = parseSetup(
      file(screen("S", slice("", pts({{0, 0}, {50, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}})))), "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_EQ(pointsOf(setup->slices[0].polygons[0]), (PairList{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
}

TEST(ParseSetup, PolygonUsesItsContourOrFallsBackToItsRect) {
  const Points rect = pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  const Points triangle = pts({{10, 10}, {90, 10}, {50, 90}});
  auto setup = parseSetup(file(screen("S", polygon("P", rect, triangle))), "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_TRUE(setup->slices[0].isPolygon);
  EXPECT_EQ(pointsOf(setup->slices[0].polygons[0]), (PairList{{10, 10}, {90, 10}, {50, 90}}));

  // A contour of two points encloses nothing, so the outline comes from the 100 by 100 rectangle.
  // The slice still counts as a polygon, because isPolygon follows the element and not the outline
  // used.
  setup = parseSetup(file(screen("S", polygon("P", rect, pts({{10, 10}, {90, 10}})))), "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_TRUE(setup->slices[0].isPolygon);
  EXPECT_EQ(setup->slices[0].area, 10000.0);
}

// Geometry alone decides what a duplicate is: the slice called "Named" goes too, although its name
// differs. The coordinate 0.1 falls on the same quarter pixel as 0. The fourth slice becomes
// "Slice 2" with index 1, since the dropped ones use up neither a number nor an index.
TEST(ParseSetup, DuplicatesAreDroppedWithoutUsingANumber) {
  const Points a = square(0, 0, 100);
  const Points nearlyA = pts({{0.1, 0}, {100, 0}, {100, 100}, {0, 100}});  // same at quarter pixels
  const auto setup = parseSetup(
      file(screen("S", slice("", a) + slice("", nearlyA) + slice("Named", a) + slice("", square(200, 0, 50)))), "p");
  ASSERT_EQ(setup->slices.size(), 2u);
  EXPECT_EQ(setup->slices[0].name, "Slice 1");
  EXPECT_EQ(setup->slices[1].name, "Slice 2");
  EXPECT_EQ(setup->slices[1].index, 1);
}

// Among the values tried, just "0" disables; "false" and empty text do not. When every screen is
// disabled the screens' flags are ignored, but a slice's own flag still counts, so "c" stays out.
// The last case brackets the smallest area: 1.9 by 1.9 is 3.61 and is dropped, 2 by 2 is 4 and is
// kept.
TEST(ParseSetup, EnabledFlagsAndScreens) {
  struct Case {
    const char* label;
    std::string screens;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"slice Enabled 0 is dropped", screen("S", slice("a", square(0, 0, 10), "", "0") + slice("b", square(20, 0, 10))),
       {"b"}},
      {"slice Enabled false is kept", screen("S", slice("a", square(0, 0, 10), "", "false")), {"a"}},
      {"slice Enabled empty is kept", screen("S", slice("a", square(0, 0, 10), "", "")), {"a"}},
      {"only the enabled screen's slices",
       screen("A", slice("a", square(0, 0, 10)), "0") + screen("B", slice("b", square(20, 0, 10))), {"b"}},
      {"every screen disabled: all enabled slices",
       screen("A", slice("a", square(0, 0, 10)), "0") +
           screen("B", slice("b", square(20, 0, 10)) + slice("c", square(40, 0, 10), "", "0"), "0"),
       {"a", "b"}},
      {"degenerate slices are left out",
       screen("S", slice("line", pts({{0, 0}, {10, 0}, {20, 0}, {5, 0}})) + slice("tiny", square(0, 0, 1.9)) +
                       slice("two", pts({{0, 0}, {10, 10}})) + slice("ok", square(0, 0, 2))),
       {"ok"}},
  };
  for (const Case& c : cases) {
    const auto setup = parseSetup(file(c.screens), "p");
    std::vector<std::string> names;
    for (const SetupSlice& s : setup->slices) names.push_back(s.name);
    EXPECT_EQ(names, c.names) << c.label;
  }
}

// The slice is finished before its screen's name is known, so the parser has to fill the name in
// later. The text is written by hand because the screen fixture puts the Params first.
TEST(ParseSetup, ScreenNameMayFollowItsLayers) {
  const std::string text = file(
      "<Screen name=\"\">\n<layers>\n" + slice("a", square(0, 0, 10)) +
      "</layers>\n<Params name=\"Params\">\n<Param name=\"Name\" value=\"Late\"/>\n</Params>\n</Screen>\n");
  const auto setup = parseSetup(text, "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_EQ(setup->slices[0].screen, "Late");
}

// The wrong names stand on both sides of the right one, so neither taking the first Name found nor
// letting the last one win would pass. The "deep" one sits in a Common block but one element too
// far down.
TEST(ParseSetup, OnlyTheCommonParamsDirectlyInsideTheSliceNameIt) {
  const std::string text = file(screen(
      "S", "<Slice>\n<Params name=\"Input\"><Param name=\"Name\" value=\"wrong\"/></Params>\n" + common("right") +
               "<Params name=\"Common\"><Deeper><Param name=\"Name\" value=\"deep\"/></Deeper></Params>\n" +
               inputRect(square(0, 0, 10)) + "</Slice>\n"));
  const auto setup = parseSetup(text, "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_EQ(setup->slices[0].name, "right");
}

TEST(ParseSetup, Masks) {
  const Points region = square(0, 0, 100);
  // The mask reaches 10 beyond the slice on three sides, so that x = 50 is the one edge that cuts:
  // 50 by 100 remains on either side, which is 5000 with and without inverting.
  const Points leftHalf = pts({{-10, -10}, {50, -10}, {50, 110}, {-10, 110}});
  const Points cover = square(-10, -10, 200);
  struct Case {
    const char* label;
    std::string masks;
    bool kept;
    bool masked;
    double area;
  };
  // Two areas take some working out. The overlapping squares cover x from 0 to 100 and y from 0 to
  // 60 together, 6000 in all, so cutting them out leaves 4000; cutting each out by its own area
  // would take 7200. For the masks in order, the left half leaves 50 by 100, and cutting away
  // everything above y = 50 leaves 50 by 50, or 2500. A disabled mask, or one without a usable
  // contour, must also leave the masked flag unset.
  const std::vector<Case> cases = {
      {"no Invert keeps the inside", sliceMask({leftHalf}, nullptr), true, true, 5000},
      {"Invert 1 keeps the inside", sliceMask({leftHalf}, "1"), true, true, 5000},
      {"Invert 0 cuts the inside out", sliceMask({leftHalf}, "0"), true, true, 5000},
      {"a mask covering all with Invert 0 removes the slice", sliceMask({cover}, "0"), false, true, 0},
      {"a mask outside with no Invert removes the slice", sliceMask({square(500, 500, 10)}, nullptr), false, true, 0},
      {"a disabled mask does nothing", sliceMask({leftHalf}, nullptr, "0"), true, false, 10000},
      {"contours under 3 points do nothing", sliceMask({pts({{0, 0}, {50, 50}})}, nullptr), true, false, 10000},
      {"overlapping contours merge", sliceMask({square(0, 0, 60), square(40, 0, 60)}, "0"), true, true, 4000},
      {"masks apply in order",
       sliceMask({leftHalf}, nullptr) + sliceMask({pts({{-10, 50}, {200, 50}, {200, 200}, {-10, 200}})}, "0"), true,
       true, 2500},
      {"a hole", sliceMask({square(25, 25, 50)}, "0"), true, true, 7500},
  };
  for (const Case& c : cases) {
    const auto setup = parseSetup(file(screen("S", slice("m", region, c.masks))), "p");
    ASSERT_EQ(setup->slices.size(), c.kept ? 1u : 0u) << c.label;
    // A removed slice leaves nothing to compare, so the masked and area values of those rows are
    // not used.
    if (!c.kept) continue;
    EXPECT_EQ(setup->slices[0].masked, c.masked) << c.label;
    EXPECT_NEAR(setup->slices[0].area, c.area, 0.01) << c.label;
  }
}

// An unmasked outline is turned to a positive area, but the outlines left by cutting must keep
// their signs: turning both the same way would lose what tells the hole from the outline around
// it. The test multiplies the two areas, so it does not depend on which comes first.
TEST(ParseSetup, AHoleKeepsOuterAndInnerOutlinesAsClipped) {
  const auto setup = parseSetup(file(screen("S", slice("m", square(0, 0, 100), sliceMask({square(25, 25, 50)}, "0")))), "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  const auto& polygons = setup->slices[0].polygons;
  ASSERT_EQ(polygons.size(), 2u);
  // Opposite orientations: an outer outline and a hole.
  EXPECT_LT(signedArea(polygons[0]) * signedArea(polygons[1]), 0.0);
  EXPECT_EQ(setup->slices[0].boundsMax.x, 100.0);
}

TEST(ParseSetup, MaskClippingKeepsThreeDecimals) {
  const Points mask = pts({{0, 0}, {33.3334, 0}, {33.3334, 100}, {0, 100}});
  const auto setup = parseSetup(file(screen("S", slice("m", square(0, 0, 100), sliceMask({mask}, nullptr)))), "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  // Unrounded, the edge would be at 33.3334, which is 0.0004 away and outside the tolerance.
  EXPECT_NEAR(setup->slices[0].boundsMax.x, 33.333, 1e-4);
}

// n points around (cx, cy) at the radius, or every other one at 0.9 of it (a star, whose points
// cleaning cannot remove). A circle is smooth, so that cutting with it is quick at any size.
Points ring(int n, double cx, double cy, double radius, bool star = false) {
  Points out;
  for (int i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * i / n;
    // Odd points move inwards, for example from 90 to 81, so that no three neighbours lie on a
    // straight line.
    const double r = star && i % 2 == 1 ? radius * 0.9 : radius;
    out.push_back({std::to_string(cx + r * std::cos(a)), std::to_string(cy + r * std::sin(a))});
  }
  return out;
}

// Cutting by masks costs the clipping library time that grows with the square of the points, and
// far faster on spiky outlines: a masked slice of more than 4,096 points (its outline and its
// masks' contours together), and every masked slice once a file's sum of squared counts would
// pass sixteen such slices, is left out with one log line, and the rest of the file is kept.
TEST(ParseSetup, MaskedSlicesTooDetailedToCutAreLeftOut) {
  const std::string plain = slice("plain", square(0, 0, 100));
  // The slice's own four corners count as well: 4092 mask points make 4,096, the largest allowed,
  // and 4093 make 4,097. The ring is centred in its slice and moves with x, because slices with
  // equal outlines could be dropped as duplicates and spoil the count.
  const auto masked = [](const std::string& name, int maskPoints, double x) {
    return slice(name, square(x, 0, 100), sliceMask({ring(maskPoints, x + 50, 50, 40)}, nullptr));
  };
  struct Case {
    const char* label;
    std::string slices;
    std::vector<std::string> kept;
    int leftOut;
  };
  // Each of these slices has 4,096 points, so the first sixteen use up the file's whole allowance
  // of 16 times 4,096 squared and the last one has none left. They start at x = 200, clear of the
  // plain slice.
  std::string seventeen;
  std::vector<std::string> sixteen;
  for (int i = 0; i < 17; ++i) {
    seventeen += masked("m" + std::to_string(i), 4092, 200.0 * (i + 1));
    if (i < 16) sixteen.push_back("m" + std::to_string(i));
  }
  // The plain slice has no mask and so costs nothing, and it stands first in the text.
  sixteen.insert(sixteen.begin(), "plain");
  const std::vector<Case> cases = {
      {"4,096 points in all are cut", plain + masked("m", 4092, 200), {"plain", "m"}, 0},
      {"4,097 points are left out", masked("m", 4093, 200) + plain, {"plain"}, 1},
      {"the outline's points count too",
       polygon("p", square(0, 0, 10), ring(4000, 100, 100, 90, true), sliceMask({ring(97, 100, 100, 50)}, nullptr)) +
           plain,
       {"plain"}, 1},
      {"sixteen of the largest fit in one file, the seventeenth does not", plain + seventeen, sixteen, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Made anew for each case and before the parse, since the lines compared at the end must come
    // from this case alone.
    test::HostLog log;
    const auto setup = parseSetup(file(screen("S", c.slices)), "Lace");
    std::vector<std::string> names;
    for (const SetupSlice& s : setup->slices) names.push_back(s.name);
    EXPECT_EQ(names, c.kept);
    const std::vector<std::string> expectedLog =
        c.leftOut == 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{"KORVA setup 'Lace': " + std::to_string(c.leftOut) +
                                                  " masked slices left out, their outlines and masks too detailed to cut"};
    EXPECT_EQ(test::HostLog::lines(), expectedLog);
  }
}

TEST(ParseSetup, BadPointsAreLeftOut) {
  struct Case {
    std::string v;
    bool counted;
  };
  // The limit lies between 999,999, which is accepted, and 1e6, which is not. Text that begins
  // with a number is read up to where the number ends, so "12px" is 12, while "px" and a missing y
  // make the point unusable. The point at (-999999, -999999) is in line with two of the corners,
  // but the outline turns back there, and cleaning keeps such spikes.
  const std::vector<Case> cases = {
      {"<v x=\"1e6\" y=\"50\"/>", false},     {"<v x=\"nan\" y=\"50\"/>", false},
      {"<v x=\"inf\" y=\"50\"/>", false},     {"<v x=\"50\"/>", false},
      {"<v x=\"\" y=\"50\"/>", false},        {"<v x=\"px\" y=\"50\"/>", false},
      {"<v x=\"-999999\" y=\"-999999\"/>", true},  {"<v x=\"12px\" y=\"50\"/>", true},
  };
  for (const Case& c : cases) {
    // A triangle plus the point under test, placed so that it changes the area when counted.
    const std::string text = file(screen(
        "S", "<Slice>" + common("t") + "<InputRect>" + vs(pts({{0, 0}, {100, 0}, {100, 100}})) + c.v +
                 "</InputRect></Slice>"));
    const auto setup = parseSetup(text, "p");
    ASSERT_EQ(setup->slices.size(), 1u) << c.v;
    EXPECT_EQ(setup->slices[0].polygons[0].size(), c.counted ? 4u : 3u) << c.v;
  }
}

// A slice counts once its end tag has been read. Slice "c" has all its points but no end tag, so
// it is dropped, and the width is 30, the right edge of "b", instead of 50. Breaking off between
// tags is not reported as an error. In the last case the finished slices are enough to have the
// file treated as a setup although no ScreenSetup was seen.
TEST(ParseSetup, ReadingThatStopsEarlyKeepsFinishedSlices) {
  const std::string two = slice("a", square(0, 0, 10)) + slice("b", square(20, 0, 10));
  const std::string third = "<Slice>" + common("c") + "<InputRect>" + vs(square(40, 0, 10));
  struct Case {
    const char* label;
    std::string text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"breaks off inside a tag", "<ScreenSetup><screens><Screen><layers>" + two + third + "<v x=\"1", "xml error"},
      {"breaks off between tags", "<ScreenSetup><screens><Screen><layers>" + two + third, ""},
      {"without a ScreenSetup, inside a tag", "<screens><Screen><layers>" + two + third + "<v x", "xml error"},
  };
  for (const Case& c : cases) {
    const auto setup = parseSetup(c.text, "p");
    EXPECT_EQ(setup->error, c.error) << c.label;
    ASSERT_EQ(setup->slices.size(), 2u) << c.label;
    EXPECT_EQ(setup->slices[1].name, "b");
    EXPECT_EQ(setup->compWidth, 30.0);
  }
}

// Every token but a final End or Error uses one unit of the token budget. The budget's last token
// is still handled; once the budget is used up reading stops before it looks at the next one, so
// an error there goes unnoticed. (Counted with small budgets; the real one is 50,000,000 tokens.)
TEST(ParseSetup, ReadingStopsWithoutAnErrorWhereTheTokenBudgetEnds) {
  std::string head = "<ScreenSetup><screens><Screen><layers>" + slice("a", square(0, 0, 10));
  head.pop_back();  // the line break: the slice's end tag is the last token
  const std::string text = head + "<v x=\"1";  // then a tag that breaks off: an Error
  // The budget is measured with the reader itself, on the text without the broken tag, so it
  // follows any change to the fixtures. End is not counted, which makes the total the number of
  // tokens up to and including the slice's end tag.
  XmlReader reader(head);
  uint64_t tokens = 0;
  while (reader.next() != XmlToken::End) ++tokens;
  struct Case {
    const char* label;
    uint64_t budget;
    size_t slices;
    const char* error;
  };
  const Case cases[] = {
      {"the slice's end tag is the last token: the error after it is not read", tokens, 1, ""},
      {"one token more: the error is read", tokens + 1, 1, "xml error"},
      {"one token fewer: the slice's end tag is not read", tokens - 1, 0, ""},
  };
  for (const Case& c : cases) {
    const auto setup = parseSetup(text, "p", c.budget);
    EXPECT_EQ(setup->error, c.error) << c.label;
    EXPECT_EQ(setup->slices.size(), c.slices) << c.label;
  }
  // The default budget is far larger than this text, so reading gets as far as the broken tag.
  EXPECT_EQ(parseSetup(text, "p")->error, "xml error");
}

// With neither a ScreenSetup nor a finished slice, the broken tag is not what gets reported: the
// text counts as the wrong kind of file, and no digest is made.
TEST(ParseSetup, AnErrorBeforeAnySliceWithoutScreenSetupIsNotAnAdvancedOutputFile) {
  const auto setup = parseSetup("<XmlState><a b=\"", "p");
  EXPECT_EQ(setup->error, "not an Advanced Output file");
  EXPECT_EQ(setup->hash, 0u);
}

TEST(ParseSetup, DeepNestingStopsReadingWithoutError) {
  std::string text = file(screen("S", slice("a", square(0, 0, 10))));
  std::string deep;
  // None of these elements is closed, so each goes one level deeper. Placed after a complete file
  // they must cost nothing already read; placed before a slice they must hide it. Either way
  // reaching the depth limit ends the reading quietly.
  for (int i = 0; i < 5000; ++i) deep += "<d>";
  text += deep + "<Slice/>";
  const auto setup = parseSetup(text, "p");
  EXPECT_EQ(setup->error, "");
  EXPECT_EQ(setup->slices.size(), 1u);
  // A later slice past the limit is not read.
  const auto deeper = parseSetup("<ScreenSetup>" + deep + "<layers>" + slice("x", square(0, 0, 10)) + "</layers>", "p");
  EXPECT_EQ(deeper->error, "");
  EXPECT_TRUE(deeper->slices.empty());
}

// Worst case for removing straight passes: every point but the corners lies on a straight edge.
// Removing them one restart at a time would take hours; the result must be the four corners.
TEST(ParseSetup, AQuarterMillionPointsOnStraightEdgesReduceToTheCorners) {
  std::string contour;
  const int perEdge = 62500;
  for (int edge = 0; edge < 4; ++edge) {
    for (int i = 0; i < perEdge; ++i) {
      // t runs from 0 to 999.984 in steps of 0.016 and never reaches 1000, so each corner is
      // written once, as the first point of the next edge. The four edges run round the square in
      // the direction of positive area, so the result keeps its starting point at (0, 0).
      const double t = 1000.0 * i / perEdge;
      const double x = edge == 0 ? t : edge == 1 ? 1000 : edge == 2 ? 1000 - t : 0;
      const double y = edge == 0 ? 0 : edge == 1 ? t : edge == 2 ? 1000 : 1000 - t;
      contour += "<v x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
    }
  }
  const auto setup = parseSetup(
      file(screen("S", "<Polygon>" + common("big") + inputRect(square(0, 0, 10)) + "<InputContour>" + contour +
                           "</InputContour></Polygon>")),
      "p");
  ASSERT_EQ(setup->slices.size(), 1u);
  EXPECT_EQ(pointsOf(setup->slices[0].polygons[0]), (PairList{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
}

// The name counts when ScreenSetup is the root element; inside XmlState, as in a full file, the
// same attribute is ignored.
TEST(ParseSetup, RootScreenSetupPresetFileIsKept) {
  EXPECT_EQ(parseSetup("<?xml version=\"1.0\"?>\n<ScreenSetup name=\"ScreenSetup\" presetFile=\"2 Faces\"/>", "p")->presetFile,
            "2 Faces");
  EXPECT_EQ(parseSetup("<XmlState><ScreenSetup presetFile=\"nested\"/></XmlState>", "p")->presetFile, "");
}

TEST(ParseSetup, DigestCoversSizeNamesAndGeometry) {
  const std::string base = file(screen("S", slice("a", square(0, 0, 10))), size("1920", "1080"));
  // Each text below differs from the base in one respect, so a failure points to the input
  // concerned.
  const uint64_t hash = parseSetup(base, "p")->hash;
  EXPECT_EQ(parseSetup(base, "other name")->hash, hash);  // the preset name is not drawn
  EXPECT_NE(parseSetup(file(screen("S", slice("b", square(0, 0, 10))), size("1920", "1080")), "p")->hash, hash);
  EXPECT_NE(parseSetup(file(screen("S", slice("a", square(0, 0, 11))), size("1920", "1080")), "p")->hash, hash);
  EXPECT_NE(parseSetup(file(screen("S", slice("a", square(0, 0, 10))), size("1920", "1081")), "p")->hash, hash);
  // The screen a slice sits on is read but not drawn, so it is not in the digest.
  const auto otherScreen = parseSetup(file(screen("T", slice("a", square(0, 0, 10))), size("1920", "1080")), "p");
  ASSERT_EQ(otherScreen->slices.size(), 1u);
  EXPECT_EQ(otherScreen->slices[0].screen, "T");
  EXPECT_EQ(otherScreen->hash, hash);

  // The digest by hand for one small slice.
  const auto setup = parseSetup(file(screen("S", slice("a", square(0, 0, 10))), size("2", "1")), "p");
  unsigned char bytes[8];
  // Writes the lowest byte first whatever the machine's own byte order, so the expected digest is
  // the same everywhere.
  auto put64 = [&](uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  };
  // Each call continues from the previous result, so the order is part of the digest: width,
  // height, name, then the points of the cleaned outline.
  uint64_t expected = kHashSeed;
  put64(0x4000000000000000ULL);  // 2.0
  expected = hashBytes(bytes, 8, expected);
  put64(0x3FF0000000000000ULL);  // 1.0
  expected = hashBytes(bytes, 8, expected);
  expected = hashBytes("a", 1, expected);
  const uint32_t ten = 0x41200000;  // 10.0f
  const std::vector<std::pair<uint32_t, uint32_t>> points = {{0, 0}, {ten, 0}, {ten, ten}, {0, ten}};
  for (auto [x, y] : points) {
    // x fills the low half and is therefore hashed first: the point (10, 0) becomes
    // 0x0000000041200000.
    put64(static_cast<uint64_t>(x) | static_cast<uint64_t>(y) << 32);
    expected = hashBytes(bytes, 8, expected);
  }
  EXPECT_EQ(setup->hash, expected);
}

// Repeats are dropped in favour of the earlier point, also across the end of the list, where two
// points near the first one go. In the spike case the final (0, 20) is passed straight through on
// the way from (0, 30) to (0, 0) and goes, while (0, 30) stays because the outline turns back
// there. In the five-point line, 1 and then 2 are removed, which leaves 0, 3 and 4; the result
// thus depends on the order of removal.
TEST(CleanOutline, Table) {
  struct Case {
    const char* label;
    Outline in;
    PairList out;
  };
  const float nan = NAN;
  const std::vector<Case> cases = {
      {"non-finite points go", {{0, 0}, {nan, 1}, {10, 0}, {INFINITY, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"near repeats go", {{0, 0}, {0.0005f, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"closing repeats go", {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {0.0002f, 0}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"straight passes go, spikes stay",
       {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}, {0, 30}, {0, 20}},
       {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 30}}},
      {"three collinear points stay", {{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {5, 0}, {10, 0}}},
      {"the first point can be the straight one", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"the last point can be the straight one", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"stops at three points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 0}, {3, 0}, {4, 0}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    // cleanOutline changes its argument in place, and the table is const.
    Outline outline = c.in;
    cleanOutline(outline);
    EXPECT_EQ(pointsOf(outline), c.out) << c.label;
  }
}

// The straight-pass removal reproduces "remove the first qualifying point, search again from
// the start" exactly; this plain version of that rule checks it on awkward outlines.
Outline cleanStraightPassesSlowly(Outline outline) {
  // A point p qualifies when the edges into and out of it are parallel and run the same way. The
  // cross product is compared with the edge lengths, so the tolerance is one of angle, with a
  // floor of 1 for short edges. The positive dot product keeps spikes: edges (5, 0) and (5, 0)
  // give 25 and qualify, (0, 10) and (0, -30) give -300 and do not.
  auto straight = [](PointF a, PointF p, PointF b) {
    const float e1x = p.x - a.x, e1y = p.y - a.y, e2x = b.x - p.x, e2y = b.y - p.y;
    const float cross = std::fabs(e1x * e2y - e1y * e2x);
    const float lengths = std::sqrt(e1x * e1x + e1y * e1y) * std::sqrt(e2x * e2x + e2y * e2y);
    return cross < 0.0001f * std::max(1.0f, lengths) && e1x * e2x + e1y * e2y > 0.0f;
  };
  while (outline.size() > 3) {
    const size_t n = outline.size();
    size_t found = n;
    for (size_t i = 0; i < n && found == n; ++i) {
      // The indices wrap, so the first and last points are tested as well. Adding n before
      // subtracting 1 keeps the unsigned index from going below zero at i = 0.
      if (straight(outline[(i + n - 1) % n], outline[i], outline[(i + 1) % n])) found = i;
    }
    if (found == n) break;
    // Removing a point gives its neighbours new edges, so a point already passed over may now
    // qualify; the outer loop therefore searches from the start again.
    outline.erase(outline.begin() + static_cast<long>(found));
  }
  return outline;
}

TEST(CleanOutline, MatchesTheRemoveFirstAndRestartRule) {
  // A fixed seed gives the same 300 outlines on every run, so a failing round can be repeated.
  uint32_t seed = 12345;
  auto random = [&] {
    seed = seed * 1664525u + 1013904223u;
    // Values from 0 to 4 put the points on a five by five grid, where straight runs, spikes and
    // repeated points are frequent.
    return static_cast<int>((seed >> 16) % 5);
  };
  for (int round = 0; round < 300; ++round) {
    Outline outline;
    const int count = 4 + round % 20;
    // A braced list is evaluated from left to right, so x takes the first random number and y the
    // second with any compiler.
    for (int i = 0; i < count; ++i) outline.push_back({static_cast<float>(random()), static_cast<float>(random())});
    // Drop exact and near repeats first, as cleanOutline does, so both see the same input.
    Outline a = outline;
    // On whole-number coordinates two points are either equal or at least 1 apart, so comparing
    // exactly is enough here.
    a.erase(std::unique(a.begin(), a.end(), [](PointF p, PointF q) { return p.x == q.x && p.y == q.y; }), a.end());
    while (a.size() >= 2 && a.back().x == a.front().x && a.back().y == a.front().y) a.pop_back();
    Outline b = a;
    cleanOutline(b);
    EXPECT_EQ(pointsOf(b), pointsOf(cleanStraightPassesSlowly(a))) << "round " << round;
  }
}

// The triangle with legs 4 and 3 has area 6, and listing its points the other way round changes
// just the sign. Fewer than three points give 0.
TEST(SignedArea, Table) {
  EXPECT_EQ(signedArea({}), 0.0);
  EXPECT_EQ(signedArea({{1, 1}}), 0.0);
  EXPECT_EQ(signedArea({{0, 0}, {4, 0}, {0, 3}}), 6.0);
  EXPECT_EQ(signedArea({{0, 0}, {0, 3}, {4, 0}}), -6.0);
}

}  // namespace
}  // namespace fx
