// The 30 host parameters as a host reads and drives them through plugMain.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "tests/support/paths.h"

namespace {

using namespace fx::host;

// One row of expected metadata. A row's position in kTable is the parameter's index, so rows can't
// be reordered or inserted without shifting the indices the tests use.
struct Expected {
  const char* name;
  std::uint32_t type;
  // For an option this is the index of the chosen element, so Style's 2 means "Ice Neon". For the
  // text parameter the number is not compared with the metadata.
  float defaultValue;
  float min;
  // Options report the range 0 to 1 however many elements they have; Beat Rate has default 2 and
  // still a maximum of 1.
  float max;
  const char* group;
  // Element names in the order of their values, empty for parameters that are not options.
  std::vector<std::string> options;
};

// The position in this list is the value a host sends for the style, from 0 for "Fire Edge" to 32
// for "Laser Pulse".
const std::vector<std::string> kStyles = {
    "Fire Edge",      "Glitch Pixel", "Ice Neon",      "Red Neon",      "Triple Tech",  "Gold Zigzag",
    "Scallop",        "Gold Glitter", "Light Sweep",   "Braid",         "Dash Line",    "Star Sparkle",
    "Royal Red",      "Crimson Glow", "Red Gold Fire", "Red Vignette",  "Red Glitter",  "Fire Frame",
    "Lava Frame",     "Ribbons",      "Flame Tips",    "Silver Hooks",  "Silver Bevel", "Emerald",
    "Aqua",           "Chrome Marble", "Gold Flame",   "Toxic",         "Magenta Marble", "Concert Flash",
    "Rainbow Neon",   "Lightning",    "Laser Pulse"};

const std::vector<Expected> kTable = {
    {"Style", ff::kTypeOption, 2, 0, 1, "Style", kStyles},
    {"Speed", ff::kTypeStandard, 1, 0, 5, "Style", {}},
    {"Direction", ff::kTypeOption, 0, 0, 1, "Style", {"Clockwise", "Counter-clockwise"}},
    {"Colors", ff::kTypeOption, 0, 0, 1, "Style", {"Style", "Custom", "Rainbow"}},
    {"Color A", ff::kTypeRed, 1, 0, 1, "Style", {}},
    {"Color A_green", ff::kTypeGreen, 0.3f, 0, 1, "Style", {}},
    {"Color A_blue", ff::kTypeBlue, 0.1f, 0, 1, "Style", {}},
    {"Color B", ff::kTypeRed, 1, 0, 1, "Style", {}},
    {"Color B_green", ff::kTypeGreen, 0.85f, 0, 1, "Style", {}},
    {"Color B_blue", ff::kTypeBlue, 0.5f, 0, 1, "Style", {}},
    {"Brightness", ff::kTypeStandard, 1, 0, 3, "Style", {}},
    {"Thickness", ff::kTypeStandard, 1, 0.1f, 6, "Size", {}},
    {"Corners", ff::kTypeOption, 0, 0, 1, "Size", {"Style", "Round", "Sharp"}},
    {"Round Size", ff::kTypeStandard, 0.12f, 0, 0.5f, "Size", {}},
    {"Glow", ff::kTypeStandard, 1, 0, 3, "Size", {}},
    {"Inset", ff::kTypeStandard, 0, 0, 0.1f, "Size", {}},
    {"Position", ff::kTypeOption, 0, 0, 1, "Size", {"Inside", "Center", "Outside"}},
    {"Pattern Size", ff::kTypeStandard, 1, 0.25f, 4, "Size", {}},
    {"Mode", ff::kTypeOption, 0, 0, 1, "Animate",
     {"Always On", "Pulse", "Flash On Beat", "Chase", "Random", "Strobe", "Draw In", "Breathe"}},
    {"Beat Rate", ff::kTypeOption, 2, 0, 1, "Animate", {"1/4 Beat", "1/2 Beat", "1 Beat", "2 Beats", "1 Bar", "2 Bars"}},
    {"Decay", ff::kTypeStandard, 0.35f, 0.03f, 2, "Animate", {}},
    {"Chase Order", ff::kTypeOption, 0, 0, 1, "Animate",
     {"Left To Right", "Right To Left", "Top To Bottom", "Bottom To Top", "Slice Order", "Center Out"}},
    {"Flash", ff::kTypeEvent, 0, 0, 1, "Animate", {}},
    {"Layout", ff::kTypeOption, 0, 0, 1, "Slices", {"Advanced Output", "Full Frame", "Grid", "Columns", "Rows"}},
    {"Columns", ff::kTypeInteger, 3, 1, 32, "Slices", {}},
    {"Rows", ff::kTypeInteger, 1, 1, 32, "Slices", {}},
    {"Gap", ff::kTypeStandard, 0.01f, 0, 0.1f, "Slices", {}},
    {"Only Slices", ff::kTypeText, 0, 0, 1, "Slices", {}},
    {"Output", ff::kTypeOption, 0, 0, 1, "Output", {"Over Input", "Frame Only", "Over Black"}},
    {"Opacity", ff::kTypeStandard, 1, 0, 1, "Output", {}},
};

// Holds a loaded library and no GL context, because metadata is answered without an instance. A
// derived fixture inherits the suite functions, so its suite loads the library anew into the same
// static pointer after the earlier suite has deleted it and set it to null.
class Parameters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    library = PluginLibrary::load(fx::test::pluginPath(), &error).release();
    ASSERT_NE(library, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete library;
    library = nullptr;
  }
  static inline PluginLibrary* library = nullptr;
};

TEST_F(Parameters, AHostListsAllThirtyWithTheirMetadata) {
  ASSERT_EQ(library->parameterCount(), 30);
  ASSERT_EQ(kStyles.size(), 33u);
  const std::vector<ParameterInfo> all = library->parameters();
  // An assertion, not an expectation, because the loop below indexes the list by kTable's size.
  ASSERT_EQ(all.size(), kTable.size());
  for (size_t i = 0; i < kTable.size(); ++i) {
    const Expected& e = kTable[i];
    const ParameterInfo& p = all[i];
    // Adds the parameter's name to any failure in this pass of the loop, as the values alone would
    // not tell which row is wrong.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.type, e.type);
    EXPECT_EQ(p.group, e.group);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.range.min, e.min);
    EXPECT_EQ(p.range.max, e.max);
    if (p.isText()) {
      EXPECT_EQ(p.defaultText, "");
      EXPECT_EQ(p.elementCount, 1);
    } else {
      // The declared default, also where it lies above 1.
      EXPECT_EQ(p.defaultValue, e.defaultValue);
    }
    // Runs for every row, so a parameter that is not an option must report no element names.
    EXPECT_EQ(p.elementNames, e.options);
    if (!e.options.empty()) {
      EXPECT_EQ(p.elementCount, static_cast<int>(e.options.size()));
      // Element values are plain indices starting at 0: for Colors, "Style" is 0, "Custom" is 1
      // and "Rainbow" is 2.
      for (size_t k = 0; k < p.elementValues.size(); ++k) EXPECT_EQ(p.elementValues[k], static_cast<float>(k));
    }
    // An event has no elements, unlike sliders and integers, which report one.
    if (e.type == ff::kTypeEvent) {
      EXPECT_EQ(p.elementCount, 0);
    }
    if (e.type == ff::kTypeStandard || e.type == ff::kTypeInteger) {
      EXPECT_EQ(p.elementCount, 1);
    }
  }
}

TEST_F(Parameters, IndexThirtyIsUnknownToEveryMetadataCode) {
  // With thirty parameters the last index is 29, so 30 is the first one past the end.
  EXPECT_FALSE(library->parameterName(30).has_value());
  EXPECT_FALSE(library->parameterType(30).has_value());
  EXPECT_FALSE(library->parameterDefault(30).has_value());
  EXPECT_FALSE(library->elementCount(30).has_value());
  EXPECT_FALSE(library->elementName(30, 0).has_value());
  EXPECT_FALSE(library->parameterVisible(30).has_value());
  EXPECT_FALSE(library->parameterGroup(30).has_value());
  // Parameter 0 exists but has 33 elements, 0 to 32, so here the element index is what lies one
  // past the end.
  EXPECT_FALSE(library->elementName(0, 33).has_value());
  EXPECT_FALSE(library->elementValue(0, 33).has_value());
  EXPECT_EQ(library->callUInt(ff::kGetParameterUsage, 30), ff::kFail);
}

// One instance for the set/get/display cases: instantiating costs a GL context.
class InstanceParameters : public Parameters {
 protected:
  // Runs before each test, so values set by one test do not carry over into the next.
  void SetUp() override {
    ASSERT_TRUE(sharedContext().valid()) << sharedContext().error();
    ASSERT_TRUE(sharedContext().makeCurrent());
    std::string error;
    instance = PluginInstance::create(*library, 64, 36, &error);
    ASSERT_NE(instance, nullptr) << error;
  }
  // Destroys the instance while the library is still loaded, as TearDownTestSuite deletes the
  // library later.
  void TearDown() override { instance.reset(); }
  std::unique_ptr<PluginInstance> instance;
};

// Row numbers of kTable, counted from 0; they have to follow the table when it changes. They cover
// the kinds that display differently: options and integers as whole numbers, sliders, colours and
// the event with decimals, and text as it is.
constexpr int kStyle = 0, kSpeed = 1, kColorAGreen = 5, kBrightness = 10, kDecay = 20, kFlash = 22, kColumns = 24,
              kOnlySlices = 27;

TEST_F(InstanceParameters, AFreshInstanceHoldsEveryDeclaredDefault) {
  // Reads through the instance, not the library's metadata, so it checks that a new instance
  // really starts from the defaults that are announced.
  for (size_t i = 0; i < kTable.size(); ++i) {
    const int index = static_cast<int>(i);
    if (kTable[i].type == ff::kTypeText) {
      EXPECT_EQ(instance->getText(index), "") << kTable[i].name;
    } else {
      EXPECT_EQ(instance->getFloat(index), kTable[i].defaultValue) << kTable[i].name;
    }
  }
}

TEST_F(InstanceParameters, SetGetAndDisplayAsAHostSeesThem) {
  // value is what the host sends, stored is what getFloat must return and display is the text
  // shown. Stored and shown can differ: Style sent as 2.5 reads back as 2.5 and shows "3".
  struct Case {
    int index;
    float value;
    float stored;
    const char* display;
  };
  const float nan = std::nanf("");
  // The cases run in order on one instance, and each overwrites the value before it. Float spacing
  // decides several of the large numbers: near 100 million neighbours are 8 apart, so 100000008 is
  // exact, while 2147483647 has no float of its own and becomes 2147483648.
  const Case cases[] = {
      {kSpeed, nan, 0.0f, "0.00"},            // not finite: stored as 0
      {kSpeed, INFINITY, 0.0f, "0.00"},
      {kSpeed, 12.0f, 12.0f, "12.0"},         // no clamping to the range
      {kDecay, 0.35f, 0.35f, "0.35"},
      {kBrightness, 150.0f, 150.0f, "150"},
      {kBrightness, -12.5f, -12.5f, "-12.5"},
      // The magnitude picks the decimals: 100 and more none, 10 and more one, else two.
      {kBrightness, 100.0f, 100.0f, "100"},
      {kBrightness, -100.0f, -100.0f, "-100"},
      {kBrightness, 99.9f, 99.9f, "99.9"},
      {kBrightness, 10.0f, 10.0f, "10.0"},
      {kBrightness, -10.0f, -10.0f, "-10.0"},
      {kBrightness, 9.99f, 9.99f, "9.99"},
      {kColumns, 3.0f, 3.0f, "3"},
      {kStyle, 2.5f, 2.5f, "3"},              // options round half away from zero
      {kStyle, -2.5f, -2.5f, "-3"},
      {kStyle, 0.5f, 0.5f, "1"},
      {kStyle, -0.5f, -0.5f, "-1"},
      {kColumns, 0.49999997f, 0.49999997f, "0"},  // the float just below a half rounds down
      {kColumns, 100000008.0f, 100000008.0f, "100000008"},  // the whole int32 range is shown
      {kStyle, 2e9f, 2e9f, "2000000000"},
      {kStyle, 2147483520.0f, 2147483520.0f, "2147483520"},  // the largest float below 2^31
      {kStyle, 2147483647.0f, 2147483648.0f, "2147483647"},  // is 2^31 as a float: clamped
      {kStyle, 1e30f, 1e30f, "2147483647"},   // shown clamped, stored as sent
      {kColumns, -2147483648.0f, -2147483648.0f, "-2147483648"},
      {kColumns, -2147483904.0f, -2147483904.0f, "-2147483648"},  // the next float below
      {kStyle, -1e30f, -1e30f, "-2147483648"},
      {kColorAGreen, 0.3f, 0.3f, "0.30"},
      {kFlash, 1.0f, 1.0f, "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    // Setting has to succeed for values outside the range and for non-finite ones too; what
    // changes is the stored value, not the answer.
    ASSERT_TRUE(instance->setFloat(c.index, c.value));
    EXPECT_EQ(instance->getFloat(c.index), c.stored);
    EXPECT_EQ(instance->display(c.index), c.display);
  }
}

TEST_F(InstanceParameters, OnlySlicesTravelsAsText) {
  // The text comes back exactly as sent, with its space and comma, both as the value and as the
  // display.
  ASSERT_TRUE(instance->setText(kOnlySlices, "1-3, 5"));
  EXPECT_EQ(instance->getText(kOnlySlices), "1-3, 5");
  EXPECT_EQ(instance->display(kOnlySlices), "1-3, 5");
  ASSERT_TRUE(instance->setTextPointer(kOnlySlices, nullptr));  // a null text counts as empty
  EXPECT_EQ(instance->getText(kOnlySlices), "");

  // Ten characters longer than the 1048576 that are kept. The 'b' sits at index 1048575, the last
  // position that survives, so finding it at the back shows that the text was cut at its end and
  // not one character early.
  std::string huge(1048576 + 10, 'a');
  huge[1048575] = 'b';
  ASSERT_TRUE(instance->setText(kOnlySlices, huge));
  const std::optional<std::string> stored = instance->getText(kOnlySlices);
  // Both asserts guard the lines after them: the optional must hold a value before it is read, and
  // back() needs a text that is not empty.
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 1048576u);
  EXPECT_EQ(stored->back(), 'b');
}

TEST_F(InstanceParameters, IndexThirtyFailsOrReadsEmptyOnAnInstance) {
  // Setting an unknown index must fail outright. Reading is held to less: no value, or a 0 or an
  // empty text, are equally acceptable.
  EXPECT_FALSE(instance->setFloat(30, 1.0f));
  EXPECT_FALSE(instance->setText(30, "x"));
  const std::optional<float> value = instance->getFloat(30);
  EXPECT_TRUE(!value.has_value() || *value == 0.0f);
  const std::optional<std::string> shown = instance->display(30);
  EXPECT_TRUE(!shown.has_value() || shown->empty());
}

}  // namespace
