/*
 * Turns the text of a setup file into a Setup holding the slices worth offering. One pass over the
 * XML tokens drives a state machine: start and end tags update a shared ReadState, which tracks
 * the open screen, slice and mask by depth and gathers raw slices in file order. Filtering,
 * masking and measuring wait until reading is over, because whether slices on disabled screens
 * count depends on the whole file. The composition size is settled next, as it may have to come
 * from the slices' bounds, and the hash comes last because it covers both.
 */
#include "slices/setup_parser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/digest.h"
#include "platform/logging.h"
#include "platform/text.h"
#include "slices/outline_geometry.h"
#include "slices/polygon_clipping.h"
#include "slices/xml_reader.h"

namespace fx {

namespace {

// Nesting of 4096 open elements is still read; the 4097th ends reading without an error, and the
// slices finished by then are kept.
constexpr size_t kMaxDepth = 4096;
// The bound is exclusive and applies to both signs. It also keeps the later casts in range: a
// coordinate times four stays below 4,000,000, which fits an int32_t.
constexpr double kMaxCoordinate = 1'000'000.0;
constexpr double kMaxCompositionSize = 100'000.0;
// In square units of the input coordinates, compared with the absolute area: a 2 by 2 square is
// just kept, a 1 by 3 one is dropped.
constexpr double kMinArea = 4.0;
// Cutting a slice by its masks is one clipping operation on the slice's outline and the masks'
// contours together, whose time grows at least with the square of their points, and much faster
// on spiky outlines (a star of 10,000 points takes seconds, one of a million would hold the slice
// worker for hours and gigabytes). Real masks have tens of points. A masked slice with more points
// than this is left out, and so is every masked slice once a file's masking work (the sum of the
// squared point counts) would pass sixteen such slices: a file is read in a few seconds at most.
constexpr size_t kMaxMaskedSlicePoints = 4096;
constexpr double kMaxMaskingWork = 16.0 * kMaxMaskedSlicePoints * kMaxMaskedSlicePoints;

// One enabled mask of a slice. With invert set the slice keeps what lies inside the contours,
// otherwise what lies outside them.
struct RawMask {
  bool invert = true;
  std::vector<Outline> contours;
};

// A slice as read, before any choice is made. Both input shapes are kept because a polygon whose
// contour has too few points falls back to its rectangle.
struct RawSlice {
  std::string name;
  std::string screen;
  bool enabled = true;
  bool screenEnabled = true;
  bool isPolygon = false;
  Outline inputRect;
  Outline inputContour;
  std::vector<RawMask> masks;
};

// Says which element the points being read belong to. Points met under None are ignored, and an
// end tag stores the points only if its own mode is still the current one.
enum class Collect { None, Rect, Contour, MaskContour };

// The element names the rules know; every other name is Other. The element stack holds these
// kinds rather than names: the rules only ever ask whether the parent is "screens" or "layers".
enum class Element : uint8_t {
  Other, V, ScreenSetup, CompositionSize, Screens, Screen, Layers, Slice, Polygon, SliceMask, Params,
  Param, InputRect, InputContour, Contour
};

Element classify(std::string_view name) {
  // Compares text.size() bytes without checking the name's length, so each use must stand under
  // the case for exactly that length.
  auto is = [&name](std::string_view text) { return std::memcmp(name.data(), text.data(), text.size()) == 0; };
  switch (name.size()) {
    case 1: return name[0] == 'v' ? Element::V : Element::Other;
    case 5: return is("Slice") ? Element::Slice : is("Param") ? Element::Param : Element::Other;
    case 6:
      return is("Screen") ? Element::Screen : is("Params") ? Element::Params : is("layers") ? Element::Layers
                                                                                             : Element::Other;
    case 7:
      return is("screens") ? Element::Screens : is("Polygon") ? Element::Polygon : is("Contour") ? Element::Contour
                                                                                               : Element::Other;
    case 9: return is("SliceMask") ? Element::SliceMask : is("InputRect") ? Element::InputRect : Element::Other;
    // ParamRange, and ParamChoice below, count as Param, so all three spellings go through the
    // same parameter rules.
    case 10: return is("ParamRange") ? Element::Param : Element::Other;
    case 11: return is("ScreenSetup") ? Element::ScreenSetup : is("ParamChoice") ? Element::Param : Element::Other;
    case 12: return is("InputContour") ? Element::InputContour : Element::Other;
    case 29: return is("CurrentCompositionTextureSize") ? Element::CompositionSize : Element::Other;
    default: return Element::Other;
  }
}

// "0" is the only false; "false" and "" count as true, as the host writes them.
bool flagValue(std::string_view text) { return text != "0"; }

// A missing attribute reads as empty text, so a parameter without a value passes flagValue as
// true. The result is a view; callers copy it into a std::string when they keep it.
std::string_view textOf(const XmlReader& reader, std::string_view name) {
  const XmlAttribute* attribute = reader.attribute(name);
  return attribute ? attribute->value : std::string_view();
}

// Everything read from the file before slices are chosen and shaped.
struct ReadState {
  // Holds the open ancestors of the element being handled. Its size is that element's depth, both
  // when it starts and when it ends.
  std::vector<Element> stack;
  bool seenScreenSetup = false;
  std::string presetFile;
  double compWidth = 0.0;
  double compHeight = 0.0;
  // The three depth fields hold the stack size at which their element opened, or -1 while none is
  // open. An end tag closes the element only at that same depth, so a nested element of the same
  // name cannot close it early.
  long screenDepth = -1;
  std::string screenName;
  bool screenEnabled = true;
  // The name of the Params group being read, empty outside one. It tells a slice's "Common" group
  // from its other groups.
  std::string paramsName;
  long sliceDepth = -1;
  RawSlice slice;
  long maskDepth = -1;
  bool maskInvert = true;
  bool maskEnabled = true;
  std::vector<Outline> maskContours;
  Collect collect = Collect::None;
  // One buffer shared by all the collecting modes; startCollecting empties it, so points of an
  // unfinished shape never leak into the next one.
  Outline points;
  std::vector<RawSlice> finished;
  bool xmlError = false;
};

void handleParam(const XmlReader& reader, ReadState& s, long depth) {
  const std::string_view pname = textOf(reader, "name");
  const std::string_view pvalue = textOf(reader, "value");
  // The innermost open element owns the parameter, so the mask is tested first: otherwise the
  // "Enabled" of a mask would switch its whole slice off.
  if (s.maskDepth != -1) {
    if (pname == "Enabled") s.maskEnabled = flagValue(pvalue);
    if (pname == "Invert") s.maskInvert = flagValue(pvalue);
  } else if (s.sliceDepth != -1) {
    // Only a parameter directly inside a group directly inside the slice counts: for a slice at
    // depth 5 the group is at 6 and its parameters at 7.
    if (s.paramsName != "Common" || depth != s.sliceDepth + 2) return;
    if (pname == "Name") s.slice.name = pvalue;
    if (pname == "Enabled") s.slice.enabled = flagValue(pvalue);
  } else if (s.screenDepth != -1 && depth == s.screenDepth + 2 && s.paramsName == "Params") {
    // An empty value is ignored so that the name attribute of the screen element stays in force.
    if (pname == "Name" && !pvalue.empty()) s.screenName = pvalue;
    if (pname == "Enabled") s.screenEnabled = flagValue(pvalue);
  }
}

void startCollecting(ReadState& s, Collect mode) {
  s.collect = mode;
  s.points.clear();
}

// Must run before the element is pushed: depth is then the number of open ancestors and the top of
// the stack is the parent.
void handleStart(const XmlReader& reader, Element element, ReadState& s) {
  const long depth = static_cast<long>(s.stack.size());
  const Element parent = s.stack.empty() ? Element::Other : s.stack.back();
  switch (element) {
    case Element::V: {
      if (s.collect == Collect::None) return;
      double x = 0.0;
      double y = 0.0;
      if (!reader.attrNumber("x", x) || !reader.attrNumber("y", y)) return;
      // An infinite or NaN coordinate drops just this point; the rest of the shape is still
      // collected.
      if (!std::isfinite(x) || !std::isfinite(y)) return;
      if (std::fabs(x) >= kMaxCoordinate || std::fabs(y) >= kMaxCoordinate) return;
      s.points.push_back({static_cast<float>(x), static_cast<float>(y)});
      return;
    }
    case Element::ScreenSetup:
      s.seenScreenSetup = true;
      // Current hosts keep only a stub naming the preset in use in their configuration file.
      if (depth == 0) s.presetFile = textOf(reader, "presetFile");
      return;
    case Element::CompositionSize: {
      double width = 0.0;
      double height = 0.0;
      // Both numbers must be usable or neither is stored. NaN fails the comparisons and infinity
      // the upper limit. Without a stored size the fields stay 0, which later makes fallBackSize
      // derive one.
      if (reader.attrNumber("width", width) && reader.attrNumber("height", height) && width > 0.0 &&
          height > 0.0 && width < kMaxCompositionSize && height < kMaxCompositionSize) {
        s.compWidth = width;
        s.compHeight = height;
      }
      return;
    }
    case Element::Screen:
      if (parent != Element::Screens) return;
      s.screenName = textOf(reader, "name");
      s.screenEnabled = true;
      s.screenDepth = depth;
      return;
    case Element::Slice:
    case Element::Polygon:
      // A slice inside an open slice is ignored, so its start cannot wipe what has been read of
      // the outer one.
      if (parent != Element::Layers || s.sliceDepth != -1) return;
      s.slice = RawSlice{};
      s.slice.screen = s.screenName;
      s.slice.screenEnabled = s.screenEnabled;
      s.slice.isPolygon = element == Element::Polygon;
      s.sliceDepth = depth;
      return;
    case Element::SliceMask:
      if (s.sliceDepth == -1 || s.maskDepth != -1) return;
      s.maskContours.clear();
      s.maskInvert = true;
      s.maskEnabled = true;
      s.maskDepth = depth;
      return;
    case Element::Params:
      s.paramsName = textOf(reader, "name");
      return;
    case Element::Param:
      handleParam(reader, s, depth);
      return;
    case Element::InputRect:
      // The rectangle must be a direct child of the slice, which keeps one nested deeper, such as
      // inside a mask, from replacing it.
      if (s.sliceDepth != -1 && depth == s.sliceDepth + 1) startCollecting(s, Collect::Rect);
      return;
    case Element::InputContour:
      // Inside a mask this element is skipped, so a mask cannot overwrite the outline of its
      // slice.
      if (s.sliceDepth != -1 && s.maskDepth == -1) startCollecting(s, Collect::Contour);
      return;
    case Element::Contour:
      if (s.maskDepth != -1) startCollecting(s, Collect::MaskContour);
      return;
    default:
      return;
  }
}

void handleEnd(Element element, ReadState& s) {
  // Popping first brings the size back to what handleStart saw for this element, which the depth
  // comparisons below rely on.
  if (!s.stack.empty()) s.stack.pop_back();
  const long depth = static_cast<long>(s.stack.size());
  switch (element) {
    case Element::Slice:
    case Element::Polygon:
      if (s.sliceDepth == -1 || depth != s.sliceDepth) return;
      s.slice.screen = s.screenName;
      s.finished.push_back(std::move(s.slice));
      s.slice = RawSlice{};
      s.sliceDepth = -1;
      return;
    case Element::Params:
      s.paramsName.clear();
      return;
    case Element::Contour:
      if (s.collect != Collect::MaskContour) return;
      // Fewer than three points enclose no area, so such a contour is dropped.
      if (s.points.size() >= 3) s.maskContours.push_back(s.points);
      s.collect = Collect::None;
      return;
    case Element::InputRect:
      if (s.collect != Collect::Rect) return;
      s.slice.inputRect = std::move(s.points);
      // A moved-from vector has no guaranteed contents, so it is emptied explicitly before the
      // next use.
      s.points.clear();
      s.collect = Collect::None;
      return;
    case Element::SliceMask:
      if (s.maskDepth == -1 || depth != s.maskDepth) return;
      // A disabled mask, or one without a usable contour, leaves no trace: the slice then counts
      // as unmasked and skips the clipping and its limits.
      if (s.maskEnabled && !s.maskContours.empty()) {
        s.slice.masks.push_back(RawMask{s.maskInvert, std::move(s.maskContours)});
        s.maskContours.clear();
      }
      s.maskDepth = -1;
      return;
    case Element::InputContour:
      if (s.collect != Collect::Contour) return;
      s.slice.inputContour = std::move(s.points);
      s.points.clear();
      s.collect = Collect::None;
      return;
    case Element::Screen:
      if (s.screenDepth == -1 || depth != s.screenDepth) return;
      // A screen's "Name" parameter may follow its layers.
      for (RawSlice& finished : s.finished) {
        if (finished.screen.empty()) finished.screen = s.screenName;
      }
      s.screenDepth = -1;
      return;
    default:
      return;
  }
}

// Reads at most `budget` tokens besides a final End or Error: once the budget is used up reading
// stops before the next token is even looked at, so an error beyond it goes unnoticed.
void readFile(std::string_view text, ReadState& s, uint64_t budget) {
  XmlReader reader(text);
  for (; budget > 0; --budget) {
    const XmlToken token = reader.next();
    if (token == XmlToken::End) return;
    if (token == XmlToken::Error) {
      s.xmlError = true;
      return;
    }
    if (token == XmlToken::StartElement) {
      const Element element = classify(reader.name());
      handleStart(reader, element, s);
      s.stack.push_back(element);
      // Stops quietly, leaving xmlError unset.
      if (s.stack.size() > kMaxDepth) return;
    } else if (token == XmlToken::EndElement) {
      handleEnd(classify(reader.name()), s);
    }
  }
}

PathD toPathD(const Outline& outline) {
  PathD path;
  path.reserve(outline.size());
  for (PointF p : outline) path.push_back({p.x, p.y});
  return path;
}

// The slice region after its masks, as cleaned polygons; empty when the masks removed it all.
std::vector<Outline> applyMasks(const Outline& outline, const std::vector<RawMask>& masks) {
  PathsD region{toPathD(outline)};
  for (const RawMask& mask : masks) {
    PathsD contours;
    for (const Outline& contour : mask.contours) contours.push_back(toPathD(contour));
    // The contours of one mask are merged first, so they act as a single shape. Intersecting with
    // them one by one would keep only the area they all share.
    const PathsD merged = unionNonZero(contours);
    region = booleanNonZero(mask.invert ? ClipOperation::Intersection : ClipOperation::Difference,
                            region, merged);
  }
  std::vector<Outline> polygons;
  for (const PathD& path : region) {
    Outline polygon;
    polygon.reserve(path.size());
    for (const Vec2d& p : path) polygon.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    cleanOutline(polygon);
    // Slivers left by the clipping are dropped here, so a slice can end up with no polygon
    // although the region was not empty.
    if (polygon.size() >= 3 && std::fabs(signedArea(polygon)) >= kMinArea) {
      polygons.push_back(std::move(polygon));
    }
  }
  return polygons;
}

// Geometry rounded to quarter pixels, so that a slice drawn twice on top of itself is drawn once.
uint64_t duplicateKey(const std::vector<Outline>& polygons) {
  uint64_t key = kHashSeed;
  for (const Outline& polygon : polygons) {
    for (PointF p : polygon) {
      key = hashInt32(static_cast<int32_t>(std::round(p.x * 4.0f)), key);
      key = hashInt32(static_cast<int32_t>(std::round(p.y * 4.0f)), key);
    }
  }
  return key;
}

// Expects at least one point, or the bounds stay infinite. Areas are summed with their sign, so a
// hole wound against its outer contour is subtracted: 10,000 with a hole of 2,500 gives 7,500.
void measure(SetupSlice& slice) {
  slice.boundsMin = {INFINITY, INFINITY};
  slice.boundsMax = {-INFINITY, -INFINITY};
  double area = 0.0;
  for (const Outline& polygon : slice.polygons) {
    for (PointF p : polygon) {
      slice.boundsMin.x = std::min(slice.boundsMin.x, static_cast<double>(p.x));
      slice.boundsMin.y = std::min(slice.boundsMin.y, static_cast<double>(p.y));
      slice.boundsMax.x = std::max(slice.boundsMax.x, static_cast<double>(p.x));
      slice.boundsMax.y = std::max(slice.boundsMax.y, static_cast<double>(p.y));
    }
    area += signedArea(polygon);
  }
  slice.area = std::fabs(area);
  slice.center = {static_cast<float>((slice.boundsMin.x + slice.boundsMax.x) * 0.5),
                  static_cast<float>((slice.boundsMin.y + slice.boundsMax.y) * 0.5)};
}

size_t pointsToCut(const Outline& outline, const std::vector<RawMask>& masks) {
  size_t points = outline.size();
  for (const RawMask& mask : masks) {
    for (const Outline& contour : mask.contours) points += contour.size();
  }
  return points;
}

// Appends the accepted slices in file order; of several with the same key the first one wins.
void chooseSlices(const std::vector<RawSlice>& finished, Setup& setup) {
  // Slices on disabled screens are dropped only if some enabled slice sits on an enabled screen.
  // With every screen off, the enabled slices are all considered, so the setup does not come out
  // empty for that reason alone.
  const bool active = std::any_of(finished.begin(), finished.end(),
                                  [](const RawSlice& s) { return s.enabled && s.screenEnabled; });
  // A set rather than a linear search: a hostile file of 100,000 slices must not take seconds.
  std::unordered_set<uint64_t> keys;
  double maskingWork = 0.0;
  int tooDetailed = 0;
  for (const RawSlice& raw : finished) {
    if (!raw.enabled || (active && !raw.screenEnabled)) continue;
    Outline outline = raw.isPolygon && raw.inputContour.size() >= 3 ? raw.inputContour : raw.inputRect;
    cleanOutline(outline);
    if (outline.size() < 3 || std::fabs(signedArea(outline)) < kMinArea) continue;
    SetupSlice slice;
    // The number counts the slices accepted so far, not those in the file: after two accepted ones
    // an unnamed slice becomes "Slice 3".
    slice.name = !raw.name.empty() ? raw.name
                                   : formatText("Slice %d", static_cast<int>(setup.slices.size()) + 1);
    if (raw.masks.empty()) {
      slice.polygons.push_back(std::move(outline));
    } else {
      const double points = static_cast<double>(pointsToCut(outline, raw.masks));
      // Checked before the clipping, as the cost must be known in advance. A slice of 4096 points
      // costs 16,777,216, so exactly sixteen of them fit. A rejected slice adds nothing to the
      // sum, so a later, smaller one may still fit.
      if (points > kMaxMaskedSlicePoints || maskingWork + points * points > kMaxMaskingWork) {
        ++tooDetailed;
        continue;
      }
      maskingWork += points * points;
      slice.polygons = applyMasks(outline, raw.masks);
      slice.masked = true;
      if (slice.polygons.empty()) continue;
    }
    // A single polygon is turned to positive area. Several are left alone, because their relative
    // winding may tell holes from outer contours and measure sums their signed areas.
    if (slice.polygons.size() == 1 && signedArea(slice.polygons[0]) < 0.0) {
      std::reverse(slice.polygons[0].begin(), slice.polygons[0].end());
    }
    const uint64_t key = duplicateKey(slice.polygons);
    if (!keys.insert(key).second) continue;
    measure(slice);
    // Taken just before the append, so the index equals the slice's position in setup.slices.
    slice.index = static_cast<int32_t>(setup.slices.size());
    slice.screen = raw.screen;
    slice.isPolygon = raw.isPolygon;
    setup.slices.push_back(std::move(slice));
  }
  if (tooDetailed > 0) {
    logMessage("KORVA setup '%s': %d masked slices left out, their outlines and masks too detailed to cut",
               setup.name.c_str(), tooDetailed);
  }
}

// Needs the measured bounds, so it runs after chooseSlices. Slices reaching 1920 to the right and
// 1080 down give 1920 by 1080. Starting at 1 keeps both sides positive, even if all the slices lie
// at negative coordinates.
void fallBackSize(Setup& setup) {
  if (setup.compWidth > 0.0 && setup.compHeight > 0.0) return;
  if (setup.slices.empty()) {
    setup.compWidth = 1.0;
    setup.compHeight = 1.0;
    return;
  }
  double width = 1.0;
  double height = 1.0;
  for (const SetupSlice& slice : setup.slices) {
    width = std::max(width, slice.boundsMax.x);
    height = std::max(height, slice.boundsMax.y);
  }
  setup.compWidth = width;
  setup.compHeight = height;
}

// Covers the size, the slice names and the exact polygon points. Screen names, the preset file and
// the error are not included, so a change in those alone leaves the hash as it was.
uint64_t digest(const Setup& setup) {
  uint64_t hash = hashDouble(setup.compWidth, kHashSeed);
  hash = hashDouble(setup.compHeight, hash);
  for (const SetupSlice& slice : setup.slices) {
    hash = hashText(slice.name, hash);
    for (const Outline& polygon : slice.polygons) {
      for (PointF p : polygon) hash = hashFloat(p.y, hashFloat(p.x, hash));
    }
  }
  return hash;
}

}  // namespace

std::shared_ptr<Setup> parseSetup(std::string_view text, const std::string& name, uint64_t tokenBudget) {
  auto setup = std::make_shared<Setup>();
  // Set before the slices are chosen, because the message about slices left out prints it.
  setup->name = name;
  ReadState state;
  readFile(text, state, tokenBudget);
  setup->compWidth = state.compWidth;
  setup->compHeight = state.compHeight;
  setup->presetFile = state.presetFile;
  if (state.xmlError) setup->error = "xml error";
  // Replaces an XML error when nothing recognisable was read. A file with the setup element but no
  // slices passes, which lets a stub deliver its presetFile.
  if (state.finished.empty() && !state.seenScreenSetup) {
    setup->error = "not an Advanced Output file";
    return setup;
  }
  chooseSlices(state.finished, *setup);
  fallBackSize(*setup);
  setup->hash = digest(*setup);
  return setup;
}

}  // namespace fx
