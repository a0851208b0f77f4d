// The XML reader and the Advanced Output parser against pugixml on the same bytes: the host's
// largest real file (3.4 MB, DMX screens) and a generated 10 MB setup of 2000 slices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "slices/setup_parser.h"
#include "slices/xml_reader.h"

namespace {

// A file that cannot be opened gives an empty string rather than an error; prepare() relies on
// that to detect a missing corpus. Binary mode keeps the byte count equal to the file's.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is read on the first call only, and the returned reference stays valid for the whole
// run, so later benchmarks share the same bytes.
const std::string& corpusText() {
  static const std::string text =
      readAll(std::string(KORVA_CORPUS_DIR) + "/bermuda-Adj-Test-48-DmxScreens-large-3.4MB-7.18.2.xml");
  return text;
}

// Appends one block of six ranges with fixed values. The caller passes its own indentation, and
// nested lines add tabs to it.
void appendParams(std::string& out, const char* indent) {
  static const char* kRanges[] = {"Opacity", "Brightness", "Contrast", "Red", "Green", "Blue"};
  out += indent;
  out += "<Params name=\"Output\">\n";
  for (const char* name : kRanges) {
    out += indent;
    out += "\t<ParamRange name=\"";
    out += name;
    out += "\" T=\"DOUBLE\" default=\"0\" value=\"0\">\n";
    out += indent;
    out += "\t\t<PhaseSourceStatic name=\"PhaseSourceStatic\" phase=\"0.5\"/>\n";
    out += indent;
    out += "\t\t<ValueRange name=\"defaultRange\" min=\"-1\" max=\"1\"/>\n";
    out += indent;
    out += "\t</ParamRange>\n";
  }
  out += indent;
  out += "</Params>\n";
}

// Spreads the points evenly around a circle, starting at angle 0. The first point is not repeated
// at the end: with a count of 40 the steps are 9 degrees and the last point lies at 351.
void appendPoints(std::string& out, int count, double cx, double cy, double radius) {
  char line[128];
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * M_PI * i / count;
    // Seventeen significant digits let a double survive the round trip through text, and they give
    // the number parsing long inputs. Even at the longest such numbers the line stays well within
    // 128 bytes.
    std::snprintf(line, sizeof line, "\t\t\t\t\t\t\t<v x=\"%.17g\" y=\"%.17g\"/>\n", cx + radius * std::cos(a),
                  cy + radius * std::sin(a));
    out += line;
  }
}

// 2000 slices laid out like the host writes them; every fifth is a polygon, and with masks every
// tenth polygon carries a slice mask.
std::string generatedSetup(bool withMasks) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlState name=\"Generated\">\n"
                    "\t<versionInfo name=\"Resolume Arena\" majorVersion=\"7\"/>\n"
                    "\t<ScreenSetup name=\"ScreenSetup\">\n"
                    "\t\t<CurrentCompositionTextureSize width=\"3840\" height=\"2160\"/>\n\t\t<screens>\n";
  char buffer[1024];
  for (int screen = 0; screen < 4; ++screen) {
    std::snprintf(buffer, sizeof buffer,
                  "\t\t\t<Screen name=\"Screen %d\">\n\t\t\t\t<Params name=\"Params\">\n"
                  "\t\t\t\t\t<Param name=\"Name\" T=\"STRING\" default=\"\" value=\"Screen %d\"/>\n"
                  "\t\t\t\t\t<Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"1\"/>\n"
                  "\t\t\t\t</Params>\n\t\t\t\t<layers>\n",
                  screen + 1, screen + 1);
    out += buffer;
    for (int k = 0; k < 500; ++k) {
      // The index runs on across the four screens, from 0 to 1999, so position, shape and name
      // depend on the slice's place in the whole setup and not on its screen.
      const int i = screen * 500 + k;
      const bool polygon = i % 5 == 0;
      // A grid of 50 columns and 40 rows; the row uses integer division. Slice 1999 lands in
      // column 49, row 39, at x = 3724 and y = 2106, and with its size of 70.25 by 50.5 it still
      // ends inside the 3840 x 2160 composition.
      const double x = (i % 50) * 76.0;
      const double y = (i / 50) * 54.0;
      out += polygon ? "\t\t\t\t\t<Polygon uniqueId=\"1\">\n" : "\t\t\t\t\t<Slice uniqueId=\"1\">\n";
      std::snprintf(buffer, sizeof buffer,
                    "\t\t\t\t\t\t<Params name=\"Common\">\n"
                    "\t\t\t\t\t\t\t<Param name=\"Name\" T=\"STRING\" default=\"Layer\" value=\"Slice %d\"/>\n"
                    "\t\t\t\t\t\t\t<Param name=\"Enabled\" T=\"BOOL\" default=\"1\" value=\"1\"/>\n"
                    "\t\t\t\t\t\t</Params>\n",
                    i);
      out += buffer;
      appendParams(out, "\t\t\t\t\t\t");
      // Both rectangles get the same four corners, in order around the outline. The element name
      // is passed twice, for the opening and the closing tag.
      for (const char* rect : {"InputRect", "OutputRect"}) {
        std::snprintf(buffer, sizeof buffer,
                      "\t\t\t\t\t\t<%s orientation=\"0\">\n"
                      "\t\t\t\t\t\t\t<v x=\"%.17g\" y=\"%.17g\"/>\n\t\t\t\t\t\t\t<v x=\"%.17g\" y=\"%.17g\"/>\n"
                      "\t\t\t\t\t\t\t<v x=\"%.17g\" y=\"%.17g\"/>\n\t\t\t\t\t\t\t<v x=\"%.17g\" y=\"%.17g\"/>\n"
                      "\t\t\t\t\t\t</%s>\n",
                      rect, x, y, x + 70.25, y, x + 70.25, y + 50.5, x, y + 50.5, rect);
        out += buffer;
      }
      if (polygon) {
        for (const char* contour : {"InputContour", "OutputContour"}) {
          out += "\t\t\t\t\t\t<";
          out += contour;
          out += " closed=\"1\">\n\t\t\t\t\t\t<points>\n";
          // A radius of 24 around this centre keeps the contour inside the slice's rectangle: it
          // spans x + 11 to x + 59 and y + 1 to y + 49.
          appendPoints(out, 40, x + 35, y + 25, 24.0);
          out += "\t\t\t\t\t\t</points>\n\t\t\t\t\t\t</";
          out += contour;
          out += ">\n";
        }
        // Multiples of 50 are also multiples of 5, so each of them reaches this polygon branch: 40
        // masks in all, 10 per screen. The mask's radius of 10 keeps it within the contour.
        if (withMasks && i % 50 == 0) {
          out += "\t\t\t\t\t\t<SliceMask>\n\t\t\t\t\t\t\t<Params name=\"Mask\">\n"
                 "\t\t\t\t\t\t\t\t<Param name=\"Invert\" value=\"0\"/>\n\t\t\t\t\t\t\t</Params>\n"
                 "\t\t\t\t\t\t\t<Contour>\n";
          appendPoints(out, 20, x + 35, y + 25, 10.0);
          out += "\t\t\t\t\t\t\t</Contour>\n\t\t\t\t\t\t</SliceMask>\n";
        }
      }
      // Filler that real files carry per layer and that the parser must pass over.
      for (int f = 0; f < 20; ++f) {
        out += "\t\t\t\t\t\t<OutputDevice name=\"Display\" deviceId=\"0\" uniqueId=\"1666869875352\" "
               "type=\"Virtual\" scale=\"1\"/>\n";
      }
      out += polygon ? "\t\t\t\t\t</Polygon>\n" : "\t\t\t\t\t</Slice>\n";
    }
    out += "\t\t\t\t</layers>\n\t\t\t</Screen>\n";
  }
  out += "\t\t</screens>\n\t</ScreenSetup>\n</XmlState>\n";
  return out;
}

// Built once, on first use. The benchmarks fetch their text before their loops, so the generating
// never falls into a measured time.
const std::string& generatedWithMasks() {
  static const std::string text = generatedSetup(true);
  return text;
}
const std::string& generatedWithoutMasks() {
  static const std::string text = generatedSetup(false);
  return text;
}

// Maps a benchmark's argument to its text; inputName() must keep the same order, or results would
// carry the wrong label.
const std::string& input(int which) {
  switch (which) {
    case 0: return corpusText();
    case 1: return generatedWithMasks();
    default: return generatedWithoutMasks();
  }
}

const char* inputName(int which) {
  return which == 0 ? "corpus 3.4 MB" : which == 1 ? "generated, masks" : "generated, no masks";
}

// Labels the run with the input's name and size, or marks it as skipped when the text is empty. A
// caller must return on false, before it enters its timing loop. The size is in units of 1000
// bytes, rounded down.
bool prepare(benchmark::State& state, const std::string& text) {
  if (text.empty()) {
    state.SkipWithError("Advanced Output corpus not found");
    return false;
  }
  state.SetLabel(inputName(static_cast<int>(state.range(0))) + std::string(", ") +
                 std::to_string(text.size() / 1000) + " kB");
  return true;
}

// Pulls every token through a fresh reader in each iteration and builds nothing from them, so this
// is the cost of reading alone, without the setup that BM_ParseSetup produces.
void BM_XmlReader(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  if (!prepare(state, text)) return;
  for (auto _ : state) {
    fx::XmlReader reader(text);
    size_t tokens = 0;
    while (true) {
      const fx::XmlToken token = reader.next();
      // An error ends the pass just as the end of the text does; neither counts as a token.
      if (token == fx::XmlToken::End || token == fx::XmlToken::Error) break;
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  // Total bytes over all iterations, from which the library derives a throughput. That makes
  // inputs of different sizes, and the different parsers, comparable.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The text stays untouched because load_buffer parses a private copy. That copy, the building of
// the tree and its destruction at the end of each iteration are all part of the measured time.
void BM_PugixmlLoadBuffer(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  if (!prepare(state, text)) return;
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// pugixml at its fastest: parsing in place, the copy of the input made outside the timing.
void BM_PugixmlInPlace(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  if (!prepare(state, text)) return;
  std::vector<char> copy(text.size());
  for (auto _ : state) {
    state.PauseTiming();
    // Parsing in place writes into the buffer, so the original bytes have to be restored before
    // every iteration; otherwise the second one would parse what the first left behind.
    std::copy(text.begin(), text.end(), copy.begin());
    pugi::xml_document document;
    state.ResumeTiming();
    const pugi::xml_parse_result result = document.load_buffer_inplace(copy.data(), copy.size());
    benchmark::DoNotOptimize(result.status);
    state.PauseTiming();
    // Frees the tree while the clock is stopped, which leaves next to nothing for the destructor
    // to do in measured time. The timer has to run again before the iteration ends, since the next
    // one begins by pausing it.
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ParseSetup(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  if (!prepare(state, text)) return;
  // Declared outside the loop so that the count from the last parse can be reported as a counter
  // afterwards.
  size_t slices = 0;
  for (auto _ : state) {
    const auto setup = fx::parseSetup(text, "bench");
    slices = setup->slices.size();
    benchmark::DoNotOptimize(slices);
  }
  state.counters["slices"] = static_cast<double>(slices);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The range includes both ends, so each benchmark runs with 0, 1 and 2, the three choices input()
// knows. Another input needs a case there, a name in inputName() and a wider range in all four
// registrations.
BENCHMARK(BM_XmlReader)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadBuffer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlInPlace)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSetup)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
