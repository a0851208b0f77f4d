// The slice list and mesh are rebuilt only when the geometry key changes. A rebuild is visible in
// "Chase" mode: it resets every slice's trigger time, so the slice that the last beat fired goes
// dark until the next beat fires one again.
#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

class GeometryKey : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    h().set("Output", 2.0f);
    h().set("Mode", 3.0f);    // Chase
    h().set("Decay", 2.0f);   // a fired slice stays lit for the whole test
    h().set("Layout", 2.0f);  // Grid 2 x 2
    h().set("Columns", 2.0f);
    h().set("Rows", 2.0f);
    h().set("Style", 16.0f);  // Red Glitter
    // A beat passes: the chase fires one slice.
    h().setBeat(120.0f, 0.05f);
    h().frame();
    h().setBeat(120.0f, 0.30f);
    lit_ = totalLight(h().frame());
  }

  bool stillLit() { return totalLight(h().frame()) > 0.5f * lit_; }

  float lit_ = 0.0f;
};

TEST_F(GeometryKey, ChasedSliceStaysLitWhileNothingChanges) {
  ASSERT_GT(lit_, 10.0f);
  EXPECT_TRUE(stillLit());
  EXPECT_TRUE(stillLit());
}

// Red Glitter, Fire Frame and Lava Frame share thickness, corners and reaches.
TEST_F(GeometryKey, StyleWithTheSameBandKeepsTheMesh) {
  h().set("Style", 17.0f);
  EXPECT_TRUE(stillLit());
  h().set("Style", 18.0f);
  EXPECT_TRUE(stillLit());
}

struct KeyChange {
  const char* name;
  const char* parameter;
  float value;
};

class GeometryKeyChange : public GeometryKey, public ::testing::WithParamInterface<KeyChange> {};

TEST_P(GeometryKeyChange, RebuildsAndResetsTheChase) {
  ASSERT_GT(lit_, 10.0f);
  h().set(GetParam().parameter, GetParam().value);
  EXPECT_FALSE(stillLit());
  // The next beat fires a slice of the new list.
  h().setBeat(120.0f, 0.55f);
  EXPECT_GT(totalLight(h().frame()), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, GeometryKeyChange,
    ::testing::Values(KeyChange{"StyleWithAnotherThickness", "Style", 13.0f},  // Crimson Glow
                      KeyChange{"StyleWithOtherReaches", "Style", 14.0f},             // Red Gold Fire
                      KeyChange{"Thickness", "Thickness", 1.5f},
                      KeyChange{"Glow", "Glow", 2.0f},
                      KeyChange{"Columns", "Columns", 3.0f},
                      KeyChange{"Gap", "Gap", 0.02f},
                      KeyChange{"Corners", "Corners", 1.0f},
                      KeyChange{"RoundSize", "Round Size", 0.2f},
                      KeyChange{"Position", "Position", 1.0f},
                      KeyChange{"Inset", "Inset", 0.05f}),
    [](const ::testing::TestParamInfo<KeyChange>& info) { return std::string(info.param.name); });

// Glow below 1 changes only the shader's glow radius, not the mesh reach.
TEST_F(GeometryKey, GlowBelowOneKeepsTheMesh) {
  h().set("Glow", 0.5f);
  EXPECT_TRUE(stillLit());
  h().set("Brightness", 2.0f);
  h().set("Speed", 3.0f);
  h().set("Colors", 2.0f);
  EXPECT_TRUE(stillLit());
}

// The key covers the text, not only the mask it gives: an edit that enables the same slices still
// rebuilds (and so resets the triggers).
TEST_F(GeometryKey, EditedOnlySlicesTextRebuilds) {
  h().setText("Only Slices", "1-4");
  EXPECT_FALSE(stillLit());
}

// "Pattern Size" reaches the key only where it sizes the mesh: above 1, for the styles whose
// shapes grow across the band with it.
TEST_F(GeometryKey, PatternSizeRebuildsOnlyWhereItGrowsTheReach) {
  const auto lit = [this] { return totalLight(h().frame()) > 1.0f; };
  h().set("Pattern Size", 4.0f);
  EXPECT_TRUE(lit());  // Red Glitter: longer patterns along the path, the same mesh

  h().set("Style", 20.0f);  // Flame Tips
  h().setBeat(120.0f, 0.55f);
  ASSERT_TRUE(lit());
  h().set("Pattern Size", 2.0f);
  EXPECT_FALSE(lit());

  h().set("Pattern Size", 1.0f);
  h().setBeat(120.0f, 0.80f);
  ASSERT_TRUE(lit());
  h().set("Pattern Size", 0.5f);
  EXPECT_TRUE(lit());
}

TEST_F(GeometryKey, OutputSizeRebuilds) {
  h().resize(200, 144);
  EXPECT_FALSE(stillLit());
}

}  // namespace
}  // namespace fx::test
