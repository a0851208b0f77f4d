// Hostile inputs for the XML reader and the Advanced Output parser: each case is built in memory,
// parsed once, and its time and the process's peak memory are printed. One case per process, so
// that the peak belongs to that case: fuzz_hostile CASE (or "list").
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "slices/setup_parser.h"
#include "slices/xml_reader.h"

namespace {

constexpr size_t kMiB = 1024 * 1024;

std::string head() { return "<XmlState><ScreenSetup><screens><Screen name=\"S\"><layers>"; }
std::string tail() { return "</layers></Screen></screens></ScreenSetup></XmlState>"; }

std::string slice(int i) {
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

std::string circlePoints(int count, double radius, double cx, double cy) {
  std::string out;
  out.reserve(static_cast<size_t>(count) * 48);
  char buffer[96];
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * M_PI * i / count;
    std::snprintf(buffer, sizeof buffer, "<v x=\"%.6f\" y=\"%.6f\"/>", cx + radius * std::cos(a),
                  cy + radius * std::sin(a));
    out += buffer;
  }
  return out;
}

const std::map<std::string, std::function<std::string()>> kCases = {
    {"nested-4097", [] {
       std::string deep;
       for (int i = 0; i < 4097; ++i) deep += "<d>";
       return head() + slice(0) + deep + slice(1) + tail();
     }},
    {"nested-million", [] {
       std::string text = "<ScreenSetup>";
       for (int i = 0; i < 1000000; ++i) text += "<a>";
       return text;
     }},
    {"file-64MiB-of-slices", [] {
       std::string text = head();
       for (int i = 0; text.size() < 64 * kMiB - 4096; ++i) text += slice(i);
       return text + tail();
     }},
    {"tokens-33-million", [] {
       std::string text = "<ScreenSetup>";
       while (text.size() < 64 * kMiB) text += "<a/>";
       return text;
     }},
    {"tokens-beyond-budget", [] {
       std::string text = "<ScreenSetup>";
       while (text.size() < 104 * kMiB) text += "<a/>x";  // 3 tokens per 5 bytes: over 60 million
       return text;
     }},
    {"slice-million-points", [] {
       return head() + "<Polygon><InputRect><v x=\"0\" y=\"0\"/><v x=\"9\" y=\"0\"/><v x=\"9\" y=\"9\"/></InputRect>"
                       "<InputContour closed=\"1\"><points>" +
              circlePoints(1000000, 5000.0, 5000.0, 5000.0) + "</points></InputContour></Polygon>" + tail();
     }},
    {"mask-million-points", [] {
       return head() + "<Slice><InputRect><v x=\"0\" y=\"0\"/><v x=\"10000\" y=\"0\"/><v x=\"10000\" y=\"10000\"/>"
                       "<v x=\"0\" y=\"10000\"/></InputRect><SliceMask><Params name=\"P\"><Param name=\"Invert\" "
                       "value=\"0\"/></Params><Contour>" +
              circlePoints(1000000, 4000.0, 5000.0, 5000.0) + "</Contour></SliceMask></Slice>" + tail();
     }},
    {"attribute-64MiB-of-entities", [] {
       std::string text = "<ScreenSetup><a v=\"";
       while (text.size() < 64 * kMiB) text += "&amp;&#x1F600;&bogus;&";
       return text + "\"/>";
     }},
    {"unclosed-comment-64MiB", [] {
       std::string text = "<ScreenSetup><!--";
       text.append(64 * kMiB, '-');
       return text;
     }},
};

long peakMiB() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "list") == 0) {
    for (const auto& [name, make] : kCases) std::printf("%s\n", name.c_str());
    return argc == 2 ? 0 : 2;
  }
  const auto found = kCases.find(argv[1]);
  if (found == kCases.end()) {
    std::fprintf(stderr, "unknown case %s\n", argv[1]);
    return 2;
  }
  const std::string text = found->second();
  const auto start = std::chrono::steady_clock::now();
  size_t tokens = 0;
  fx::XmlReader reader(text);
  for (fx::XmlToken t = reader.next(); t != fx::XmlToken::End && t != fx::XmlToken::Error; t = reader.next()) ++tokens;
  const auto tokenized = std::chrono::steady_clock::now();
  const auto setup = fx::parseSetup(text, "hostile");
  const auto parsed = std::chrono::steady_clock::now();
  size_t points = 0;
  for (const auto& s : setup->slices) {
    for (const auto& p : s.polygons) points += p.size();
  }
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("%-28s %7.1f MiB  %9zu tokens  read %8.1f ms  parse %8.1f ms  slices %6zu  points %7zu  error \"%s\"  peak %ld MiB\n",
              argv[1], text.size() / double(kMiB), tokens, ms(tokenized - start).count(), ms(parsed - tokenized).count(),
              setup->slices.size(), points, setup->error.c_str(), peakMiB());
  return 0;
}
