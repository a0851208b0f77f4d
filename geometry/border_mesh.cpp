#include "geometry/border_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "geometry/contour_thinning.h"

namespace fx {
namespace {

constexpr float kMinTwiceArea = 1e-6f;
// A segment is four triangles; cut at the drawn offsets each leaves a polygon of up to five
// corners, three triangles.
constexpr size_t kSegmentTriangles = 4;
constexpr size_t kMostCutSegmentTriangles = 12;

void makeVertices(const PathPoint& p, const BandParams& band, float cd, float hl, float slice,
                  BorderVertex out[3]) {
  const BorderVertex base{{p.position.x, p.position.y}, p.s, 0.0f, {p.normal.x, p.normal.y}, cd, hl, slice};
  out[0] = base;
  out[1] = base;
  out[2] = base;
  if (p.hasOuterOverride) {
    out[1].pos[0] = p.outerOverride.x;
    out[1].pos[1] = p.outerOverride.y;
  } else {
    out[1].pos[0] = p.position.x + p.normal.x * band.outerExtent;
    out[1].pos[1] = p.position.y + p.normal.y * band.outerExtent;
  }
  out[1].v = band.outerExtent;
  if (p.hasInnerOverride) {
    out[2].pos[0] = p.innerOverride.x;
    out[2].pos[1] = p.innerOverride.y;
  } else {
    out[2].pos[0] = p.position.x - p.normal.x * band.innerExtent;
    out[2].pos[1] = p.position.y - p.normal.y * band.innerExtent;
  }
  out[2].v = -band.innerExtent;
}

// Writes into space the caller has already made in the mesh: growing the vector vertex by vertex
// was the larger part of a rebuild.
float* writeVertex(const BorderVertex& v, float* out) {
  std::memcpy(out, &v, sizeof(BorderVertex));
  return out + kBorderVertexFloats;
}

float* writeWholeTriangle(const BorderVertex& a, const BorderVertex& b, const BorderVertex& c, float* out) {
  const float bx = b.pos[0] - a.pos[0];
  const float by = b.pos[1] - a.pos[1];
  const float cx = c.pos[0] - a.pos[0];
  const float cy = c.pos[1] - a.pos[1];
  // Negated so that a triangle with NaN corners is dropped too.
  if (!(std::fabs(bx * cy - by * cx) >= kMinTwiceArea)) {
    return out;
  }
  out = writeVertex(a, out);
  out = writeVertex(b, out);
  return writeVertex(c, out);
}

// The attributes a triangle is cut along: v across the band, u along the path.
using Attribute = float BorderVertex::*;

// The point of edge a-b where `attribute` equals `value`, every attribute interpolated with it. The
// end with the lower value is always taken first, so two triangles that share the edge cut it at
// the very same point.
BorderVertex pointWhere(const BorderVertex& a, const BorderVertex& b, Attribute attribute, float value) {
  const bool aFirst = a.*attribute <= b.*attribute;
  const BorderVertex& from = aFirst ? a : b;
  const BorderVertex& to = aFirst ? b : a;
  const float t = (value - from.*attribute) / (to.*attribute - from.*attribute);
  float f[kBorderVertexFloats];
  float g[kBorderVertexFloats];
  std::memcpy(f, &from, sizeof f);
  std::memcpy(g, &to, sizeof g);
  for (size_t i = 0; i < kBorderVertexFloats; ++i) f[i] += t * (g[i] - f[i]);
  BorderVertex point;
  std::memcpy(&point, f, sizeof f);
  point.*attribute = value;
  return point;
}

// The gradient of v across triangle abc, pixels of v per pixel.
float vGradient(const BorderVertex& a, const BorderVertex& b, const BorderVertex& c) {
  const float x1 = b.pos[0] - a.pos[0];
  const float y1 = b.pos[1] - a.pos[1];
  const float x2 = c.pos[0] - a.pos[0];
  const float y2 = c.pos[1] - a.pos[1];
  const float v1 = b.v - a.v;
  const float v2 = c.v - a.v;
  const float area = x1 * y2 - y1 * x2;
  const float gx = (v1 * y2 - v2 * y1) / area;
  const float gy = (v2 * x1 - v1 * x2) / area;
  return std::hypot(gx, gy);
}

// Keeps of polygon `in` (n vertices) the part on the kept side of attribute = limit (above it when
// `above`).
size_t clipAt(const BorderVertex* in, size_t n, Attribute attribute, float limit, bool above, BorderVertex* out) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    const BorderVertex& p = in[i];
    const BorderVertex& q = in[(i + 1) % n];
    const bool pKept = above ? p.*attribute >= limit : p.*attribute <= limit;
    const bool qKept = above ? q.*attribute >= limit : q.*attribute <= limit;
    if (pKept) out[count++] = p;
    if (pKept != qKept) out[count++] = pointWhere(p, q, attribute, limit);
  }
  return count;
}

// Writes polygon `corners` (n of them) as a fan of triangles.
float* writeFan(const BorderVertex* corners, size_t n, float* out) {
  for (size_t i = 1; i + 1 < n; ++i) out = writeWholeTriangle(corners[0], corners[i], corners[i + 1], out);
  return out;
}

// The part of triangle `corners` whose v lies between `low` and `high`, as a polygon of up to five
// corners in `out`; its corner count.
size_t clipBetween(const BorderVertex corners[3], float low, float high, BorderVertex out[5]) {
  BorderVertex above[4];
  const size_t n = clipAt(corners, 3, &BorderVertex::v, low, true, above);
  return clipAt(above, n, &BorderVertex::v, high, false, out);
}

// Writes the part of triangle abc whose v lies between the band's drawn offsets (widened by the
// antialiasing margin). v and every other attribute are linear across the triangle, so the part
// kept is cut along a line of constant v and interpolates every attribute exactly as the whole did.
float* writeTriangle(const BorderVertex& a, const BorderVertex& b, const BorderVertex& c, const BandParams& band,
                     float* out) {
  const float lowest = std::min({a.v, b.v, c.v});
  const float highest = std::max({a.v, b.v, c.v});
  if (lowest >= band.drawnLow && highest <= band.drawnHigh) {
    return writeWholeTriangle(a, b, c, out);
  }
  const float margin = antialiasingMargin(vGradient(a, b, c));
  const float low = band.drawnLow - margin;
  const float high = band.drawnHigh + margin;
  // Negated so that NaN offsets or a degenerate triangle's NaN margin keep the whole triangle,
  // which the area test then judges.
  if (!(lowest < low || highest > high)) {
    return writeWholeTriangle(a, b, c, out);
  }
  if (highest <= low || lowest >= high) return out;
  const BorderVertex corners[3] = {a, b, c};
  BorderVertex kept[5];
  return writeFan(kept, clipBetween(corners, low, high, kept), out);
}

BorderVertex vertexAt(const MeshFloats& mesh, size_t vertex) {
  BorderVertex v;
  std::memcpy(&v, mesh.data() + vertex * kBorderVertexFloats, sizeof v);
  return v;
}

void appendFan(const BorderVertex* corners, size_t n, MeshFloats& mesh) {
  float written[3 * 3 * kBorderVertexFloats];
  float* const end = writeFan(corners, n, written);
  const float* const begin = written;
  mesh.insert(mesh.end(), begin, static_cast<const float*>(end));
}

// Moves the mesh's floats from `start` on into scratch.sliceTriangles and hands each of their
// triangles to `visit`: its three corners, the lowest and highest value of `attribute` at them, and
// its floats, for the visitor to put back, cut or whole, where they belong.
template <typename Visit>
void retakeTriangles(MeshFloats& mesh, size_t start, Attribute attribute, BorderMeshScratch& scratch,
                     const Visit& visit) {
  scratch.sliceTriangles.assign(mesh.begin() + static_cast<std::ptrdiff_t>(start), mesh.end());
  mesh.resize(start);
  const size_t vertices = scratch.sliceTriangles.size() / kBorderVertexFloats;
  for (size_t k = 0; k + 2 < vertices; k += 3) {
    const BorderVertex corners[3] = {vertexAt(scratch.sliceTriangles, k), vertexAt(scratch.sliceTriangles, k + 1),
                                     vertexAt(scratch.sliceTriangles, k + 2)};
    const float lowest = std::min({corners[0].*attribute, corners[1].*attribute, corners[2].*attribute});
    const float highest = std::max({corners[0].*attribute, corners[1].*attribute, corners[2].*attribute});
    visit(corners, lowest, highest, scratch.sliceTriangles.data() + k * kBorderVertexFloats);
  }
}

// Splits the triangles of slice i, the mesh's floats from `start` on, at the start of its seam
// window: the part before it stays first, the part inside it follows.
void splitAtSeamWindow(size_t i, size_t start, float pathLength, const BandGeometry& band, const BorderMeshSlices& out,
                       BorderMeshScratch& scratch) {
  SeamWindows& seams = *out.seams;
  const float T = std::max(band.thickness, 0.5f);
  const float P = std::max(pathLength, 1.0f);
  // A pixel early: the seam window's own program is exact outside the window as well.
  const float cut = P - std::min(seams.rule.thicknesses * T, seams.rule.share * P) - 1.0f;
  scratch.seamTriangles.clear();
  const auto visit = [&](const BorderVertex* corners, float lowest, float highest, const float* first) {
    if (!(highest > cut)) {
      out.mesh.insert(out.mesh.end(), first, first + 3 * kBorderVertexFloats);
    } else if (lowest >= cut) {
      scratch.seamTriangles.insert(scratch.seamTriangles.end(), first, first + 3 * kBorderVertexFloats);
    } else {
      BorderVertex part[4];
      appendFan(part, clipAt(corners, 3, &BorderVertex::u, cut, false, part), out.mesh);
      appendFan(part, clipAt(corners, 3, &BorderVertex::u, cut, true, part), scratch.seamTriangles);
    }
  };
  retakeTriangles(out.mesh, start, &BorderVertex::u, scratch, visit);
  seams.seamStart[i] = out.mesh.size() / kBorderVertexFloats;
  out.mesh.insert(out.mesh.end(), scratch.seamTriangles.begin(), scratch.seamTriangles.end());
}

// The offsets at which a slice's triangles, the mesh's vertices from `first` on, are cut from
// their glow part: the glow offsets widened by one margin for them all, so that triangles sharing
// an edge cut it at the same point (a cut at different points would leave pixels of the edge drawn
// by neither part). The margin is glowCutMargin of the steepest gradient of v among the triangles
// that reach into the widened margins, found by widening until no steeper one reaches in.
std::pair<float, float> glowCut(const MeshFloats& mesh, size_t first, const BandParams& band) {
  const size_t vertices = mesh.size() / kBorderVertexFloats;
  float gradient = 1.0f;
  for (int round = 0; round < 8; ++round) {
    const float margin = glowCutMargin(gradient);
    float steepest = gradient;
    for (size_t k = first; k + 2 < vertices; k += 3) {
      const BorderVertex a = vertexAt(mesh, k);
      const BorderVertex b = vertexAt(mesh, k + 1);
      const BorderVertex c = vertexAt(mesh, k + 2);
      const float lowest = std::min({a.v, b.v, c.v});
      const float highest = std::max({a.v, b.v, c.v});
      const bool reachesLow = lowest <= band.glowLow && highest >= band.glowLow - margin;
      const bool reachesHigh = highest >= band.glowHigh && lowest <= band.glowHigh + margin;
      if (!reachesLow && !reachesHigh) continue;
      const float g = vGradient(a, b, c);
      // A degenerate triangle's NaN or infinite gradient says nothing.
      if (std::isfinite(g) && g > steepest) steepest = g;
    }
    if (!(steepest > gradient)) break;
    gradient = steepest;
  }
  const float margin = glowCutMargin(gradient);
  return {band.glowLow - margin, band.glowHigh + margin};
}

// Moves the glow part of the triangles from vertex `first` to the end of the mesh into
// scratch.glowTriangles: each triangle is cut along the lines of constant v at `low` and `high`,
// and the part between them stays in its place.
void takeGlowPart(size_t first, float low, float high, MeshFloats& mesh, BorderMeshScratch& scratch) {
  const auto visit = [&](const BorderVertex* corners, float lowest, float highest, const float* whole) {
    if (lowest >= low && highest <= high) {
      mesh.insert(mesh.end(), whole, whole + 3 * kBorderVertexFloats);
    } else if (highest <= low || lowest >= high) {
      scratch.glowTriangles.insert(scratch.glowTriangles.end(), whole, whole + 3 * kBorderVertexFloats);
    } else {
      BorderVertex part[4];
      BorderVertex inside[5];
      appendFan(part, clipAt(corners, 3, &BorderVertex::v, low, false, part), scratch.glowTriangles);
      appendFan(part, clipAt(corners, 3, &BorderVertex::v, high, true, part), scratch.glowTriangles);
      appendFan(inside, clipBetween(corners, low, high, inside), mesh);
    }
  };
  retakeTriangles(mesh, first * kBorderVertexFloats, &BorderVertex::v, scratch, visit);
}

// Splits slice i's run of the mesh, from vertex `start` on, at its glow part: the parts outside and
// inside the seam window keep their order, each without its glow part, and the glow part follows.
void splitAtGlow(size_t i, size_t start, const BandParams& band, const BorderMeshSlices& out,
                 BorderMeshScratch& scratch) {
  SeamWindows& seams = *out.seams;
  scratch.glowTriangles.clear();
  const auto [low, high] = glowCut(out.mesh, start, band);
  const size_t seamStart = seams.seamStart[i];
  takeGlowPart(seamStart, low, high, out.mesh, scratch);
  const auto seamPart = out.mesh.begin() + static_cast<std::ptrdiff_t>(seamStart * kBorderVertexFloats);
  scratch.seamTriangles.assign(seamPart, out.mesh.end());
  out.mesh.erase(seamPart, out.mesh.end());
  takeGlowPart(start, low, high, out.mesh, scratch);
  seams.seamStart[i] = out.mesh.size() / kBorderVertexFloats;
  out.mesh.insert(out.mesh.end(), scratch.seamTriangles.begin(), scratch.seamTriangles.end());
  seams.glowStart[i] = out.mesh.size() / kBorderVertexFloats;
  out.mesh.insert(out.mesh.end(), scratch.glowTriangles.begin(), scratch.glowTriangles.end());
}

void setCornerDistance(BorderVertex v[3], float cd) {
  v[0].cornerDistance = cd;
  v[1].cornerDistance = cd;
  v[2].cornerDistance = cd;
}

// The quad strip between path points r and r + 1: outer half, then inner half.
float* appendSegment(const PathPoint& pr, const PathPoint& pn, const BorderVertex* storedR,
                     const BorderVertex* storedN, const BandParams& band, float* out) {
  BorderVertex r[3] = {storedR[0], storedR[1], storedR[2]};
  BorderVertex n[3] = {storedN[0], storedN[1], storedN[2]};
  // Keeps aCD linear along the segments that touch a corner instead of jumping at the midpoint.
  const float step = pn.s - pr.s;
  if (pr.vertexId == -1 && pn.vertexId >= 0) {
    setCornerDistance(r, n[0].cornerDistance - step);
  } else if (pr.vertexId >= 0 && pn.vertexId == -1) {
    setCornerDistance(n, r[0].cornerDistance + step);
  }
  const BorderVertex& cR = r[0];
  const BorderVertex& oR = r[1];
  const BorderVertex& iR = r[2];
  const BorderVertex& cN = n[0];
  const BorderVertex& oN = n[1];
  const BorderVertex& iN = n[2];
  out = writeTriangle(cR, oR, oN, band, out);
  out = writeTriangle(cR, oN, cN, band, out);
  out = writeTriangle(cR, cN, iN, band, out);
  return writeTriangle(cR, iN, iR, band, out);
}

}  // namespace

float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       MeshFloats& mesh, BorderMeshScratch& scratch, size_t maxVertices) {
  // With a visible band every path segment gives at least one triangle, so a path of more than a
  // third as many points as vertices allowed cannot fit: it is given up before it is even complete.
  const size_t maxPoints = maxVertices == kUnlimitedMeshVertices ? kUnlimitedPathPoints : maxVertices / 3 + 2;
  const float pathLength = buildBorderPath(contour, band.radius, band.innerExtent, band.outerExtent,
                                           scratch.points, scratch.corners, maxPoints);
  if (pathLength == kPathOverLimit) {
    return kMeshOverLimit;
  }
  if (!(pathLength > 0.0f) || scratch.points.size() <= 2) {
    return 0.0f;
  }
  const float slice = static_cast<float>(sliceNumber);
  const std::vector<PathPoint>& points = scratch.points;
  scratch.vertices.resize(points.size() * 3);
  for (size_t k = 0; k < points.size(); ++k) {
    const float cd = cornerDistanceSorted(points[k].s, pathLength, scratch.corners);
    const float hl = halfSideLengthSorted(points[k].s, pathLength, scratch.corners);
    makeVertices(points[k], band, cd, hl, slice, &scratch.vertices[k * 3]);
  }
  // Room for every triangle of every segment in the scratch buffer, which only ever grows; the kept
  // triangles are then copied to the mesh at once. Under a vertex limit the room stops one segment
  // beyond it, so the scratch never grows much past the limit.
  const bool cut = band.drawnLow > -band.innerExtent || band.drawnHigh < band.outerExtent;
  const size_t segmentFloats = (cut ? kMostCutSegmentTriangles : kSegmentTriangles) * 3 * kBorderVertexFloats;
  size_t room = (points.size() - 1) * segmentFloats;
  if (maxVertices < room / kBorderVertexFloats) {
    room = std::min(room, maxVertices * kBorderVertexFloats + segmentFloats);
  }
  if (scratch.triangles.size() < room) {
    scratch.triangles.resize(room);
  }
  float* const first = scratch.triangles.data();
  float* out = first;
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    if (static_cast<size_t>(out - first) + segmentFloats > room) {
      return kMeshOverLimit;
    }
    out = appendSegment(points[k], points[k + 1], &scratch.vertices[k * 3], &scratch.vertices[(k + 1) * 3], band,
                        out);
  }
  if (static_cast<size_t>(out - first) / kBorderVertexFloats > maxVertices) {
    return kMeshOverLimit;
  }
  mesh.insert(mesh.end(), first, out);
  return pathLength;
}

float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       MeshFloats& mesh) {
  BorderMeshScratch scratch;
  return appendBorderMesh(contour, band, sliceNumber, mesh, scratch);
}

void beginBorderMesh(size_t sliceCount, const BorderMeshSlices& out) {
  out.mesh.clear();
  out.pathLengths.assign(sliceCount, 0.0f);
  out.extents.assign(sliceCount * 2, 0.0f);
  if (out.seams != nullptr) {
    out.seams->seamStart.assign(sliceCount, 0);
    out.seams->glowStart.assign(sliceCount, 0);
    out.seams->end.assign(sliceCount, 0);
  }
}

bool appendSliceBorder(const SliceOutline& slice, size_t i, const BandGeometry& band, size_t vertexBudget,
                       const BorderMeshSlices& out, BorderMeshScratch& scratch) {
  const BandParams params = sliceBandParams(band, slice);
  out.extents[2 * i] = params.innerExtent;
  out.extents[2 * i + 1] = params.outerExtent;
  const size_t start = out.mesh.size();
  float& pathLength = out.pathLengths[i];
  bool fits = true;
  for (const Outline& contour : slice.contours) {
    const size_t used = out.mesh.size() / kBorderVertexFloats;
    const size_t left = vertexBudget > used ? vertexBudget - used : 0;
    const Outline& drawn = thinContour(contour, kThinningTolerance, scratch.thinned) ? scratch.thinned : contour;
    const float length = appendBorderMesh(drawn, params, static_cast<int>(i), out.mesh, scratch, left);
    if (length == kMeshOverLimit) {
      out.mesh.resize(start);
      pathLength = 0.0f;
      fits = false;
      break;
    }
    pathLength += length;
  }
  if (out.seams != nullptr) {
    out.seams->seamStart[i] = start / kBorderVertexFloats;
    if (fits && slice.contours.size() == 1) splitAtSeamWindow(i, start, pathLength, band, out, scratch);
    const bool glowPart = params.glowLow > -kUnlimitedLight || params.glowHigh < kUnlimitedLight;
    if (fits && glowPart) splitAtGlow(i, start / kBorderVertexFloats, params, out, scratch);
    out.seams->end[i] = out.mesh.size() / kBorderVertexFloats;
    if (!(fits && glowPart)) out.seams->glowStart[i] = out.seams->end[i];
  }
  return fits;
}

size_t rebuildBorderMesh(const std::vector<SliceOutline>& outlines, const BandGeometry& band,
                         MeshFloats& mesh, std::vector<float>& pathLengths,
                         std::vector<float>& extents, BorderMeshScratch& scratch, size_t vertexBudget,
                         SeamWindows* seams) {
  const BorderMeshSlices out{mesh, pathLengths, extents, seams};
  beginBorderMesh(outlines.size(), out);
  size_t leftOut = 0;
  for (size_t i = 0; i < outlines.size(); ++i) {
    if (!appendSliceBorder(outlines[i], i, band, vertexBudget, out, scratch)) ++leftOut;
  }
  return leftOut;
}

}  // namespace fx
