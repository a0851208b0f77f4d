/*
 * Builds setup XML as plain strings, from the inside out: points become v elements, these fill
 * rectangles, contours and masks, slices or polygons carrying them go into a screen, and screens
 * go into a complete file. Text is joined without escaping, so a name holding a quote or an
 * ampersand would break the XML. Sizes and flags are passed as text, which lets a test give values
 * that are not numbers or not 0 and 1.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

// Small Advanced Output texts shaped like the host's own files.
namespace fx::test::aof {

using Points = std::vector<std::pair<std::string, std::string>>;

inline Points pts(std::initializer_list<std::pair<double, double>> list) {
  Points out;
  for (auto [x, y] : list) {
    auto text = [](double v) {
      std::string s = std::to_string(v);
      // to_string writes six decimals: 100 becomes "100.000000", loses its zeros to give "100."
      // and then the point, while 1.9 ends as "1.9". The point stops the search, so the zeros of
      // 100 itself stay.
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    };
    out.push_back({text(x), text(y)});
  }
  return out;
}

inline std::string vs(const Points& points) {
  std::string out;
  for (const auto& [x, y] : points) out += "<v x=\"" + x + "\" y=\"" + y + "\"/>\n";
  return out;
}

// This corner order gives a positive signedArea, so the parser has no reason to reverse it.
inline Points square(double x0, double y0, double size) {
  return pts({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
}

inline std::string common(const std::string& name, const char* enabled = "1") {
  std::string out = "<Params name=\"Common\">\n";
  // An empty name leaves the whole Param out, which makes the parser number the slice.
  if (!name.empty()) out += "<Param name=\"Name\" T=\"STRING\" default=\"Layer\" value=\"" + name + "\"/>\n";
  out += "<Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"" + std::string(enabled) + "\"/>\n";
  return out + "</Params>\n";
}

inline std::string inputRect(const Points& points) {
  return "<InputRect orientation=\"0\">\n" + vs(points) + "</InputRect>\n<OutputRect orientation=\"0\">\n" +
         vs(points) + "</OutputRect>\n";
}

inline std::string inputContour(const Points& points) {
  // The segments text has four letters however many points are given.
  return "<InputContour closed=\"1\"><points>\n" + vs(points) + "</points><segments>LLLL</segments></InputContour>\n";
}

// A mask: invert is the "Invert" value or nullptr for none; enabled likewise.
inline std::string sliceMask(const std::vector<Points>& contours, const char* invert, const char* enabled = nullptr) {
  std::string out = "<SliceMask>\n<Params name=\"MaskParams\">\n";
  if (enabled) out += "<Param name=\"Enabled\" value=\"" + std::string(enabled) + "\"/>\n";
  if (invert) out += "<Param name=\"Invert\" value=\"" + std::string(invert) + "\"/>\n";
  out += "</Params>\n<Shape>\n";
  for (const Points& c : contours) out += "<Contour closed=\"1\">\n" + vs(c) + "</Contour>\n";
  return out + "</Shape>\n</SliceMask>\n";
}

inline std::string slice(const std::string& name, const Points& rect, const std::string& extra = "",
                         const char* enabled = "1") {
  return "<Slice uniqueId=\"1\">\n" + common(name, enabled) + inputRect(rect) + extra + "</Slice>\n";
}

inline std::string polygon(const std::string& name, const Points& rect, const Points& contour,
                           const std::string& extra = "") {
  return "<Polygon uniqueId=\"2\">\n" + common(name) + inputRect(rect) + inputContour(contour) + extra +
         "</Polygon>\n";
}

inline std::string screen(const std::string& name, const std::string& layers, const char* enabled = "1") {
  return "<Screen name=\"" + name + "\" uniqueId=\"9\">\n<Params name=\"Params\">\n<Param name=\"Name\" value=\"" +
         name + "\"/>\n<Param name=\"Enabled\" value=\"" + enabled + "\"/>\n</Params>\n<layers>\n" + layers +
         "</layers>\n</Screen>\n";
}

// The size element goes inside ScreenSetup, ahead of the screens; left empty, the parser has to
// derive the composition size.
inline std::string file(const std::string& screens, const std::string& size = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlState name=\"p\">\n<versionInfo name=\"Resolume Arena\"/>\n"
         "<ScreenSetup name=\"ScreenSetup\">\n" + size + "<screens>\n" + screens + "</screens>\n</ScreenSetup>\n</XmlState>\n";
}

inline std::string size(const std::string& w, const std::string& h) {
  return "<CurrentCompositionTextureSize width=\"" + w + "\" height=\"" + h + "\"/>\n";
}

}  // namespace fx::test::aof
