// Slices cut by masks: the border mesh draws a band along every edge of every outline it gets, so
// the parser must hand on exactly the edges the masked slice has (no edge with the slice on both
// sides or on neither, outlines that do not touch along an edge), outer outlines first, and the
// same outlines on every run and platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "slices/outline_geometry.h"
#include "slices/setup_parser.h"
#include "platform/digest.h"
#include "platform/text.h"
#include "tests/slices/setup_fixtures.h"

namespace fx {
namespace {

using namespace test::aof;

// ---- Generated masked slices ----------------------------------------------------------------

// Input coordinates in thousandths of a pixel: the file text and the reference evaluation see
// exactly the coordinates the generator chose, on every platform.
struct Milli {
  int64_t x = 0;
  int64_t y = 0;
};
using Contour = std::vector<Milli>;

struct Mask {
  const char* invert = nullptr;  // the "Invert" value; nullptr writes none
  std::vector<Contour> contours;
};

struct MaskedSlice {
  Contour outline;
  std::vector<Mask> masks;
};

std::string millisText(int64_t v) {
  const int64_t magnitude = v < 0 ? -v : v;
  char text[40];
  std::snprintf(text, sizeof text, "%s%" PRId64 ".%03" PRId64, v < 0 ? "-" : "", magnitude / 1000,
                magnitude % 1000);
  return text;
}

Points pointsOf(const Contour& contour) {
  Points out;
  for (Milli p : contour) out.push_back({millisText(p.x), millisText(p.y)});
  return out;
}

// The slice as a Polygon element (its contour is the outline; the rectangle is not used).
std::string fileText(const MaskedSlice& c) {
  std::string masks;
  for (const Mask& m : c.masks) {
    std::vector<Points> contours;
    for (const Contour& contour : m.contours) contours.push_back(pointsOf(contour));
    masks += sliceMask(contours, m.invert);
  }
  return file(screen("S", polygon("m", square(0, 0, 10), pointsOf(c.outline), masks)), size("2000", "2000"));
}

Contour rectangle(int64_t x0, int64_t y0, int64_t x1, int64_t y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct Box {
  int64_t x0, y0, x1, y1;
};

Box boundsOf(const Contour& contour) {
  Box b{contour[0].x, contour[0].y, contour[0].x, contour[0].y};
  for (Milli p : contour) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Random slices and masks built to meet each other: rectangles on a 10 pixel grid flush with the
// slice's edges and corners, notches, masks equal to the slice or covering it, contours sharing
// an edge with the slice or with each other, duplicates, star-shaped and self-crossing polygons
// at arbitrary thousandths, wound either way; one to three masks with "Invert" 0, 1 or absent.
// Only std::mt19937's numbers are used (their sequence is fixed by the standard), so every
// platform generates the same cases.
class CaseGenerator {
 public:
  explicit CaseGenerator(uint32_t seed) : random_(seed) {}

  MaskedSlice next() {
    MaskedSlice c;
    const Box b{grid(0, 600), grid(0, 600), 0, 0};
    const Box box{b.x0, b.y0, b.x0 + grid(40, 800), b.y0 + grid(40, 800)};
    c.outline = chance(70) ? rectangle(box.x0, box.y0, box.x1, box.y1) : star(box);
    if (chance(50)) std::reverse(c.outline.begin(), c.outline.end());
    std::vector<Contour> earlier;
    const int maskCount = static_cast<int>(between(1, 3));
    for (int m = 0; m < maskCount; ++m) {
      Mask mask;
      static const char* const kInvert[] = {"0", "1", nullptr};
      mask.invert = kInvert[between(0, 2)];
      const int contourCount = static_cast<int>(between(1, 3));
      for (int k = 0; k < contourCount; ++k) {
        Contour contour = maskContour(c.outline, earlier);
        if (chance(50)) std::reverse(contour.begin(), contour.end());
        earlier.push_back(contour);
        mask.contours.push_back(std::move(contour));
      }
      c.masks.push_back(std::move(mask));
    }
    return c;
  }

 private:
  static constexpr int64_t kGrid = 10000;  // 10 pixels

  int64_t between(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int64_t>(static_cast<uint64_t>(random_()) % static_cast<uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return between(0, 99) < percent; }
  // A multiple of 10 pixels between lo and hi pixels, in thousandths.
  int64_t grid(int64_t lo, int64_t hi) { return between(lo / 10, hi / 10) * kGrid; }
  int64_t gridIn(int64_t lo, int64_t hi) { return between(lo / kGrid, hi / kGrid) * kGrid; }

  // Up to 9 points anywhere in the box, in angular order around its middle: star-shaped, simple.
  Contour star(const Box& box) {
    const Milli centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    Contour points;
    const int count = static_cast<int>(between(3, 9));
    for (int i = 0; i < count; ++i) points.push_back({between(box.x0, box.x1), between(box.y0, box.y1)});
    auto half = [&](Milli p) { return p.y < centre.y || (p.y == centre.y && p.x < centre.x) ? 0 : 1; };
    std::sort(points.begin(), points.end(), [&](Milli a, Milli b) {
      if (half(a) != half(b)) return half(a) < half(b);
      const int64_t cross = (a.x - centre.x) * (b.y - centre.y) - (a.y - centre.y) * (b.x - centre.x);
      return cross > 0;
    });
    return points;
  }

  Contour maskContour(const Contour& outline, const std::vector<Contour>& earlier) {
    const Box s = boundsOf(outline);
    const int64_t w = s.x1 - s.x0;
    const int64_t h = s.y1 - s.y0;
    switch (between(0, 9)) {
      case 0: {  // a rectangle, each side flush with the slice's bounds one time in three
        int64_t x0 = chance(33) ? s.x0 : gridIn(s.x0 - w / 5, s.x1 - kGrid);
        int64_t y0 = chance(33) ? s.y0 : gridIn(s.y0 - h / 5, s.y1 - kGrid);
        int64_t x1 = chance(33) ? s.x1 : gridIn(x0 + kGrid, s.x1 + w / 5);
        int64_t y1 = chance(33) ? s.y1 : gridIn(y0 + kGrid, s.y1 + h / 5);
        if (x1 <= x0) x1 = x0 + kGrid;
        if (y1 <= y0) y1 = y0 + kGrid;
        return rectangle(x0, y0, x1, y1);
      }
      case 1: {  // a square in a corner of the bounds, reaching out beyond it or not
        const int64_t side = gridIn(2 * kGrid, std::max(2 * kGrid, std::min(w, h) / 2));
        const int64_t out = chance(50) ? 0 : grid(10, 50);
        const bool left = chance(50);
        const bool top = chance(50);
        const int64_t x0 = left ? s.x0 - out : s.x1 - side;
        const int64_t x1 = left ? s.x0 + side : s.x1 + out;
        const int64_t y0 = top ? s.y0 - out : s.y1 - side;
        const int64_t y1 = top ? s.y0 + side : s.y1 + out;
        return rectangle(x0, y0, x1, y1);
      }
      case 2: {  // a notch flush with one side of the bounds, reaching out beyond it or not
        const int64_t out = chance(50) ? 0 : grid(10, 50);
        const bool horizontal = chance(50);
        const int64_t span = horizontal ? w : h;
        const int64_t from = gridIn(0, std::max<int64_t>(0, span - 2 * kGrid));
        const int64_t to = gridIn(from + kGrid, span);
        const int64_t depth = gridIn(kGrid, std::max(kGrid, (horizontal ? h : w) / 2));
        if (horizontal) {
          return chance(50) ? rectangle(s.x0 + from, s.y0 - out, s.x0 + to, s.y0 + depth)
                            : rectangle(s.x0 + from, s.y1 - depth, s.x0 + to, s.y1 + out);
        }
        return chance(50) ? rectangle(s.x0 - out, s.y0 + from, s.x0 + depth, s.y0 + to)
                          : rectangle(s.x1 - depth, s.y0 + from, s.x1 + out, s.y0 + to);
      }
      case 3:  // the slice's own outline
        return outline;
      case 4:  // a rectangle covering the whole slice
        return rectangle(s.x0 - grid(0, 50), s.y0 - grid(0, 50), s.x1 + grid(0, 50), s.y1 + grid(0, 50));
      case 5:
        return star({s.x0 - w / 5, s.y0 - h / 5, s.x1 + w / 5, s.y1 + h / 5});
      case 6: {  // any points: the contour may cross itself
        Contour points;
        const int count = static_cast<int>(between(3, 7));
        for (int i = 0; i < count; ++i) {
          points.push_back({between(s.x0 - w / 5, s.x1 + w / 5), between(s.y0 - h / 5, s.y1 + h / 5)});
        }
        return points;
      }
      case 7: {  // a rectangle sharing one side with an earlier contour's bounds
        if (earlier.empty()) return rectangle(s.x0, s.y0, s.x0 + w / 2, s.y1);
        const Box e = boundsOf(earlier[between(0, static_cast<int64_t>(earlier.size()) - 1)]);
        const int64_t reach = grid(10, 300);
        switch (between(0, 3)) {
          case 0: return rectangle(e.x1, e.y0, e.x1 + reach, e.y1);
          case 1: return rectangle(e.x0 - reach, e.y0, e.x0, e.y1);
          case 2: return rectangle(e.x0, e.y1, e.x1, e.y1 + reach);
          default: return rectangle(e.x0, e.y0 - reach, e.x1, e.y0);
        }
      }
      case 8:  // an earlier contour again
        return earlier.empty() ? outline : earlier[between(0, static_cast<int64_t>(earlier.size()) - 1)];
      default: {  // a quadrilateral on one edge of the slice, on either side of it
        const size_t i = static_cast<size_t>(between(0, static_cast<int64_t>(outline.size()) - 1));
        const Milli p = outline[i];
        const Milli q = outline[(i + 1) % outline.size()];
        int64_t t = between(-4, 3);
        if (t >= 0) ++t;
        const Milli o{(q.y - p.y) * t / 8, -(q.x - p.x) * t / 8};
        return {p, q, {q.x + o.x, q.y + o.y}, {p.x + o.x, p.y + o.y}};
      }
    }
  }

  std::mt19937 random_;
};

// ---- Reference: the slice and its masks evaluated directly at a point --------------------------

using Ring = std::vector<Vec2d>;

Ring ringOf(const Contour& contour) {
  Ring ring;
  for (Milli p : contour) ring.push_back({static_cast<double>(p.x) / 1000.0, static_cast<double>(p.y) / 1000.0});
  return ring;
}

Ring ringOf(const Outline& outline) {
  Ring ring;
  for (PointF p : outline) ring.push_back({p.x, p.y});
  return ring;
}

int windingNumber(const Ring& ring, Vec2d q) {
  int winding = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vec2d a = ring[i];
    const Vec2d b = ring[(i + 1) % ring.size()];
    const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
    if (a.y <= q.y && b.y > q.y && side > 0) ++winding;
    if (a.y > q.y && b.y <= q.y && side < 0) --winding;
  }
  return winding;
}

double distanceToSegment(Vec2d a, Vec2d b, Vec2d q) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - q.x, a.y + t * dy - q.y);
}

struct Segment {
  Vec2d a, b;
};

class Reference {
 public:
  explicit Reference(const MaskedSlice& c) : slice_(ringOf(c.outline)) {
    addEdges(slice_);
    for (const Mask& m : c.masks) {
      MaskRings& rings = masks_.emplace_back();
      rings.keepInside = m.invert == nullptr || std::string(m.invert) != "0";
      for (const Contour& contour : m.contours) {
        rings.contours.push_back(ringOf(contour));
        addEdges(rings.contours.back());
      }
    }
  }

  // The slice region (non-zero), then each mask in order: its contours merged (non-zero) keep
  // what lies inside them or cut it out.
  bool inside(Vec2d q) const {
    if (windingNumber(slice_, q) == 0) return false;
    for (const MaskRings& m : masks_) {
      int winding = 0;
      for (const Ring& ring : m.contours) winding += windingNumber(ring, q);
      if ((winding != 0) != m.keepInside) return false;
    }
    return true;
  }

  // Distance from q to the nearest input edge that does not run along the segment a-b.
  double clearance(Vec2d q, Vec2d a, Vec2d b, double along) const {
    double nearest = 1e30;
    for (const Segment& e : edges_) {
      if (distanceToSegment(e.a, e.b, a) < along && distanceToSegment(e.a, e.b, b) < along) continue;
      nearest = std::min(nearest, distanceToSegment(e.a, e.b, q));
    }
    return nearest;
  }

  double clearance(Vec2d q) const { return clearance(q, {1e30, 1e30}, {1e30, 1e30}, 0.0); }

  Vec2d boundsMin() const { return bounds(false); }
  Vec2d boundsMax() const { return bounds(true); }

 private:
  struct MaskRings {
    bool keepInside = true;
    std::vector<Ring> contours;
  };

  void addEdges(const Ring& ring) {
    for (size_t i = 0; i < ring.size(); ++i) edges_.push_back({ring[i], ring[(i + 1) % ring.size()]});
  }

  Vec2d bounds(bool upper) const {
    Vec2d r = slice_[0];
    for (Vec2d p : slice_) {
      r.x = upper ? std::max(r.x, p.x) : std::min(r.x, p.x);
      r.y = upper ? std::max(r.y, p.y) : std::min(r.y, p.y);
    }
    return r;
  }

  Ring slice_;
  std::vector<MaskRings> masks_;
  std::vector<Segment> edges_;
};

// ---- The properties of one parsed case ---------------------------------------------------------

struct Tally {
  long edgesChecked = 0;
  long edgesSkipped = 0;
  long samplesChecked = 0;
  long slicesRemoved = 0;
  long withHoles = 0;
  long withSeveralOuters = 0;
};

// A parser coordinate is the float nearest to a multiple of 0.001: the clipping's grid.
bool onPrecisionGrid(float v) {
  return static_cast<float>(std::round(static_cast<double>(v) * 1000.0) / 1000.0) == v;
}

bool topLeftFirst(PointF a, PointF b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// Empty when every property holds, else what failed first.
std::string checkOutlines(const MaskedSlice& c, const std::vector<Outline>& polygons, uint32_t sampleSeed,
                          Tally& tally) {
  const Reference reference(c);
  char text[256];
  bool holes = false;
  int outers = 0;
  std::string form;
  for (size_t k = 0; k < polygons.size(); ++k) {
    const Outline& polygon = polygons[k];
    const double area = signedArea(polygon);
    // Outer outlines clockwise on screen (the mesh's normals point out of the slice), all of them
    // before the holes.
    if (area > 0 && holes) return "an outer outline after a hole";
    if (area > 0) ++outers;
    if (area < 0) holes = true;
    if (polygon.size() < 3) return "an outline of fewer than 3 points";
    // Strictly simple, starting at its top-left point: reported after the region's checks.
    Outline sorted = polygon;
    std::sort(sorted.begin(), sorted.end(), topLeftFirst);
    for (size_t i = 1; i < sorted.size(); ++i) {
      if (sorted[i].x == sorted[i - 1].x && sorted[i].y == sorted[i - 1].y) form = "an outline visits a point twice";
    }
    if (!(polygon[0].x == sorted[0].x && polygon[0].y == sorted[0].y)) form = "an outline does not start top-left";
    for (size_t i = 0; i < polygon.size(); ++i) {
      const PointF pa = polygon[i];
      const PointF pb = polygon[(i + 1) % polygon.size()];
      if (!onPrecisionGrid(pa.x) || !onPrecisionGrid(pa.y)) {
        std::snprintf(text, sizeof text, "(%.6f, %.6f) is off the 0.001 grid", pa.x, pa.y);
        return text;
      }
      // Just beside the middle of the edge: the slice on the inner side (against the mesh's
      // outward normal), not on the outer side. The offset stays well inside the distance to any
      // other input edge, so a sliver between two near edges cannot fool the check; edges of a
      // few grid steps (rounding leftovers) have no reliable direction and are not judged.
      const Vec2d a{pa.x, pa.y};
      const Vec2d b{pb.x, pb.y};
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const Vec2d mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
      const double offset = std::min(0.02, 0.4 * reference.clearance(mid, a, b, 0.002));
      if (length < 0.02 || offset < 0.004) {
        ++tally.edgesSkipped;
        continue;
      }
      ++tally.edgesChecked;
      const Vec2d normal{(b.y - a.y) / length, -(b.x - a.x) / length};
      const bool in = reference.inside({mid.x - normal.x * offset, mid.y - normal.y * offset});
      const bool out = reference.inside({mid.x + normal.x * offset, mid.y + normal.y * offset});
      if (!in || out) {
        std::snprintf(text, sizeof text, "edge (%.3f, %.3f)-(%.3f, %.3f) of outline %zu has the slice %s", a.x, a.y,
                      b.x, b.y, k, in && out ? "on both sides" : !in && !out ? "on neither side" : "outside");
        return text;
      }
    }
  }
  if (polygons.empty()) ++tally.slicesRemoved;
  if (holes) ++tally.withHoles;
  if (outers > 1) ++tally.withSeveralOuters;

  // The region the outlines enclose, non-zero as wound, equals the reference. The parser leaves
  // out pieces under 4 square pixels, which never hold a point 1.2 pixels clear of every input
  // edge, so only such points are compared.
  std::vector<Ring> rings;
  for (const Outline& polygon : polygons) rings.push_back(ringOf(polygon));
  std::mt19937 random(sampleSeed);
  const Vec2d lo = reference.boundsMin();
  const Vec2d hi = reference.boundsMax();
  for (int i = 0; i < 48; ++i) {
    const double u = static_cast<double>(random()) / 4294967296.0;
    const double v = static_cast<double>(random()) / 4294967296.0;
    const Vec2d q{lo.x - 20 + u * (hi.x - lo.x + 40), lo.y - 20 + v * (hi.y - lo.y + 40)};
    if (reference.clearance(q) < 1.2) continue;
    ++tally.samplesChecked;
    int winding = 0;
    for (const Ring& ring : rings) winding += windingNumber(ring, q);
    if (winding != 0 && winding != 1) {
      std::snprintf(text, sizeof text, "outlines overlap at (%.3f, %.3f): winding %d", q.x, q.y, winding);
      return text;
    }
    if ((winding == 1) != reference.inside(q)) {
      std::snprintf(text, sizeof text, "(%.3f, %.3f) is %s the outlines but %s the masked slice", q.x, q.y,
                    winding == 1 ? "inside" : "outside", reference.inside(q) ? "inside" : "outside");
      return text;
    }
  }
  return form;
}

std::vector<Outline> parsedOutlines(const std::string& text) {
  const auto setup = parseSetup(text, "p");
  if (setup->slices.empty()) return {};
  return setup->slices[0].polygons;
}

constexpr uint32_t kSeed = 20240615;
constexpr int kCases = 3000;

TEST(MaskedOutlines, RandomMaskedSlicesKeepExactlyTheirBorder) {
  CaseGenerator generator(kSeed);
  Tally tally;
  int failures = 0;
  for (int i = 0; i < kCases && failures < 5; ++i) {
    const MaskedSlice c = generator.next();
    const std::string text = fileText(c);
    const std::string failure = checkOutlines(c, parsedOutlines(text), kSeed + static_cast<uint32_t>(i), tally);
    if (!failure.empty()) {
      ++failures;
      ADD_FAILURE() << "case " << i << ": " << failure << "\n" << text;
    }
  }
  // The generator reaches the shapes that matter, and the checks judge nearly every edge.
  EXPECT_GT(tally.slicesRemoved, kCases / 50);
  EXPECT_GT(tally.withHoles, kCases / 50);
  EXPECT_GT(tally.withSeveralOuters, kCases / 50);
  EXPECT_GT(tally.edgesChecked, 4L * kCases);
  EXPECT_LT(tally.edgesSkipped * 50, tally.edgesChecked);
  EXPECT_GT(tally.samplesChecked, 20L * kCases);
  std::printf("checked %ld edges (%ld skipped), %ld sample points; %ld slices removed, %ld with holes, %ld with "
              "several outer outlines\n",
              tally.edgesChecked, tally.edgesSkipped, tally.samplesChecked, tally.slicesRemoved, tally.withHoles,
              tally.withSeveralOuters);
}


// The outlines of every generated case, chained into one digest: the parser's own digest covers
// the composition size and every coordinate's bits. Linux and the Windows build (run under Wine)
// must both arrive at this value; a deliberate change to the clipping or the parser changes it.
TEST(MaskedOutlines, SameOutlinesOnEveryPlatform) {
  CaseGenerator generator(kSeed);
  uint64_t digest = kHashSeed;
  for (int i = 0; i < kCases; ++i) {
    const uint64_t hash = parseSetup(fileText(generator.next()), "p")->hash;
    digest = hashBytes(&hash, sizeof hash, digest);
  }
  EXPECT_EQ(digest, 0x8063ce40aa386127ULL) << std::hex << "digest 0x" << digest;
}

// ---- The shapes, with their exact outlines ------------------------------------------------------

using PairList = std::vector<std::pair<float, float>>;

PairList pairsOf(const Outline& outline) {
  PairList out;
  for (PointF p : outline) out.push_back({p.x, p.y});
  return out;
}

Points rect(double x0, double y0, double x1, double y1) { return pts({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

Points reversed(Points points) {
  std::reverse(points.begin(), points.end());
  return points;
}

// The slice (100,100)-(900,900) with its masks; outer outlines clockwise on screen from their
// top-left point, holes counter-clockwise from theirs.
TEST(MaskedOutlines, ShapesWhereMasksMeetTheSlicesEdge) {
  const Points slice = rect(100, 100, 900, 900);
  const PairList whole = {{100, 100}, {900, 100}, {900, 900}, {100, 900}};
  const PairList middleHole = {{300, 300}, {300, 600}, {700, 600}, {700, 300}};
  struct Case {
    const char* label;
    std::string masks;
    std::vector<PairList> outlines;  // none: the masks removed the slice
  };
  const std::vector<Case> cases = {
      {"a corner square and a notch flush with the top edge: one notched outline",
       sliceMask({rect(100, 100, 150, 150), rect(400, 100, 600, 300)}, "0"),
       {{{150, 100}, {400, 100}, {400, 300}, {600, 300}, {600, 100}, {900, 100}, {900, 900}, {100, 900}, {100, 150},
         {150, 150}}}},
      {"a notch reaching out over the top edge",
       sliceMask({rect(400, 0, 600, 300)}, "0"),
       {{{100, 100}, {400, 100}, {400, 300}, {600, 300}, {600, 100}, {900, 100}, {900, 900}, {100, 900}}}},
      {"a notch flush with the left edge, wound counter-clockwise",
       sliceMask({reversed(rect(100, 400, 300, 600))}, "0"),
       {{{100, 100}, {900, 100}, {900, 900}, {100, 900}, {100, 600}, {300, 600}, {300, 400}, {100, 400}}}},
      {"a mask touching only the slice's corner cuts nothing", sliceMask({rect(0, 0, 100, 100)}, "0"), {whole}},
      {"a mask touching only the slice's corner keeps nothing", sliceMask({rect(0, 0, 100, 100)}, "1"), {}},
      {"two contours sharing an edge cut one hole",
       sliceMask({rect(300, 300, 500, 600), rect(500, 300, 700, 600)}, "0"), {whole, middleHole}},
      {"two masks in a row cutting neighbouring rectangles leave one hole",
       sliceMask({rect(300, 300, 500, 600)}, "0") + sliceMask({reversed(rect(500, 300, 700, 600))}, "0"),
       {whole, middleHole}},
      {"two contours sharing an edge keep the top half",
       sliceMask({rect(0, 0, 500, 500), rect(500, 0, 1000, 500)}, nullptr),
       {{{100, 100}, {900, 100}, {900, 500}, {100, 500}}}},
      {"a mask covering the whole slice keeps it whole", sliceMask({rect(0, 0, 1000, 1000)}, "1"), {whole}},
      {"a mask equal to the slice keeps it whole", sliceMask({slice}, nullptr), {whole}},
      {"a mask covering the whole slice cuts it away", sliceMask({rect(0, 0, 1000, 1000)}, "0"), {}},
      {"a mask equal to the slice, wound the other way, cuts it away", sliceMask({reversed(slice)}, "0"), {}},
      {"the slice given twice, once each way, is no mask at all",
       sliceMask({slice, reversed(slice), rect(100, 100, 500, 900)}, nullptr),
       {{{100, 100}, {500, 100}, {500, 900}, {100, 900}}}},
  };
  for (const Case& c : cases) {
    const auto setup = parseSetup(file(screen("S", test::aof::slice("m", slice, c.masks))), "p");
    if (c.outlines.empty()) {
      EXPECT_TRUE(setup->slices.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(setup->slices.size(), 1u) << c.label;
    EXPECT_TRUE(setup->slices[0].masked) << c.label;
    std::vector<PairList> outlines;
    for (const Outline& polygon : setup->slices[0].polygons) outlines.push_back(pairsOf(polygon));
    EXPECT_EQ(outlines, c.outlines) << c.label;
  }
}

}  // namespace
}  // namespace fx
