/*
 * Generates oversized, deeply nested or malformed texts that put the XML reader and the setup
 * parser under load. Each entry of a table pairs a name and a description with a function from a
 * scale to a text, so the table itself is cheap and the megabytes exist only once a case is
 * called. Shared helpers write the document's start, its slices and its end around the part under
 * stress. The texts hold nothing that varies between runs, so a result can be reproduced by case
 * name and scale.
 */
#include "fuzz/hostile_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace fx::hostile {
namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr double kPi = 3.14159265358979323846;

// A composition of 1920 x 1080, as the host writes it, so that what lies inside it is drawn.
std::string head() {
  // Leaves five elements open, from XmlState to layers, which tail() closes in reverse order; the
  // two have to change together.
  return "<XmlState><ScreenSetup><CurrentCompositionTextureSize width=\"1920\" height=\"1080\"/><screens>"
         "<Screen name=\"S\"><layers>";
}
std::string tail() { return "</layers></Screen></screens></ScreenSetup></XmlState>"; }

std::string slice(int i) {
  // Places 8 x 8 squares on a grid of pitch 10 with 1000 to a row, so that no two touch: slice
  // 1005 starts at x = 50, y = 10. Columns from 192 on start at or beyond the composition's width
  // of 1920.
  const int x = (i % 1000) * 10;
  const int y = (i / 1000) * 10;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "<Slice><Params name=\"Common\"><Param name=\"Name\" value=\"s%d\"/></Params><InputRect>"
                "<v x=\"%d\" y=\"%d\"/><v x=\"%d\" y=\"%d\"/><v x=\"%d\" y=\"%d\"/><v x=\"%d\" y=\"%d\"/>"
                "</InputRect></Slice>\n",
                i, x, y, x + 8, y, x + 8, y + 8, x, y + 8);
  return buffer;
}

// A star: every other point a little further in, so that no point lies on a straight edge and
// none can be simplified away.
std::string starPoints(int count, double radius, double cx, double cy) {
  std::string out;
  out.reserve(static_cast<size_t>(count) * 48);
  char buffer[96];
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * kPi * i / count;
    // Even points lie on the full radius and odd ones at 98 percent of it: 500 and 490 for a
    // radius of 500.
    const double r = i % 2 == 0 ? radius : radius * 0.98;
    // Six decimals keep neighbours distinct: a million points on a radius of 500 advance only
    // about 0.003 units each round the circle.
    std::snprintf(buffer, sizeof buffer, "<v x=\"%.6f\" y=\"%.6f\"/>", cx + r * std::cos(a), cy + r * std::sin(a));
    out += buffer;
  }
  return out;
}

// Never gives less than 1, so even a tiny scale leaves something to build; 200,000 at a scale of
// 0.001 gives 200.
int scaled(double count, double scale) { return std::max(1, static_cast<int>(std::lround(count * scale))); }

size_t scaledBytes(size_t bytes, double scale) {
  return std::max<size_t>(1, static_cast<size_t>(static_cast<double>(bytes) * scale));
}

// The inner elements are never closed. With slices, the second slice therefore sits below all of
// them and the end tags of tail() meet elements that are still open; without slices, the text just
// stops at full depth.
std::string nested(int depth, bool withSlices) {
  std::string deep;
  deep.reserve(static_cast<size_t>(depth) * 3);
  for (int i = 0; i < depth; ++i) deep += "<d>";
  if (!withSlices) return "<ScreenSetup>" + deep;
  return head() + slice(0) + deep + slice(1) + tail();
}

// A self-closing element counts as two tokens, so 60,000,000 bytes of a 4-byte element hold nearly
// 15 million elements and 30 million tokens.
std::string emptyElements(size_t bytes, const char* element) {
  std::string text = head() + slice(0);
  const size_t elementBytes = std::char_traits<char>::length(element);
  text.reserve(bytes + 64);
  while (text.size() + elementBytes + tail().size() <= bytes) text += element;
  // The loop already counted the tail, so the result stays within the requested bytes unless the
  // fixed parts alone are longer.
  return text + tail();
}

// The running number makes each attribute name different, so the element contains no duplicates.
std::string attributes(int count) {
  std::string text = head() + slice(0) + "<a";
  char buffer[48];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buffer, sizeof buffer, " a%d=\"%d\"", i, i);
    text += buffer;
  }
  return text + "/>" + tail();
}

std::string randomBytes(size_t count) {
  // The fixed seed and the standardised generator give the same bytes in every run.
  std::mt19937_64 random(0x5eed);
  std::string text(count, '\0');
  for (size_t i = 0; i < count; i += 8) {
    const uint64_t word = random();
    // Takes the low byte first by shifting, so the text does not depend on the machine's byte
    // order. The second condition cuts the last word short: for 10 bytes, the second word supplies
    // two.
    for (size_t b = 0; b < 8 && i + b < count; ++b) text[i + b] = static_cast<char>(word >> (8 * b));
  }
  return text;
}

std::vector<HostileCase> makeCases() {
  // The first case ignores the scale because its point is one exact depth; the others shrink or
  // grow with it.
  return {
      {"nested-4097", "one element nested deeper than the reader follows, between two slices",
       [](double) { return nested(4097, true); }},
      {"nested-200k", "200,000 nested elements between two slices", [](double s) { return nested(scaled(200000, s), true); },
       true},
      {"nested-million", "a million nested elements and nothing else",
       [](double s) { return nested(scaled(1000000, s), false); }},
      {"file-64MiB-of-slices", "64 MiB of small slices (over 250,000)", [](double s) {
         // The loop may overshoot its limit by one slice; the 4096 bytes held back cover that and
         // the tail, so at full scale the file stays below 64 MiB.
         std::string text = head();
         for (int i = 0; text.size() < scaledBytes(64 * kMiB - 4096, s); ++i) text += slice(i);
         return text + tail();
       }},
      {"tokens-30-million", "one slice, then 30 million tokens of empty elements",
       [](double s) { return emptyElements(scaledBytes(60000000, s), "<a/>"); }, true},
      {"tokens-33-million", "64 MiB of empty elements", [](double s) {
         // At 4 bytes and two tokens per element, 64 MiB gives about 33.5 million tokens.
         std::string text = "<ScreenSetup>";
         while (text.size() < scaledBytes(64 * kMiB, s)) text += "<a/>";
         return text;
       }},
      {"tokens-beyond-budget", "over 60 million tokens, beyond the parser's budget", [](double s) {
         // 104 MiB at three tokens per 5 bytes is about 65 million tokens.
         std::string text = "<ScreenSetup>";
         while (text.size() < scaledBytes(104 * kMiB, s)) text += "<a/>x";  // 3 tokens per 5 bytes
         return text;
       }},
      {"attributes-2-million", "one slice, then one element with 2 million attributes",
       [](double s) { return attributes(scaled(2000000, s)); }, true},
      {"slice-million-points", "one polygon slice whose contour is a star of a million points", [](double s) {
         // Centred on the composition, the star reaches from y = 40 to y = 1040 and so lies wholly
         // inside it.
         return head() +
                "<Polygon><InputRect><v x=\"0\" y=\"0\"/><v x=\"9\" y=\"0\"/><v x=\"9\" y=\"9\"/></InputRect>"
                "<InputContour closed=\"1\"><points>" +
                starPoints(scaled(1000000, s), 500.0, 960.0, 540.0) + "</points></InputContour></Polygon>" + tail();
       },
       true},
      {"mask-million-points", "one slice cut by a mask whose contour is a star of a million points", [](double s) {
         // The slice covers the whole composition, so the star of radius 400 falls entirely within
         // it and every mask point counts.
         return head() +
                "<Slice><InputRect><v x=\"0\" y=\"0\"/><v x=\"1920\" y=\"0\"/><v x=\"1920\" y=\"1080\"/>"
                "<v x=\"0\" y=\"1080\"/></InputRect><SliceMask><Params name=\"P\"><Param name=\"Invert\" "
                "value=\"0\"/></Params><Contour>" +
                starPoints(scaled(1000000, s), 400.0, 960.0, 540.0) + "</Contour></SliceMask></Slice>" + tail();
       },
       true},
      {"slices-18000", "18,000 small slices", [](double s) { return manySlices(scaled(18000, s)); }, true},
      {"random-5MB", "5 MB of random bytes", [](double s) { return randomBytes(scaledBytes(5000000, s)); }, true},
      {"attribute-64MiB-of-entities", "one attribute value of 64 MiB of character references", [](double s) {
         // Repeats a named reference, a numeric one that takes 4 bytes in UTF-8, an unknown name
         // and a bare ampersand, so that decoding meets each form again and again.
         std::string text = "<ScreenSetup><a v=\"";
         while (text.size() < scaledBytes(64 * kMiB, s)) text += "&amp;&#x1F600;&bogus;&";
         return text + "\"/>";
       }},
      {"unclosed-comment-64MiB", "a comment of 64 MiB that never closes", [](double s) {
         std::string text = "<ScreenSetup><!--";
         // Every pair of dashes looks like the beginning of the comment's end, but the closing
         // bracket never follows.
         text.append(scaledBytes(64 * kMiB, s), '-');
         return text;
       }},
  };
}

}  // namespace

// Numbers the slices from 0: 18,000 of them fill 18 rows of the grid and end at y = 178.
std::string manySlices(int count) {
  std::string text = head();
  text.reserve(static_cast<size_t>(count) * 200 + 128);
  for (int i = 0; i < count; ++i) text += slice(i);
  return text + tail();
}

const std::vector<HostileCase>& hostileCases() {
  // Built on the first call and constant afterwards, so references to it and pointers from
  // findHostileCase() stay valid until static objects are destroyed at exit.
  static const std::vector<HostileCase> cases = makeCases();
  return cases;
}

const HostileCase* findHostileCase(const std::string& name) {
  for (const HostileCase& c : hostileCases()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

}  // namespace fx::hostile
