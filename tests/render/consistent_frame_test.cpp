// A frame is one moment: while a new mesh is built in the background the old borders stay on screen
// with everything they were drawn with, and the style with its preset colours, "Glow" and "Pattern
// Size" switch together with the mesh. A frame never shows the new style on the old band.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/render/render_harness.h"

namespace fx::test {
namespace {

constexpr float kRounding = 1.0f / 255.0f;

// Frames until two in a row are the same and hold light: the mesh is on screen and, with "Speed"
// 0 and "Always On", the picture stands still.
Image settledFrame(RenderHarness& h) {
  Image previous = h.frame();
  for (int i = 0; i < 400; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Image next = h.frame();
    if (totalLight(next) > 0.0f && maxDifference(next, previous) == 0.0f) return next;
    previous = std::move(next);
  }
  ADD_FAILURE() << "the picture did not settle";
  return previous;
}

TEST_F(RenderTest, TheStyleGlowAndPatternSizeSwitchInTheFrameThatShowsTheNewMesh) {
  // A 32 x 32 grid of round cells: a mesh far beyond what a frame builds itself, so every change of
  // its key is built in the background while the frames go on.
  h().resize(1280, 720);
  h().set("Layout", 2.0f);
  h().set("Columns", 32.0f);
  h().set("Rows", 32.0f);
  h().set("Corners", 1.0f);
  h().set("Round Size", 0.5f);
  h().set("Output", 2.0f);
  const Image old = settledFrame(h());

  // A new style (other preset colours and reach) with more glow and a larger pattern.
  h().set("Style", 0.0f);
  h().set("Glow", 2.0f);
  h().set("Pattern Size", 2.0f);
  const Image first = h().nextFrame();
  EXPECT_LE(maxDifference(first, old), kRounding) << "the first frame after the change is not the old picture";

  Image swapped = first;
  int frames = 1;
  while (maxDifference(swapped, old) <= kRounding && frames < 2000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    swapped = h().nextFrame();
    ++frames;
  }
  const Image after = settledFrame(h());
  EXPECT_GT(maxDifference(after, old), 0.1f);
  EXPECT_LE(maxDifference(swapped, after), kRounding) << "the frame of the swap, after " << frames << " frames";
}

}  // namespace
}  // namespace fx::test
