// The per-instance parameter store as the renderer and the animation read it: event latches, the
// text hook, text limits and the remembered indices. (What a host sees of the parameters is
// tested through the built library in tests/ffgl.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/rimflare.h"

namespace {

using fx::ffgl::FF_FAIL;
using fx::ffgl::FF_SUCCESS;

class WatchedRimflare : public fx::Rimflare {
 public:
  void onTextParameterChanged(int index) override { changes.push_back(index); }
  std::vector<int> changes;
};

TEST(ParameterStore, IndicesFollowTheDeclarationOrder) {
  fx::Rimflare plugin;
  const fx::RimflareParams& p = plugin.params();
  const std::vector<std::pair<int, int>> expected = {
      {p.style, 0},       {p.speed, 1},      {p.direction, 2},   {p.colors, 3},      {p.colorA, 4},
      {p.colorB, 7},      {p.brightness, 10}, {p.thickness, 11},  {p.corners, 12},    {p.roundSize, 13},
      {p.glow, 14},       {p.inset, 15},     {p.position, 16},   {p.patternSize, 17}, {p.mode, 18},
      {p.beatRate, 19},   {p.decay, 20},     {p.chaseOrder, 21}, {p.flash, 22},      {p.layout, 23},
      {p.columns, 24},    {p.rows, 25},      {p.gap, 26},        {p.onlySlices, 27}, {p.output, 28},
      {p.opacity, 29}};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i].first, expected[i].second) << i;
  EXPECT_EQ(plugin.paramCount(), 30);
  // Constructed values are the declared defaults, before any host setter ran.
  EXPECT_EQ(plugin.paramValue(p.style), 2.0f);
  EXPECT_EQ(plugin.paramValue(p.thickness), 1.0f);
  EXPECT_EQ(plugin.paramValue(p.colorA + 1), 0.3f);
  EXPECT_EQ(plugin.paramValue(p.columns), 3.0f);
  EXPECT_EQ(plugin.paramValue(p.decay), 0.35f);
}

TEST(ParameterStore, FlashLatchesOnlyOnARisingCrossingOfOneHalf) {
  struct Step {
    float value;
    bool fires;  // whether a consumer reading right after this set sees a trigger
  };
  const std::vector<std::vector<Step>> sequences = {
      {{0.0f, false}, {1.0f, true}, {1.0f, false}},     // held down: one fire
      {{0.0f, false}, {0.5f, false}},                   // 0.5 is not above one half
      {{0.2f, false}, {0.9f, true}},                    // any rise across one half
      {{1.0f, true}, {0.0f, false}, {1.0f, true}},      // release and press again
      {{0.6f, true}, {0.51f, false}, {0.7f, false}},    // never fell to one half
  };
  for (size_t s = 0; s < sequences.size(); ++s) {
    fx::Rimflare plugin;
    const int flash = plugin.params().flash;
    for (size_t i = 0; i < sequences[s].size(); ++i) {
      ASSERT_EQ(plugin.setFloatParameter(flash, sequences[s][i].value), FF_SUCCESS);
      EXPECT_EQ(plugin.takeTrigger(flash), sequences[s][i].fires) << "sequence " << s << " step " << i;
    }
  }
}

TEST(ParameterStore, ALatchSurvivesARelease_AndOnlyEventsLatch) {
  fx::Rimflare plugin;
  const fx::RimflareParams& p = plugin.params();
  // Press and release both arrive between two frames: the next frame still sees one fire.
  plugin.setFloatParameter(p.flash, 1.0f);
  plugin.setFloatParameter(p.flash, 0.0f);
  EXPECT_TRUE(plugin.takeTrigger(p.flash));
  EXPECT_FALSE(plugin.takeTrigger(p.flash));
  // A float parameter crossing one half is not an event.
  plugin.setFloatParameter(p.opacity, 0.0f);
  plugin.setFloatParameter(p.opacity, 1.0f);
  EXPECT_FALSE(plugin.takeTrigger(p.opacity));
  EXPECT_FALSE(plugin.takeTrigger(-1));
  EXPECT_FALSE(plugin.takeTrigger(30));
}

TEST(ParameterStore, TheTextHookRunsOnlyForADifferentText) {
  WatchedRimflare plugin;
  const int only = plugin.params().onlySlices;
  EXPECT_EQ(plugin.setTextParameter(only, "1-3"), FF_SUCCESS);
  EXPECT_EQ(plugin.setTextParameter(only, "1-3"), FF_SUCCESS);
  EXPECT_EQ(plugin.setTextParameter(only, "1-4"), FF_SUCCESS);
  EXPECT_EQ(plugin.setTextParameter(only, nullptr), FF_SUCCESS);  // counts as empty
  EXPECT_EQ(plugin.setTextParameter(only, ""), FF_SUCCESS);
  EXPECT_EQ(plugin.changes, (std::vector<int>{only, only, only}));
  EXPECT_EQ(plugin.textParam(only), "");
}

TEST(ParameterStore, TextIsCutAtOneMebibyte) {
  WatchedRimflare plugin;
  const int only = plugin.params().onlySlices;
  std::string text(fx::FxPlugin::kMaxTextBytes + 10, 'x');
  text[fx::FxPlugin::kMaxTextBytes - 1] = 'y';
  ASSERT_EQ(plugin.setTextParameter(only, text.c_str()), FF_SUCCESS);
  ASSERT_EQ(plugin.textParam(only).size(), fx::FxPlugin::kMaxTextBytes);
  EXPECT_EQ(plugin.textParam(only).back(), 'y');
  // The same long text again cuts to the same stored text: no second change.
  plugin.setTextParameter(only, text.c_str());
  EXPECT_EQ(plugin.changes.size(), 1u);
}

TEST(ParameterStore, OutOfRangeIndicesFailOrReadEmpty) {
  WatchedRimflare plugin;
  for (const int index : {30, 31, 1000, -1}) {
    const auto id = static_cast<fx::ffgl::FFUInt32>(index);
    EXPECT_EQ(plugin.setFloatParameter(id, 1.0f), FF_FAIL) << index;
    EXPECT_EQ(plugin.setTextParameter(id, "a"), FF_FAIL) << index;
    EXPECT_EQ(plugin.getFloatParameter(id), 0.0f) << index;
    EXPECT_STREQ(plugin.getTextParameter(id), "") << index;
    EXPECT_STREQ(plugin.getParameterDisplay(id), "") << index;
    EXPECT_EQ(plugin.paramValue(index), 0.0f) << index;
    EXPECT_EQ(plugin.textParam(index), "") << index;
  }
  EXPECT_TRUE(plugin.changes.empty());
}

TEST(ParameterStore, TextParametersKeepTheirFloatAtZero) {
  fx::Rimflare plugin;
  const int only = plugin.params().onlySlices;
  plugin.setTextParameter(only, "2");
  EXPECT_EQ(plugin.paramValue(only), 0.0f);
  EXPECT_STREQ(plugin.getParameterDisplay(only), "2");
}

}  // namespace
