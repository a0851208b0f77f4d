// Where the time of a style's own program goes, at 1920 x 1080 (or the size --size=<W>x<H> names), a 3 x 3 grid, "Over Black" (the
// border pass alone), one run. A timed tool, not a benchmark library run: for each style (all, or
// the indices given as arguments) it prints
//  - how many fragments the border mesh makes the program shade, per pixel of the output, the
//    share of them the program draws (the rest add no light and no occlusion and are left
//    undrawn), and the shares of them inside the band (0 <= b <= 1), in the seam window at the end
//    of each path (where the style is evaluated twice), in the end fade, and whose output stays
//    below 1/255 in every channel (work that leaves no visible trace);
//  - the CPU time (every thread: the software rasteriser's work, steadier than wall time on a
//    shared machine) of a frame of the program as built, without the seam's second evaluation, with every
//    noise sum cut to one octave, and with the style replaced by a constant (what is left is the
//    mesh, the context and the blending), and the host's plain copy (GL_NEAREST) for scale.
// The variants are made from the style's own text (the variant without rainbow colours and draw-in)
// by substitution; they exist only here, to measure, and their pictures are not the styles'. The
// mesh outside the seam windows is drawn by the same text, so "full" has the seam blend in every
// fragment, as the frames of the all-styles program do, where the plugin's own frames leave it out
// of most.
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/renderer_slot.h"
#include "bench/statistics.h"
#include "host/egl_context.h"
#include "styles/style_table.h"
#include "styles/style_shader_sources.h"

namespace {

using bench::Host;
using bench::median;
using bench::Slot;

constexpr const char* kStyleCall = "  vec4 r = styleAt(c);\n";
constexpr const char* kSeamTest = "if (kSeamBlend && styleFollowsPath() && c.u > c.P - win) {";
constexpr const char* kOctaveTest = "if (i >= oct) {";
constexpr const char* kLastWrite = "  oOcc = vec4(0.0, 0.0, 0.0, clamp(r.a, 0.0, 1.0));\n";
constexpr const char* kUndrawnTest = "if (oCol.a == 0.0 && oOcc.a == 0.0) {";

// `text` with the first `from` replaced by `to`; stops the tool when the text has changed under it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) {
    std::fprintf(stderr, "the style text no longer contains \"%s\"\n", from.c_str());
    std::exit(1);
  }
  return text.replace(at, from.size(), to);
}

// `text` with every fragment drawn, the ones too faint to show included, so that a count of
// samples passed counts every fragment the program shades.
std::string shaded(const std::string& text) {
  return text.find(kUndrawnTest) == std::string::npos ? text : replaced(text, kUndrawnTest, "if (false) {");
}

std::string keepOnly(const std::string& text, const std::string& condition) {
  return replaced(shaded(text), kStyleCall, "  if (!(" + condition + ")) discard;\n" + kStyleCall);
}

struct Variant {
  const char* name;
  std::string (*make)(const std::string& text);
  bool counted;  // samples passed are counted rather than time measured
};

const Variant kVariants[] = {
    {"fragments", [](const std::string& t) { return shaded(t); }, true},
    {"drawn", [](const std::string& t) { return t; }, true},
    {"band", [](const std::string& t) { return keepOnly(t, "c.b >= 0.0 && c.b <= 1.0"); }, true},
    {"seam", [](const std::string& t) { return keepOnly(t, "c.u > c.P - min(kSeamWindowThicknesses * c.T, kSeamWindowShare * c.P)"); }, true},
    {"fade", [](const std::string& t) { return keepOnly(t, "endFade < 1.0"); }, true},
    {"invisible",
     [](const std::string& t) {
       return replaced(shaded(t), kLastWrite,
                       std::string(kLastWrite) +
                           "  if (max(max(oCol.r, oCol.g), max(oCol.b, oCol.a)) >= 1.0 / 255.0 || "
                           "oOcc.a >= 1.0 / 255.0) discard;\n");
     },
     true},
    {"full", [](const std::string& t) { return t; }, false},
    {"no seam", [](const std::string& t) { return replaced(t, kSeamTest, "if (false) {"); }, false},
    {"1 octave", [](const std::string& t) { return replaced(t, kOctaveTest, "if (i >= 1) {"); }, false},
    {"flat",
     [](const std::string& t) {
       return replaced(replaced(t, kSeamTest, "if (false) {"), kStyleCall, "  vec4 r = vec4(0.1);\n");
     },
     false},
};
constexpr size_t kVariantCount = sizeof kVariants / sizeof kVariants[0];

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> styles;
  bench::FrameSize size;
  for (int i = 1; i < argc; ++i) {
    if (!bench::takeSizeArgument(argv[i], &size)) styles.push_back(std::atoi(argv[i]));
  }
  if (styles.empty()) {
    for (int s = 0; s < static_cast<int>(fx::kStyleCount); ++s) styles.push_back(s);
  }
  fx::host::EglContext& context = fx::host::sharedContext();
  if (!context.valid() || !context.makeCurrent() || !fx::ShaderProgram::parallelCompileSupported()) {
    std::fprintf(stderr, "needs a GL context with parallel shader compile\n");
    return 1;
  }
  Host host(size.width, size.height);
  std::vector<std::unique_ptr<Slot>> slots;
  for (size_t v = 0; v < kVariantCount; ++v) {
    slots.push_back(std::make_unique<Slot>(true, size));
    slots.back()->set(slots.back()->plugin().params().output, 2.0f);  // "Over Black"
  }
  GLuint query = 0;
  glGenQueries(1, &query);
  const double pixels = static_cast<double>(size.width) * size.height;

  std::printf("| # | style | fragments / px | drawn %% | band %% | seam %% | fade %% | invisible %% | full | no seam | "
              "1 octave | flat | copy (CPU ms) |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (int style : styles) {
    const std::string text = fx::singleStyleFragmentSource(style, fx::ProgramVariant{});
    double counts[kVariantCount] = {};
    double times[kVariantCount] = {};
    for (size_t v = 0; v < kVariantCount; ++v) {
      const std::string variant = kVariants[v].make(text);
      Slot& slot = *slots[v];
      slot.set(slot.plugin().params().style, static_cast<float>(style));
      fx::StylePrograms::overrideFragmentSource(variant.c_str());
      // The first frame builds the variant as both of this style's programs, the general one and
      // the one for the mesh outside the seam windows; the second draws with them once more.
      host.timedFrame(slot);
      host.timedFrame(slot);
      fx::StylePrograms::overrideFragmentSource(nullptr);
      host.timedFrame(slot);
      if (kVariants[v].counted) {
        glBeginQuery(GL_SAMPLES_PASSED, query);
        host.timedFrame(slot);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 samples = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
        counts[v] = static_cast<double>(samples);
      } else {
        std::vector<double> runs;
        for (int i = 0; i < 3; ++i) runs.push_back(host.timedFrame(slot).cpu);
        times[v] = median(runs);
      }
    }
    std::vector<double> copies;
    for (int i = 0; i < 3; ++i) copies.push_back(host.timedPlainCopy().cpu);
    const double all = std::max(counts[0], 1.0);
    std::printf("| %d | %s | %.2f | %.0f | %.0f | %.0f | %.0f | %.0f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", style,
                fx::stylePresets[static_cast<size_t>(style)].name, counts[0] / pixels, 100.0 * counts[1] / all,
                100.0 * counts[2] / all, 100.0 * counts[3] / all, 100.0 * counts[4] / all, 100.0 * counts[5] / all,
                1000.0 * times[6], 1000.0 * times[7], 1000.0 * times[8], 1000.0 * times[9], 1000.0 * median(copies));
    std::fflush(stdout);
  }
  return 0;
}
