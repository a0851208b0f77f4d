#include "tools/stress/stress_run.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <memory>
#include <numeric>
#include <random>
#include <thread>

#include "host/gl_state_check.h"
#include "host/plugin_instance.h"
#include "host/textures.h"
#include "tools/stress/draw_time.h"
#include "tools/stress/folder_churn.h"
#include "tools/stress/process_memory.h"
#include "tools/stress/random_host_calls.h"

namespace fx::stress {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFailureTextsKept = 20;
// A new client makes the worker scan at once, and it polls once a second after that: this long
// with a client alive lets it read the settled folders.
constexpr auto kWorkerScanWait = std::chrono::milliseconds(1200);

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int between(std::mt19937_64& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<uint64_t>(high - low + 1));
}

bool isLarge(const host::ff::ViewportStruct& v) { return v.width > 480 || v.height > 270; }

// Mostly small outputs, so that many frames fit in a run on a software renderer; now and then
// the sizes a real show uses, which the caller keeps for one frame only.
host::ff::ViewportStruct randomViewport(std::mt19937_64& random) {
  const int roll = between(random, 0, 999);
  int width = 0;
  int height = 0;
  if (roll < 50) {
    width = height = 1;
  } else if (roll < 150) {
    width = between(random, 1, 8);
    height = between(random, 1, 8);
  } else if (roll < 900) {
    width = between(random, 9, 160);
    height = between(random, 9, 120);
  } else if (roll < 980) {
    width = between(random, 161, 480);
    height = between(random, 121, 270);
  } else if (roll < 995) {
    width = between(random, 481, 1280);
    height = between(random, 271, 720);
  } else {
    width = 1920;
    height = 1080;
  }
  // Some hosts draw into a part of a larger framebuffer.
  const bool offset = random() % 10 == 0;
  const int x = offset ? between(random, 0, 16) : 0;
  const int y = offset ? between(random, 0, 16) : 0;
  return {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width),
          static_cast<std::uint32_t>(height)};
}

host::GlViewport glViewportOf(const host::ff::ViewportStruct& v) {
  return {static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height)};
}

std::string describe(const host::ff::ViewportStruct& v) {
  return std::to_string(v.width) + "x" + std::to_string(v.height) +
         (v.x != 0 || v.y != 0 ? " at " + std::to_string(v.x) + "," + std::to_string(v.y) : "");
}

// One effect slot of the host: an instance and the framebuffer it draws into.
struct Slot {
  std::unique_ptr<host::PluginInstance> instance;
  std::unique_ptr<host::RenderTarget> target;
  host::ff::ViewportStruct viewport{};
  int64_t frames = 0;
};

class StressRunner {
 public:
  StressRunner(const host::PluginLibrary& library, const StressOptions& options)
      : library_(library),
        options_(options),
        parameters_(library.parameters()),
        calls_(parameters_),
        random_(options.seed),
        churn_(FolderChurn::Options{options.documents, options.corpus, options.seed, 25}) {}

  StressReport run() {
    makeInputs();
    churn_.settle();
    warmUp();
    settle(report_.residentStartMiB, report_.allocatedStartMiB);
    // Two halves, each with new instances and ending in the state the run started in: memory that
    // grows with the frames shows as growth in the second half; what the first half left is the
    // high-water mark of caches (the driver's, the allocator's), paid once.
    const auto start = Clock::now();
    runHalf(0, options_.framesPerInstance / 2, start + halfOfTheTimeLimit());
    settle(report_.residentMiddleMiB, report_.allocatedMiddleMiB);
    runHalf(options_.framesPerInstance / 2, options_.framesPerInstance, Clock::now() + halfOfTheTimeLimit());
    report_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    settle(report_.residentEndMiB, report_.allocatedEndMiB);
    report_.peakResidentMiB = peakResidentMiB();
    report_.folderOperations = churn_.operations();
    return report_;
  }

 private:
  Clock::duration halfOfTheTimeLimit() const {
    if (options_.maxSeconds <= 0.0) return Clock::duration::max() / 4;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.maxSeconds / 2.0));
  }

  void runHalf(int64_t firstRound, int64_t endRound, Clock::time_point deadline) {
    slots_.resize(static_cast<size_t>(std::max(options_.instances, 0)));
    for (size_t i = 0; i < slots_.size(); ++i) replaceInstance(i, randomViewport(random_));
    if (options_.churnFolders) churn_.start();
    std::vector<size_t> order(slots_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (int64_t round = firstRound; round < endRound && Clock::now() < deadline; ++round) {
      std::shuffle(order.begin(), order.end(), random_);
      for (size_t i : order) frame(i);
      if (options_.progress && (round + 1) % 25 == 0) options_.progress(report_.frames);
    }
    churn_.stop();
    churn_.settle();
    slots_.clear();
  }

  // The instance's parameters as the host reads them back, for reproducing a frame.
  std::string parameterValues(const host::PluginInstance& instance) const {
    std::string text;
    for (const host::ParameterInfo& p : parameters_) {
      text += text.empty() ? "" : ", ";
      if (p.isText()) {
        text += p.name + " of " + std::to_string(instance.getText(p.index).value_or("").size()) + " bytes";
      } else {
        char value[32];
        std::snprintf(value, sizeof value, "%g", static_cast<double>(instance.getFloat(p.index).value_or(0.0f)));
        text += p.name + "=" + value;
      }
    }
    return text;
  }

  void fail(const std::string& text) {
    ++report_.failures;
    if (report_.failureTexts.size() < kFailureTextsKept) report_.failureTexts.push_back(text);
  }

  void makeInputs() {
    const struct {
      int width, height, hardwareWidth, hardwareHeight;
    } kInputs[] = {{1, 1, 0, 0}, {64, 36, 64, 64}, {320, 180, 0, 0}, {17, 9, 32, 16}};
    for (const auto& i : kInputs) {
      std::vector<std::uint8_t> rgba(static_cast<size_t>(i.width) * static_cast<size_t>(i.height) * 4);
      for (size_t b = 0; b < rgba.size(); ++b) rgba[b] = static_cast<std::uint8_t>(b * 37 + 11);
      inputs_.push_back(std::make_unique<host::InputTexture>(i.width, i.height, rgba, i.hardwareWidth, i.hardwareHeight));
    }
  }

  // The library, the driver's shader caches and the slice worker in the state a run leaves them
  // in, so that the memory measured before and after compares like with like.
  void warmUp() {
    std::vector<Slot> warm(static_cast<size_t>(std::max(options_.instances, 1)));
    for (Slot& slot : warm) {
      slot.viewport = {0, 0, 64, 36};
      slot.target = std::make_unique<host::RenderTarget>(64, 36);
      slot.instance = host::PluginInstance::create(library_, slot.viewport, nullptr);
      if (slot.instance) slot.instance->processFrame({inputs_[1].get()}, *slot.target);
    }
    glFinish();
  }

  // One instance alive long enough for the worker to read the settled folders, then none; the
  // memory measured in that state.
  void settle(double& resident, double& allocated) {
    {
      host::RenderTarget target(64, 36);
      std::unique_ptr<host::PluginInstance> instance = host::PluginInstance::create(library_, 64, 36, nullptr);
      const auto until = Clock::now() + kWorkerScanWait;
      while (instance && Clock::now() < until) {
        instance->processFrame({}, target);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      glFinish();
    }
    glFinish();
    releaseFreeMemory();
    resident = residentMiB();
    allocated = allocatedMiB();
  }

  // A new instance in the slot (the old one de-instantiated first, as a host swaps an effect),
  // with the host's framebuffer bound around both calls: each must hand it back.
  void replaceInstance(size_t index, const host::ff::ViewportStruct& viewport) {
    Slot& slot = slots_[index];
    slot.viewport = viewport;
    slot.target = std::make_unique<host::RenderTarget>(static_cast<int>(viewport.x + viewport.width),
                                                       static_cast<int>(viewport.y + viewport.height));
    const host::GlViewport hostViewport = glViewportOf(viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, slot.target->fbo());
    glViewport(hostViewport.x, hostViewport.y, hostViewport.width, hostViewport.height);
    slot.instance.reset();
    checkHandedBack(slot, "de-instantiating slot " + std::to_string(index));
    std::string error;
    slot.instance = host::PluginInstance::create(library_, viewport, &error);
    ++report_.instancesCreated;
    if (!slot.instance) fail("slot " + std::to_string(index) + ": " + error);
    checkHandedBack(slot, "instantiating slot " + std::to_string(index));
  }

  // The host's framebuffer and viewport (those of the slot unless given) as they were bound for the
  // call, and no GL error.
  void checkHandedBack(const Slot& slot, const std::string& when, const host::GlViewport* viewport = nullptr) {
    for (const std::string& error : host::takeGlErrors()) fail(when + ": " + error);
    const host::GlViewport expected = viewport != nullptr ? *viewport : glViewportOf(slot.viewport);
    for (const std::string& difference : host::handedBackStateDifferences(slot.target->fbo(), expected)) {
      fail(when + ": " + difference);
    }
  }

  void resize(Slot& slot, const host::ff::ViewportStruct& viewport) {
    ++report_.resizes;
    slot.viewport = viewport;
    slot.target = std::make_unique<host::RenderTarget>(static_cast<int>(viewport.x + viewport.width),
                                                       static_cast<int>(viewport.y + viewport.height));
    slot.instance->resize(viewport);
  }

  std::vector<const host::InputTexture*> randomInputs() {
    const int roll = between(random_, 0, 9);
    if (roll < 2) return {};
    if (roll < 3) return {nullptr};
    return {inputs_[random_() % inputs_.size()].get()};
  }

  void frame(size_t index) {
    Slot& slot = slots_[index];
    if (random_() % 4000 == 0) replaceInstance(index, slot.viewport);
    if (!slot.instance) return;
    if (isLarge(slot.viewport) || random_() % 30 == 0) resize(slot, randomViewport(random_));
    calls_.writeParameters(*slot.instance, random_, options_.parameterWriteProbability);
    calls_.sendTiming(*slot.instance, random_);
    if (random_() % 10 == 0) calls_.readBack(*slot.instance, random_);
    for (const std::string& error : host::takeGlErrors()) fail("before a frame: " + error);

    // Now and then a frame with an empty viewport, which must fail without touching anything.
    const bool empty = random_() % 200 == 0;
    if (empty) slot.instance->resize({0, 0, 0, 0});
    const std::vector<const host::InputTexture*> inputs = randomInputs();
    // Whatever the driver still renders is finished before the frame, untimed, so that the frame's
    // time is its own and never a wait for earlier frames.
    glFinish();
    const DrawTime drawBefore = drawTimeSoFar();
    const auto start = Clock::now();
    const bool drawn = slot.instance->processFrame(inputs, *slot.target);
    const double callMs = milliseconds(Clock::now() - start);
    const double ownMs = callMs - (drawTimeSoFar().seconds - drawBefore.seconds) * 1000.0;
    ++report_.frames;
    ++slot.frames;

    const std::string what = "frame " + std::to_string(slot.frames) + " of slot " + std::to_string(index) + " (" +
                             (empty ? std::string("0x0") : describe(slot.viewport)) + ")";
    if (empty) {
      if (drawn) fail(what + ": succeeded with an empty viewport");
      const host::GlViewport none{0, 0, 0, 0};
      checkHandedBack(slot, what, &none);
      slot.instance->resize(slot.viewport);
      return;
    }
    if (!drawn) fail(what + ": the frame call failed");
    checkHandedBack(slot, what);
    if (callMs > report_.slowestFrameMs) {
      report_.slowestFrameMs = callMs;
      report_.slowestFrame = what + " with " + parameterValues(*slot.instance) + ", input " +
                             (inputs.empty() ? "none" : inputs[0] == nullptr ? "null" : "present");
    }
    if (ownMs > report_.slowestOwnWorkMs) {
      report_.slowestOwnWorkMs = ownMs;
      report_.slowestOwnWorkFrame = what + (slot.frames == 1 ? ", the instance's first" : "");
    }
  }

  const host::PluginLibrary& library_;
  const StressOptions& options_;
  std::vector<host::ParameterInfo> parameters_;
  RandomHostCalls calls_;
  std::mt19937_64 random_;
  FolderChurn churn_;
  std::vector<std::unique_ptr<host::InputTexture>> inputs_;
  std::vector<Slot> slots_;
  StressReport report_;
};

}  // namespace

StressReport runStress(const host::PluginLibrary& library, const StressOptions& options) {
  return StressRunner(library, options).run();
}

}  // namespace fx::stress
