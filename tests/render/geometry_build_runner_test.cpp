// The renderer's geometry builder: small geometries at once, large ones in the background, exactly
// as a direct rebuild makes them; superseded, stopped and failing builds.
#include "render/geometry_build_runner.h"
#include "render/mesh_limits.h"
#include "styles/style_shader_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geometry/only_slices.h"
#include "render/animation.h"
#include "render/frame_settings.h"
#include "styles/style_table.h"
#include "tests/support/allocation_counter.h"

namespace fx {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// `count` rectangles of `size` composition pixels, row by row over a 1920 x 1080 composition.
SetupPtr rectangles(int count, float size) {
  auto setup = std::make_shared<Setup>();
  setup->name = "rectangles";
  setup->compWidth = 1920.0;
  setup->compHeight = 1080.0;
  setup->hash = static_cast<uint64_t>(count) * 1000 + static_cast<uint64_t>(size);
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i % 100) * 19.0f;
    const float y = static_cast<float>(i / 100) * 10.0f;
    SetupSlice slice;
    slice.index = i;
    slice.name = "Slice " + std::to_string(i + 1);
    slice.polygons.push_back({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    setup->slices.push_back(std::move(slice));
  }
  return setup;
}

GeometryRequest inputs(std::uint64_t key, int layout, SetupPtr setup) {
  GeometryRequest in;
  in.key = key;
  in.layout = layout;
  in.setup = std::move(setup);
  in.width = kWidth;
  in.height = kHeight;
  in.columns = 3;
  in.rows = 2;
  in.gapPixels = 10.0f;
  in.onlySlices = "odd";
  BandSettings band;
  band.outputHeight = kHeight;
  band.corners = kCornersRound;
  band.roundSize = 0.3f;
  in.band = computeBandGeometry(band, bandStyleOf(stylePresets[2]));
  return in;
}

// The geometry as one direct rebuild on this thread makes it.
SliceGeometry directBuild(const GeometryRequest& in) {
  SliceGeometry g;
  g.outlines = buildSliceOutlines(in.layout, in.setup.get(), in.width, in.height, in.columns, in.rows, in.gapPixels);
  g.enabled = parseOnlySlices(in.onlySlices, g.outlines.size());
  BorderMeshScratch scratch;
  g.seams.rule = {kSeamWindowThicknesses, kSeamWindowShare};
  SeamWindows* const seams = g.outlines.size() <= kMostSlicesDrawnSplit ? &g.seams : nullptr;
  g.slicesLeftOut = rebuildBorderMesh(g.outlines, in.band, g.mesh, g.pathLengths, g.extents, scratch,
                                      kMeshVertexBudget, seams);
  return g;
}

void expectSameGeometry(const SliceGeometry& built, const SliceGeometry& direct) {
  EXPECT_EQ(built.outlines.size(), direct.outlines.size());
  EXPECT_EQ(built.enabled, direct.enabled);
  EXPECT_EQ(built.pathLengths, direct.pathLengths);
  EXPECT_EQ(built.extents, direct.extents);
  EXPECT_EQ(built.slicesLeftOut, direct.slicesLeftOut);
  EXPECT_EQ(built.seams.seamStart, direct.seams.seamStart);
  EXPECT_EQ(built.seams.end, direct.seams.end);
  EXPECT_TRUE(built.mesh == direct.mesh) << built.mesh.size() << " vs " << direct.mesh.size() << " floats";
}

// Polls until the builder hands a build over or has nothing pending, for at most two minutes.
std::unique_ptr<GeometryBuild> waitForBuild(GeometryBuildRunner& builder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (builder.pending() && std::chrono::steady_clock::now() < deadline) {
    if (std::unique_ptr<GeometryBuild> build = builder.poll()) return build;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return nullptr;
}

TEST(GeometryBuildRunner, EveryGeometryComesOutAsADirectRebuildMakesIt) {
  struct Case {
    const char* what;
    GeometryRequest in;
    bool atOnce;
  };
  const Case cases[] = {
      {"a small grid, built at once", inputs(1, kLayoutGrid, nullptr), true},
      {"large slices: some built at once, the rest in the background", inputs(2, kLayoutAdvancedOutput,
                                                                               rectangles(2000, 300.0f)),
       false},
      {"many slices: listed and built in the background", inputs(3, kLayoutAdvancedOutput, rectangles(6000, 8.0f)),
       false},
  };
  GeometryBuildRunner builder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<GeometryBuild> build = builder.start(c.in, MeshFloats(100, 1.0f));
    EXPECT_EQ(build != nullptr, c.atOnce);
    EXPECT_EQ(builder.pending(), !c.atOnce);
    if (!build) {
      EXPECT_EQ(builder.pendingKey(), c.in.key);
      build = waitForBuild(builder);
      ASSERT_NE(build, nullptr);
    }
    EXPECT_FALSE(builder.pending());
    ASSERT_TRUE(build->complete());
    EXPECT_EQ(build->key(), c.in.key);
    expectSameGeometry(build->geometry(), directBuild(c.in));
  }
}

TEST(GeometryBuildRunner, ABuildPastItsTimeOnTheRenderThreadGoesOnInTheBackground) {
  // 120 round-cornered slices: more than the vertices built whatever the clock says, fewer than
  // the in-frame limit.
  const GeometryRequest in = inputs(4, kLayoutAdvancedOutput, rectangles(120, 40.0f));
  GeometryBuildRunner builder;
  ASSERT_EQ(builder.start(in, {}, kInFrameVertices, 0.0), nullptr);
  EXPECT_TRUE(builder.pending());
  std::unique_ptr<GeometryBuild> build = waitForBuild(builder);
  ASSERT_NE(build, nullptr);
  expectSameGeometry(build->geometry(), directBuild(in));
  const std::size_t vertices = build->geometry().vertexCount();
  EXPECT_GT(vertices, kUntimedVertices);
  EXPECT_LT(vertices, kInFrameVertices);
  // With the time it needs, the same geometry is built at once.
  build = builder.start(in, {}, kInFrameVertices, 60.0);
  ASSERT_NE(build, nullptr);
  expectSameGeometry(build->geometry(), directBuild(in));
  // A small geometry (one cell, fewer vertices than are built whatever the clock says) is built at
  // once whatever the time allowed.
  GeometryRequest small = inputs(5, kLayoutGrid, nullptr);
  small.columns = 1;
  small.rows = 1;
  build = builder.start(small, {}, kInFrameVertices, 0.0);
  ASSERT_NE(build, nullptr);
  EXPECT_LT(build->geometry().vertexCount(), kUntimedVertices);
}

// A star whose points alternate between two radii 20 pixels apart: no thinning can shorten it,
// and its mesh would need tens of millions of vertices.
Outline spikyStar(float cx, float cy, int points) {
  Outline star;
  for (int k = 0; k < points; ++k) {
    const double angle = 6.283185307179586 * k / points;
    const double r = k % 2 == 0 ? 300.0 : 320.0;
    star.push_back({cx + static_cast<float>(r * std::cos(angle)), cy + static_cast<float>(r * std::sin(angle))});
  }
  return star;
}

TEST(GeometryBuild, WhenEverySliceIsBeyondTheVertexBudgetTheFullFrameStandsIn) {
  struct Case {
    const char* what;
    int stars;
    int rectangles;
    bool fullFrame;
    std::size_t drawnSlices;
  };
  const Case cases[] = {
      {"one slice, beyond the budget", 1, 0, true, 1},
      {"two slices, both beyond it", 2, 0, true, 1},
      {"one beyond it and one ordinary slice: the ordinary one is drawn", 1, 1, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto setup = std::make_shared<fx::Setup>(*rectangles(c.rectangles, 200.0f));
    for (int i = 0; i < c.stars; ++i) {
      SetupSlice slice;
      slice.index = c.rectangles + i;
      slice.name = "Star";
      slice.polygons.push_back(spikyStar(700.0f + 400.0f * static_cast<float>(i), 500.0f, 150'000));
      setup->slices.push_back(std::move(slice));
    }
    GeometryRequest in = inputs(20, kLayoutAdvancedOutput, setup);
    in.onlySlices = "";
    GeometryBuild build(in, {});
    ASSERT_TRUE(build.advance(GeometryBuild::kNoLimit, nullptr));
    const SliceGeometry& g = build.geometry();
    EXPECT_EQ(g.fullFrameInstead, c.fullFrame);
    EXPECT_EQ(g.slicesListed, static_cast<std::size_t>(c.stars + c.rectangles));
    EXPECT_EQ(g.slicesLeftOut, static_cast<std::size_t>(c.stars));
    ASSERT_EQ(g.outlines.size(), c.drawnSlices);
    EXPECT_GT(g.vertexCount(), 0u);
    if (c.fullFrame) {
      // Exactly the geometry of the "Full Frame" layout.
      GeometryRequest frame = inputs(21, kLayoutFullFrame, nullptr);
      frame.onlySlices = "";
      const SliceGeometry direct = directBuild(frame);
      EXPECT_EQ(g.enabled, direct.enabled);
      EXPECT_EQ(g.pathLengths, direct.pathLengths);
      EXPECT_EQ(g.extents, direct.extents);
      EXPECT_TRUE(g.mesh == direct.mesh);
    }
  }
}

// The animation's view of a geometry, as the renderer hands it over.
SliceDataSource sliceDataOf(const SliceGeometry& g) { return {g.outlines, g.enabled, g.drawn, g.pathLengths, g.extents}; }

// A slice the vertex budget leaves out has no border to light: a "Chase" or "Random" turn that
// fell on it would be a dark beat.
TEST(GeometryBuild, ChaseAndRandomTurnsGoOnlyToSlicesWithABorder) {
  auto setup = std::make_shared<fx::Setup>(*rectangles(4, 200.0f));
  for (int i = 0; i < 2; ++i) {
    SetupSlice slice;
    slice.index = 4 + i;
    slice.name = "Star";
    slice.polygons.push_back(spikyStar(700.0f + 400.0f * static_cast<float>(i), 500.0f, 150'000));
    setup->slices.insert(setup->slices.begin() + 1 + 2 * i, std::move(slice));
  }
  GeometryRequest in = inputs(22, kLayoutAdvancedOutput, setup);
  in.onlySlices = "";
  GeometryBuild build(in, {});
  ASSERT_TRUE(build.advance(GeometryBuild::kNoLimit, nullptr));
  const SliceGeometry& g = build.geometry();
  ASSERT_EQ(g.slicesLeftOut, 2u);
  ASSERT_FALSE(g.fullFrameInstead);
  // Which slices the mesh holds triangles of.
  std::vector<bool> bordered(g.outlines.size(), false);
  for (std::size_t v = 0; v < g.vertexCount(); ++v) {
    bordered.at(static_cast<std::size_t>(g.mesh[v * kBorderVertexFloats + offsetof(BorderVertex, slice) / sizeof(float)])) =
        true;
  }
  ASSERT_EQ(std::count(bordered.begin(), bordered.end(), true), 4);

  for (const int mode : {kModeChase, kModeRandom}) {
    for (const int order : {kChaseLeftToRight, kChaseSliceOrder}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", chase order " << order);
      AnimationState state;
      std::vector<float> texels;
      AnimationInputs a;
      a.mode = mode;
      a.chaseOrder = order;
      a.outputWidth = kWidth;
      a.outputHeight = kHeight;
      // 120 bpm: a beat every half second; each frame is the first of its beat.
      for (int beat = 0; beat < 24; ++beat) {
        a.elapsedSeconds = 0.5 * beat;
        a.beatPosition = beat;
        computeSliceData(g.outlines.size(), sliceDataOf(g), a, state, texels);
        int litWithBorder = 0;
        for (std::size_t i = 0; i < g.outlines.size(); ++i) {
          if (texels[4 * i + 1] == 1.0f && bordered[i]) ++litWithBorder;
        }
        EXPECT_GE(litWithBorder, 1) << "beat " << beat;
      }
    }
  }
}

TEST(GeometryBuildRunner, ANewStartDropsTheBuildUnderWay) {
  GeometryBuildRunner builder;
  ASSERT_EQ(builder.start(inputs(10, kLayoutAdvancedOutput, rectangles(6000, 8.0f)), {}), nullptr);
  const GeometryRequest wanted = inputs(11, kLayoutAdvancedOutput, rectangles(5000, 8.0f));
  ASSERT_EQ(builder.start(wanted, {}), nullptr);
  EXPECT_EQ(builder.pendingKey(), 11u);
  std::unique_ptr<GeometryBuild> build = waitForBuild(builder);
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->key(), 11u);
  expectSameGeometry(build->geometry(), directBuild(wanted));
  // Nothing of the dropped build arrives later.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(builder.pending());
  EXPECT_EQ(builder.poll(), nullptr);

  // A cancelled build never arrives either.
  ASSERT_EQ(builder.start(inputs(12, kLayoutAdvancedOutput, rectangles(6000, 8.0f)), {}), nullptr);
  builder.cancel();
  EXPECT_FALSE(builder.pending());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(builder.poll(), nullptr);
}

TEST(GeometryBuildRunner, BuildersShareOneBuildThreadAndEachGetsItsOwnGeometry) {
  // Four instances take up large setups at once; two of them go away while waiting their turn.
  std::vector<std::unique_ptr<GeometryBuildRunner>> builders;
  std::vector<GeometryRequest> wanted;
  for (int i = 0; i < 4; ++i) {
    builders.push_back(std::make_unique<GeometryBuildRunner>());
    wanted.push_back(inputs(40 + static_cast<std::uint64_t>(i), kLayoutAdvancedOutput, rectangles(3000 + 500 * i, 8.0f)));
    ASSERT_EQ(builders.back()->start(wanted.back(), {}), nullptr);
  }
  builders[1]->stop();
  builders[2].reset();
  for (int i : {3, 0}) {
    SCOPED_TRACE(i);
    std::unique_ptr<GeometryBuild> build = waitForBuild(*builders[static_cast<std::size_t>(i)]);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->key(), wanted[static_cast<std::size_t>(i)].key);
    expectSameGeometry(build->geometry(), directBuild(wanted[static_cast<std::size_t>(i)]));
  }
  // The stopped one got nothing, and builds again when asked.
  EXPECT_FALSE(builders[1]->pending());
  EXPECT_EQ(builders[1]->poll(), nullptr);
  ASSERT_EQ(builders[1]->start(wanted[1], {}), nullptr);
  std::unique_ptr<GeometryBuild> build = waitForBuild(*builders[1]);
  ASSERT_NE(build, nullptr);
  expectSameGeometry(build->geometry(), directBuild(wanted[1]));
}

TEST(GeometryBuildRunner, StopEndsTheBackgroundWorkAndTheBuilderCanStartAgain) {
  GeometryBuildRunner builder;
  ASSERT_EQ(builder.start(inputs(20, kLayoutAdvancedOutput, rectangles(6000, 8.0f)), {}), nullptr);
  builder.stop();
  EXPECT_FALSE(builder.pending());
  EXPECT_EQ(builder.poll(), nullptr);

  ASSERT_EQ(builder.start(inputs(21, kLayoutAdvancedOutput, rectangles(6000, 8.0f)), {}), nullptr);
  std::unique_ptr<GeometryBuild> build = waitForBuild(builder);
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->key(), 21u);

  // Destroyed in the middle of a build: the destructor waits for the thread.
  auto doomed = std::make_unique<GeometryBuildRunner>();
  ASSERT_EQ(doomed->start(inputs(22, kLayoutAdvancedOutput, rectangles(6000, 8.0f)), {}), nullptr);
  doomed.reset();
}

TEST(GeometryBuildRunner, ABuildThatFailsLeavesNothingPendingAndTheNextOneSucceeds) {
  GeometryBuildRunner builder;
  const GeometryRequest big = inputs(30, kLayoutAdvancedOutput, rectangles(6000, 8.0f));

  // In the background: the mesh of 6000 slices grows past 256 KB there (blocks of a megabyte and
  // more come from the system's pages, not from operator new).
  test::failLargeAllocation(256u << 10);
  ASSERT_EQ(builder.start(big, {}), nullptr);
  EXPECT_EQ(waitForBuild(builder), nullptr);
  EXPECT_FALSE(builder.pending());
  EXPECT_TRUE(test::failedLargeAllocation());

  // On the render thread: an allocation of a small build fails.
  test::failAllocation(3);
  EXPECT_EQ(builder.start(inputs(31, kLayoutGrid, nullptr), {}), nullptr);
  EXPECT_TRUE(test::failedAllocation());
  EXPECT_FALSE(builder.pending());

  ASSERT_EQ(builder.start(big, {}), nullptr);
  std::unique_ptr<GeometryBuild> build = waitForBuild(builder);
  ASSERT_NE(build, nullptr);
  expectSameGeometry(build->geometry(), directBuild(big));
  EXPECT_NE(builder.start(inputs(31, kLayoutGrid, nullptr), {}), nullptr);
}

}  // namespace
}  // namespace fx
