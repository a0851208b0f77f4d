#include "geometry/border_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/contour_thinning.h"

namespace fx {
namespace {

constexpr float kMinTwiceArea = 1e-6f;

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

float* writeTriangle(const BorderVertex& a, const BorderVertex& b, const BorderVertex& c, float* out) {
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

void setCornerDistance(BorderVertex v[3], float cd) {
  v[0].cornerDistance = cd;
  v[1].cornerDistance = cd;
  v[2].cornerDistance = cd;
}

// The quad strip between path points r and r + 1: outer half, then inner half.
float* appendSegment(const PathPoint& pr, const PathPoint& pn, const BorderVertex* storedR,
                     const BorderVertex* storedN, float* out) {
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
  out = writeTriangle(cR, oR, oN, out);
  out = writeTriangle(cR, oN, cN, out);
  out = writeTriangle(cR, cN, iN, out);
  return writeTriangle(cR, iN, iR, out);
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
  const size_t segmentFloats = 4 * 3 * kBorderVertexFloats;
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
    out = appendSegment(points[k], points[k + 1], &scratch.vertices[k * 3], &scratch.vertices[(k + 1) * 3], out);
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
}

bool appendSliceBorder(const SliceOutline& slice, size_t i, const BandGeometry& band, size_t vertexBudget,
                       const BorderMeshSlices& out, BorderMeshScratch& scratch) {
  const BandParams params = sliceBandParams(band, slice);
  out.extents[2 * i] = params.innerExtent;
  out.extents[2 * i + 1] = params.outerExtent;
  const size_t start = out.mesh.size();
  float& pathLength = out.pathLengths[i];
  for (const Outline& contour : slice.contours) {
    const size_t used = out.mesh.size() / kBorderVertexFloats;
    const size_t left = vertexBudget > used ? vertexBudget - used : 0;
    const Outline& drawn = thinContour(contour, kThinningTolerance, scratch.thinned) ? scratch.thinned : contour;
    const float length = appendBorderMesh(drawn, params, static_cast<int>(i), out.mesh, scratch, left);
    if (length == kMeshOverLimit) {
      out.mesh.resize(start);
      pathLength = 0.0f;
      return false;
    }
    pathLength += length;
  }
  return true;
}

size_t rebuildBorderMesh(const std::vector<SliceOutline>& outlines, const BandGeometry& band,
                         MeshFloats& mesh, std::vector<float>& pathLengths,
                         std::vector<float>& extents, BorderMeshScratch& scratch, size_t vertexBudget) {
  const BorderMeshSlices out{mesh, pathLengths, extents};
  beginBorderMesh(outlines.size(), out);
  size_t leftOut = 0;
  for (size_t i = 0; i < outlines.size(); ++i) {
    if (!appendSliceBorder(outlines[i], i, band, vertexBudget, out, scratch)) ++leftOut;
  }
  return leftOut;
}

}  // namespace fx
