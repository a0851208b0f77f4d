/*
 * Places hostile and odd preset files in the plugin's Documents folder one at a time, keeps
 * drawing while the plugin reads them, and records how long frames take and what ends up on
 * screen. The plugin offers no signal that a file was read, so the picture is the evidence: each
 * case starts from a known sentinel picture, and the first different picture counts as the pickup.
 * A reference of the full frame is taken first, to tell a fallback from slices that came from the
 * file. Cases share one plugin instance and one file name, and depend on the sentinel being drawn
 * again between them.
 */
#include "tools/stress/hostile_run.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "fuzz/hostile_inputs.h"
#include "host/gl_state_check.h"
#include "host/plugin_instance.h"
#include "host/textures.h"
#include "slices/setup_parser.h"
#include "tools/stress/draw_time.h"
#include "tools/stress/host_folders.h"
#include "tools/stress/process_memory.h"

namespace fx::stress {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sentinel and the cases use the same name, so each placement replaces the one before it and
// the folder holds a single preset.
constexpr const char* kFileName = "hostile.xml";
// After the picture last changed: long enough for more frames, and for a file that grew, long
// enough for the worker's next polls (once a second) to have read its final content.
constexpr double kSettleSeconds = 0.5;
constexpr double kSettleAfterGrowingSeconds = 2.5;
// A pixel counts as lit border when a colour channel reaches this (of 255) over black.
constexpr int kLitChannel = 24;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One slice in the middle of a 1920 x 1080 composition: a picture no hostile file draws.
std::string sentinelSetup() {
  // The slice runs from 760 to 1160 across and from 340 to 740 down: a square of 400 centred on
  // (960, 540).
  return "<XmlState><ScreenSetup><CurrentCompositionTextureSize width=\"1920\" height=\"1080\"/><screens>"
         "<Screen name=\"S\"><layers><Slice><InputRect><v x=\"760\" y=\"340\"/><v x=\"1160\" y=\"340\"/>"
         "<v x=\"1160\" y=\"740\"/><v x=\"760\" y=\"740\"/></InputRect></Slice></layers></Screen></screens>"
         "</ScreenSetup></XmlState>";
}

// The largest real file that holds slices: what a host writes when it saves a big setup.
std::string growingText(const std::string& corpus) {
  std::string best;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus, error)) {
    if (entry.path().extension() != ".xml") continue;
    std::string text = readWholeFile(entry.path().string());
    // The size is compared first, so only a file larger than the best so far is parsed. A missing
    // or empty corpus folder leaves the text empty, and a generated setup of 2000 slices is used.
    if (text.size() > best.size() && !parseSetup(text, "candidate")->slices.empty()) best = std::move(text);
  }
  return best.empty() ? hostile::manySlices(2000) : best;
}

// Writes a file in place a chunk at a time over `duration`, as a host saving a big setup slowly.
class GrowingWriter {
 public:
  GrowingWriter(std::string path, std::string text, double duration)
      : thread_([this, path = std::move(path), text = std::move(text), duration] {
          constexpr int kChunks = 200;
          std::ofstream out(path, std::ios::binary | std::ios::trunc);
          // The added 1 keeps the step above 0 for a short text. 1,000,000 bytes give chunks of
          // 5001 bytes, so 200 writes, and over 6 seconds one every 30 ms.
          const size_t chunk = text.size() / kChunks + 1;
          for (size_t at = 0; at < text.size(); at += chunk) {
            out.write(text.data() + at, static_cast<std::streamsize>(std::min(chunk, text.size() - at)));
            // Without the flush the stream could hold chunks back, and a reader would not see the
            // file grow step by step.
            out.flush();
            std::this_thread::sleep_for(std::chrono::duration<double>(duration / kChunks));
          }
          done_ = true;
        }) {}
  // Waits for the whole text to be written, so destroying a writer early blocks for the time that
  // is left.
  ~GrowingWriter() { thread_.join(); }
  bool done() const { return done_.load(); }

 private:
  // Declared before the thread on purpose: members are initialised in this order, and the thread
  // sets this flag.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Holds references to the library and the options, so both must outlive the runner.
class HostileRunner {
 public:
  HostileRunner(const host::PluginLibrary& library, const HostileOptions& options)
      : library_(library), options_(options), presets_(presetFolder(options.documents)) {}

  std::vector<HostileResult> run() {
    std::vector<HostileResult> results;
    std::error_code error;
    // Both hosts' folders are emptied, so that no preset or configuration from an earlier run can
    // change the picture.
    for (const char* host : {kArena, kAvenue}) fs::remove_all(fs::path(options_.documents) / host, error);
    fs::create_directories(presets_);
    target_ = std::make_unique<host::RenderTarget>(options_.width, options_.height);
    std::string reason;
    instance_ = host::PluginInstance::create(library_, options_.width, options_.height, &reason);
    if (!instance_) {
      say("the plugin did not instantiate: " + reason);
      return results;
    }
    parameters_ = library_.parameters();
    set("Output", 2.0f);  // "Over Black": every lit pixel is border
    set("Mode", 0.0f);    // "Always On"
    set("Speed", 0.0f);   // a still picture, so that a change means a new setup
    set("Layout", 1.0f);
    // Where builds finish in their call the style's programs come one a frame, each drawing first
    // in the frame after its build: the full frame as it stays is the last of these frames.
    constexpr int kFramesToDrawTheStyle = 6;
    for (int i = 0; i < kFramesToDrawTheStyle; ++i) drawFrame(nullptr);
    // Taken while "Layout" is still 1; the next line switches to the layout that reads the files.
    fullFrame_ = target_->readRgba8();
    set("Layout", 0.0f);  // "Advanced Output"

    const std::vector<std::string> names = options_.cases.empty() ? hostileFileCases() : options_.cases;
    for (const std::string& name : names) {
      if (!placeSentinel()) {
        say("the sentinel setup was never drawn; stopping");
        // Without the sentinel a later change of picture could not be credited to a file. The
        // results gathered so far are still returned.
        break;
      }
      results.push_back(runCase(name));
    }
    instance_.reset();
    target_.reset();
    return results;
  }

 private:
  void say(const std::string& line) const {
    if (options_.progress) options_.progress(line);
  }

  void set(const std::string& name, float value) {
    // A name the plugin does not have changes nothing. The parameter list must have been filled in
    // before the first call.
    for (const host::ParameterInfo& p : parameters_) {
      if (p.name == name) instance_->setFloat(p.index, value);
    }
  }

  // One frame, timed; false when the frame failed any of the host's checks.
  bool drawFrame(HostileResult* result) {
    const DrawTime drawBefore = drawTimeSoFar();
    const auto start = Clock::now();
    const bool drawn = instance_->processFrame({}, *target_);
    // Read before the GL checks and glFinish, so their cost is not charged to the plugin. A call
    // of 20 ms with 15 ms inside glDrawArrays counts as 5 ms of own work.
    const double callMs = seconds(Clock::now() - start) * 1000.0;
    const double drawMs = (drawTimeSoFar().seconds - drawBefore.seconds) * 1000.0;
    const bool clean = drawn && host::takeGlErrors().empty() &&
                       host::handedBackStateDifferences(target_->fbo(), {0, 0, options_.width, options_.height}).empty();
    // Lets the GPU finish this frame here, outside the timed part, so that its backlog does not
    // slow the next measurement.
    glFinish();
    if (result != nullptr) {
      ++result->frames;
      result->slowestFrameMs = std::max(result->slowestFrameMs, callMs);
      result->slowestOwnWorkMs = std::max(result->slowestOwnWorkMs, callMs - drawMs);
      result->slowestDrawMs = std::max(result->slowestDrawMs, drawMs);
      if (!clean) result->framesFailed = true;
    }
    return clean;
  }

  // The sentinel alone in the folder, and drawn.
  bool placeSentinel() {
    replaceFile((fs::path(presets_) / kFileName).string(), sentinelSetup());
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
      drawFrame(nullptr);
      const std::vector<std::uint8_t> picture = target_->readRgba8();
      // The first time there is no sentinel picture to compare with, so the first picture that
      // differs from the full frame becomes it. After that only an exact match counts.
      if (sentinel_.empty() ? picture != fullFrame_ : picture == sentinel_) {
        if (sentinel_.empty()) sentinel_ = picture;
        return true;
      }
    }
    return false;
  }

  HostileResult runCase(const std::string& name) {
    HostileResult result;
    result.name = name;
    std::string text;
    const bool growing = name == kGrowingFile;
    if (growing) {
      result.what = "the largest real preset file with slices, written in place over several seconds";
      text = growingText(options_.corpus);
    } else if (const hostile::HostileCase* found = hostile::findHostileCase(name)) {
      result.what = found->what;
      text = found->make(options_.scale);
    } else {
      result.what = "no such case";
      // An unknown name is reported as a result of its own, without placing a file or drawing a
      // frame.
      return result;
    }
    result.fileMiB = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    char line[160];
    std::snprintf(line, sizeof line, "%s: placing %.1f MiB", name.c_str(), result.fileMiB);
    say(line);

    const std::string path = (fs::path(presets_) / kFileName).string();
    std::unique_ptr<GrowingWriter> writer;
    const auto placed = Clock::now();
    if (growing) {
      // A scale of 1 or more writes for 6 seconds; smaller scales shorten that, but not below 1.5,
      // so 0.1 gives 1.5 and not 0.6.
      writer = std::make_unique<GrowingWriter>(path, std::move(text), std::max(1.5, 6.0 * std::min(options_.scale, 1.0)));
    } else {
      replaceFile(path, text);
      // Gives up the text, which can be large, before the frames are drawn.
      text = std::string();
    }

    std::vector<std::uint8_t> last = sentinel_;
    auto lastChange = placed;
    std::optional<Clock::time_point> writerDone;
    const auto deadline = placed + std::chrono::duration<double>(options_.deadlineSeconds);
    while (Clock::now() < deadline) {
      drawFrame(&result);
      std::vector<std::uint8_t> picture = target_->readRgba8();
      const auto now = Clock::now();
      if (picture != last) {
        // Only the first change sets the pickup time; later ones just restart the wait for a still
        // picture.
        if (!result.pickedUp) result.pickupSeconds = seconds(now - placed);
        result.pickedUp = true;
        lastChange = now;
        last = std::move(picture);
      }
      if (writer && !writerDone && writer->done()) writerDone = now;
      // A file placed in one step counts as written at once. For a growing file both waits must
      // pass: with the writer done at 6.0 s and the last change at 7.1 s, the loop ends at about
      // 9.6 s. A picture that never changes runs to the deadline.
      const bool written = !writer || (writerDone && seconds(now - *writerDone) >= kSettleAfterGrowingSeconds);
      const double settle = writer ? kSettleAfterGrowingSeconds : kSettleSeconds;
      if (result.pickedUp && written && seconds(now - lastChange) >= settle) break;
    }
    // Joins the writer even after the deadline, so that it cannot still be writing when the next
    // sentinel is placed.
    writer.reset();

    int lit = 0;
    // Four bytes per pixel; alpha is left out. The plugin draws over black here, so a pixel of (0,
    // 30, 5) is border and one of (10, 10, 10) is not.
    for (size_t i = 0; i + 3 < last.size(); i += 4) {
      if (std::max({last[i], last[i + 1], last[i + 2]}) >= kLitChannel) ++lit;
    }
    result.bordersDrawn = lit > 0;
    result.drawn = !result.bordersDrawn   ? "nothing"
                   : last == fullFrame_   ? "the full frame"
                                          : "the file's slices (" + std::to_string(lit) + " lit pixels)";
    result.peakResidentMiB = peakResidentMiB();
    std::snprintf(line, sizeof line, "%s: %s after %.2f s, slowest frame %.1f ms (own work %.1f ms)", name.c_str(),
                  result.pickedUp ? "drawn" : "NOT drawn", result.pickupSeconds, result.slowestFrameMs,
                  result.slowestOwnWorkMs);
    say(line);
    return result;
  }

  const host::PluginLibrary& library_;
  const HostileOptions& options_;
  const std::string presets_;
  std::vector<host::ParameterInfo> parameters_;
  std::unique_ptr<host::RenderTarget> target_;
  std::unique_ptr<host::PluginInstance> instance_;
  std::vector<std::uint8_t> fullFrame_;
  std::vector<std::uint8_t> sentinel_;
};

}  // namespace

std::vector<std::string> hostileFileCases() {
  std::vector<std::string> names;
  // Only the cases marked as host files are taken. The growing file is added by hand, since
  // runCase builds it itself and does not look it up among them.
  for (const hostile::HostileCase& c : hostile::hostileCases()) {
    if (c.hostFile) names.emplace_back(c.name);
  }
  names.emplace_back(kGrowingFile);
  return names;
}

std::vector<HostileResult> runHostileFiles(const host::PluginLibrary& library, const HostileOptions& options) {
  return HostileRunner(library, options).run();
}

}  // namespace fx::stress
