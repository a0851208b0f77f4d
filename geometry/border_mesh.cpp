#include "geometry/border_mesh.h"

#include <cmath>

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

void pushVertex(const BorderVertex& v, std::vector<float>& mesh) {
  const float floats[kBorderVertexFloats] = {v.pos[0],    v.pos[1],         v.u,
                                             v.v,         v.normal[0],      v.normal[1],
                                             v.cornerDistance, v.halfSide, v.slice};
  mesh.insert(mesh.end(), floats, floats + kBorderVertexFloats);
}

void pushTriangle(const BorderVertex& a, const BorderVertex& b, const BorderVertex& c,
                  std::vector<float>& mesh) {
  const float bx = b.pos[0] - a.pos[0];
  const float by = b.pos[1] - a.pos[1];
  const float cx = c.pos[0] - a.pos[0];
  const float cy = c.pos[1] - a.pos[1];
  // Negated so that a triangle with NaN corners is dropped too.
  if (!(std::fabs(bx * cy - by * cx) >= kMinTwiceArea)) {
    return;
  }
  pushVertex(a, mesh);
  pushVertex(b, mesh);
  pushVertex(c, mesh);
}

void setCornerDistance(BorderVertex v[3], float cd) {
  v[0].cornerDistance = cd;
  v[1].cornerDistance = cd;
  v[2].cornerDistance = cd;
}

// The quad strip between path points r and r + 1: outer half, then inner half.
void appendSegment(const PathPoint& pr, const PathPoint& pn, const BorderVertex* storedR,
                   const BorderVertex* storedN, std::vector<float>& mesh) {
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
  pushTriangle(cR, oR, oN, mesh);
  pushTriangle(cR, oN, cN, mesh);
  pushTriangle(cR, cN, iN, mesh);
  pushTriangle(cR, iN, iR, mesh);
}

}  // namespace

float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       std::vector<float>& mesh, BorderMeshScratch& scratch) {
  const float pathLength = buildBorderPath(contour, band.radius, band.innerExtent, band.outerExtent,
                                           scratch.points, scratch.corners);
  if (!(pathLength > 0.0f) || scratch.points.size() <= 2) {
    return 0.0f;
  }
  const float slice = static_cast<float>(sliceNumber);
  const std::vector<PathPoint>& points = scratch.points;
  scratch.vertices.resize(points.size() * 3);
  for (size_t k = 0; k < points.size(); ++k) {
    const float cd = cornerDistance(points[k].s, pathLength, scratch.corners);
    const float hl = halfSideLength(points[k].s, pathLength, scratch.corners);
    makeVertices(points[k], band, cd, hl, slice, &scratch.vertices[k * 3]);
  }
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    appendSegment(points[k], points[k + 1], &scratch.vertices[k * 3], &scratch.vertices[(k + 1) * 3], mesh);
  }
  return pathLength;
}

float appendBorderMesh(const Outline& contour, const BandParams& band, int sliceNumber,
                       std::vector<float>& mesh) {
  BorderMeshScratch scratch;
  return appendBorderMesh(contour, band, sliceNumber, mesh, scratch);
}

void rebuildBorderMesh(const std::vector<SliceOutline>& outlines, const BandGeometry& band,
                       std::vector<float>& mesh, std::vector<float>& pathLengths,
                       std::vector<float>& extents, BorderMeshScratch& scratch) {
  mesh.clear();
  pathLengths.assign(outlines.size(), 0.0f);
  extents.assign(outlines.size() * 2, 0.0f);
  for (size_t i = 0; i < outlines.size(); ++i) {
    const BandParams params = sliceBandParams(band, outlines[i]);
    extents[2 * i] = params.innerExtent;
    extents[2 * i + 1] = params.outerExtent;
    for (const Outline& contour : outlines[i].contours) {
      pathLengths[i] += appendBorderMesh(contour, params, static_cast<int>(i), mesh, scratch);
    }
  }
}

}  // namespace fx
