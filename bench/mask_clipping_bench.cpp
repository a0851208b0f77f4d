// What slice masks cost the parser: a masked 64-slice setup of the shapes hosts' users draw
// (notches flush with an edge, corner cuts, holes, masks sharing an edge, masks covering the
// slice), parsed whole and without its masks, and the mask operations alone through the clipping
// adapter against one plain Clipper pass per operation (the adapter's former form), in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <polyclipping/clipper.hpp>
#include <string>
#include <utility>
#include <vector>

#include "slices/polygon_clipping.h"
#include "slices/setup_parser.h"

namespace {

using fx::PathD;
using fx::PathsD;

struct BenchMask {
  bool keepInside = true;
  PathsD contours;
};

struct BenchSlice {
  PathD outline;
  std::vector<BenchMask> masks;
};

PathD rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

PathD ellipse(double cx, double cy, double rx, double ry, int count) {
  PathD points;
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * M_PI * i / count;
    points.push_back({std::round((cx + rx * std::cos(a)) * 1000.0) / 1000.0,
                      std::round((cy + ry * std::sin(a)) * 1000.0) / 1000.0});
  }
  return points;
}

// 8 x 8 slices of 440 x 240 on a 3840 x 2160 composition, every fourth an ellipse of 40 points.
const std::vector<BenchSlice>& slices() {
  static const std::vector<BenchSlice> list = [] {
    std::vector<BenchSlice> out;
    for (int i = 0; i < 64; ++i) {
      const double x0 = (i % 8) * 480.0 + 20.0;
      const double y0 = (i / 8) * 270.0 + 15.0;
      const double x1 = x0 + 440.0;
      const double y1 = y0 + 240.0;
      const double cx = (x0 + x1) / 2;
      const double cy = (y0 + y1) / 2;
      BenchSlice s;
      s.outline = i % 4 == 3 ? ellipse(cx, cy, 220.0, 120.0, 40) : rect(x0, y0, x1, y1);
      switch (i % 4) {
        case 0:  // a corner cut and a notch flush with the top edge
          s.masks.push_back({false, {rect(x0, y0, x0 + 40, y0 + 40), rect(cx - 60, y0, cx + 60, y0 + 90)}});
          break;
        case 1:  // two rectangles sharing an edge keep the left three quarters
          s.masks.push_back({true, {rect(x0 - 10, y0 - 10, cx, y1 + 10), rect(cx, y0 - 10, cx + 110, y1 + 10)}});
          break;
        case 2:  // a round hole, then a strip flush with the right edge cut away
          s.masks.push_back({false, {ellipse(cx, cy, 60.0, 60.0, 24)}});
          s.masks.push_back({false, {rect(x1 - 50, y0, x1, y1)}});
          break;
        default:  // a mask covering the slice, then a round bite out of its bottom
          s.masks.push_back({true, {rect(x0 - 20, y0 - 20, x1 + 20, y1 + 20)}});
          s.masks.push_back({false, {ellipse(cx, y1 - 20, 70.0, 50.0, 24)}});
          break;
      }
      out.push_back(std::move(s));
    }
    return out;
  }();
  return list;
}

void appendPoints(std::string& out, const PathD& path) {
  char line[96];
  for (const fx::Vec2d& p : path) {
    std::snprintf(line, sizeof line, "<v x=\"%.3f\" y=\"%.3f\"/>\n", p.x, p.y);
    out += line;
  }
}

std::string setupText(bool withMasks) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlState name=\"Masked\">\n"
                    "<ScreenSetup name=\"ScreenSetup\">\n"
                    "<CurrentCompositionTextureSize width=\"3840\" height=\"2160\"/>\n<screens>\n"
                    "<Screen name=\"Screen 1\">\n<layers>\n";
  int index = 0;
  for (const BenchSlice& s : slices()) {
    const std::string number = std::to_string(++index);
    out += "<Polygon uniqueId=\"" + number + "\">\n<Params name=\"Common\">\n<Param name=\"Name\" value=\"Slice " +
           number + "\"/>\n</Params>\n";
    out += "<InputRect orientation=\"0\">\n";
    appendPoints(out, rect(0, 0, 10, 10));
    out += "</InputRect>\n<InputContour closed=\"1\"><points>\n";
    appendPoints(out, s.outline);
    out += "</points></InputContour>\n";
    for (const BenchMask& m : withMasks ? s.masks : std::vector<BenchMask>{}) {
      out += "<SliceMask>\n<Params name=\"Mask\">\n<Param name=\"Invert\" value=\"";
      out += m.keepInside ? "1" : "0";
      out += "\"/>\n</Params>\n<Shape>\n";
      for (const PathD& c : m.contours) {
        out += "<Contour closed=\"1\">\n";
        appendPoints(out, c);
        out += "</Contour>\n";
      }
      out += "</Shape>\n</SliceMask>\n";
    }
    out += "</Polygon>\n";
  }
  return out + "</layers>\n</Screen>\n</screens>\n</ScreenSetup>\n</XmlState>\n";
}

void BM_ParseMaskedSetup(benchmark::State& state) {
  const bool withMasks = state.range(0) != 0;
  const std::string text = setupText(withMasks);
  state.SetLabel(withMasks ? "64 slices, masked" : "64 slices, no masks");
  for (auto _ : state) benchmark::DoNotOptimize(fx::parseSetup(text, "p"));
}
BENCHMARK(BM_ParseMaskedSetup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One plain pass per operation, non-zero fill at 3 decimals: what the adapter did before it
// returned strictly simple, merged and ordered outlines.
PathsD singlePass(ClipperLib::ClipType type, const PathsD& subjects, const PathsD* clips) {
  auto toInteger = [](const PathsD& paths) {
    ClipperLib::Paths out;
    for (const PathD& path : paths) {
      ClipperLib::Path& p = out.emplace_back();
      for (const fx::Vec2d& v : path) p.emplace_back(std::llround(v.x * 1000.0), std::llround(v.y * 1000.0));
    }
    return out;
  };
  ClipperLib::Clipper clipper;
  clipper.AddPaths(toInteger(subjects), ClipperLib::ptSubject, true);
  if (clips) clipper.AddPaths(toInteger(*clips), ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  PathsD out;
  for (const ClipperLib::Path& path : solution) {
    PathD& p = out.emplace_back();
    for (const ClipperLib::IntPoint& v : path) p.push_back({v.X / 1000.0, v.Y / 1000.0});
  }
  return out;
}

void BM_MaskOperations(benchmark::State& state) {
  const bool adapter = state.range(0) != 0;
  state.SetLabel(adapter ? "clipping adapter" : "single plain pass");
  for (auto _ : state) {
    for (const BenchSlice& s : slices()) {
      PathsD region{s.outline};
      for (const BenchMask& m : s.masks) {
        if (adapter) {
          const PathsD merged = fx::unionNonZero(m.contours);
          region = fx::booleanNonZero(m.keepInside ? fx::ClipOperation::Intersection : fx::ClipOperation::Difference,
                                      region, merged);
        } else {
          const PathsD merged = singlePass(ClipperLib::ctUnion, m.contours, nullptr);
          region = singlePass(m.keepInside ? ClipperLib::ctIntersection : ClipperLib::ctDifference, region, &merged);
        }
      }
      benchmark::DoNotOptimize(region);
    }
  }
}
BENCHMARK(BM_MaskOperations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
