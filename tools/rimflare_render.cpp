// rimflare-render: hosts the built plugin exactly as a VJ host does (dlopen, plugMain, real GL on
// a headless context) and writes what it draws to PNG files or video.
#include <CLI/CLI.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/ffgl_abi.h"
#include "host/log_capture.h"
#include "korva_version.h"
#include "tools/beat_loop.h"
#include "tools/contact_sheet.h"
#include "tools/frame_output.h"
#include "tools/label_font.h"
#include "tools/parameter_settings.h"
#include "tools/png_io.h"
#include "tools/program_folder.h"
#include "tools/render_session.h"
#include "tools/test_picture.h"
#include "tools/video_formats.h"

namespace {

using namespace fx::tools;

// Filled in by the command line in main and then only read. The initial values here are the
// defaults for options left out, and some double as markers: an empty plugin or output means the
// tool picks one, and loopBeats 0 means a plain clip. framesGiven is set after parsing, because
// frames alone cannot tell a typed 1 from the default.
struct Options {
  std::string plugin;  // empty: the plugin library beside the tool
  bool list = false;
  bool contactSheet = false;
  std::string output;
  std::string size = "1280x720";
  std::string input;
  std::vector<std::string> settings;
  float bpm = 120.0f;
  double startBeat = 0.0;
  int frames = 1;
  bool framesGiven = false;
  std::string fps = "30";
  std::string codec;
  int loopBeats = 0;  // 0: a plain clip of --frames frames
  std::string home;
  int columns = 6;
  bool quiet = false;
  int frameDelayMs = 0;
};

// Returns the exit status, so that a caller can report and leave in one statement: return
// fail(message).
int fail(const std::string& message) {
  std::cerr << "rimflare-render: " << message << "\n";
  return 1;
}

// Accepts nothing but two whole numbers around one x or X. For "1280x720" the x is at 4, stoi must
// use 4 characters before it and the 3 after it; "1280x720p" fails because one character is left
// over. On false, width and height may already have been overwritten, so the caller must not use
// them.
bool parseSize(const std::string& text, int* width, int* height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    *width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    *height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    // stoi throws both when there are no digits, as in "x720", and when the number does not fit an
    // int; both count as a bad size.
    return false;
  }
  // The range check also turns away negative numbers, which stoi reads without complaint.
  return *width >= 16 && *height >= 16 && *width <= 8192 && *height <= 8192;
}

// An option parameter's value as a host shows it: its label, with the value behind it
// ("\"Ice Neon\" (2)"); the bare value when no option has it.
std::string optionLabel(const fx::host::ParameterInfo& p, float value) {
  // The classic locale keeps a dot as the decimal sign and leaves out digit grouping, whatever the
  // global locale is.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  for (std::size_t e = 0; e < p.elementNames.size() && e < p.elementValues.size(); ++e) {
    // An exact comparison of floats is enough for a value that was itself taken from the list of
    // option values; a number in between finds no label and is printed bare.
    if (p.elementValues[e] == value) {
      text << "\"" << p.elementNames[e] << "\" (" << value << ")";
      return text.str();
    }
  }
  text << value;
  return text.str();
}

// One line per parameter, on standard output so that it can be piped. Each line is built in its
// own stream with the classic locale, which leaves the formatting of std::cout alone. Text
// parameters show a default only, options show each value with its label, and the rest show a
// range.
void printParameterList(const std::vector<fx::host::ParameterInfo>& parameters) {
  std::cout << parameters.size() << " parameters\n";
  for (const fx::host::ParameterInfo& p : parameters) {
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << p.index << "  \"" << p.name << "\"  " << typeName(p.type);
    if (!p.group.empty()) line << "  group \"" << p.group << "\"";
    if (p.isText()) {
      line << "  default \"" << p.defaultText << "\"";
    } else if (p.type == fx::host::ff::kTypeOption) {
      line << "  default " << optionLabel(p, p.defaultValue) << "  options:";
      for (std::size_t e = 0; e < p.elementNames.size(); ++e) {
        line << (e == 0 ? " " : ", ") << p.elementValues[e] << " \"" << p.elementNames[e] << "\"";
      }
    } else {
      line << "  range " << p.range.min << " to " << p.range.max << "  default " << p.defaultValue;
    }
    if (!p.visible) line << "  (hidden)";
    std::cout << line.str() << "\n";
  }
}

// A bar redrawn in place on standard error, which keeps standard output free for results. A total
// of 1 draws no bar at all, so a single picture gives no progress output.
class Progress {
 public:
  // Drawn only on a terminal: redirected output would fill up with carriage returns.
  Progress(int total, bool enabled, std::string what = "frames")
      : total_(total), enabled_(enabled && total > 1 && ::isatty(STDERR_FILENO)), what_(std::move(what)) {}
  // Takes the number of steps finished, not the index of the current one: callers pass i + 1, and
  // the line is ended only when done equals the total. With 15 of 60 done, 15 * 30 / 60 gives 7
  // marks and 23 dots.
  void update(int done) const {
    if (!enabled_) return;
    const int width = 30;
    const int filled = total_ > 0 ? done * width / total_ : width;
    std::fprintf(stderr, "\r[%s%s] %d/%d %s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total_, what_.c_str());
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int total_;
  bool enabled_;
  std::string what_;
};

// The effective value of a parameter after the user's settings.
float effectiveValue(const std::vector<fx::host::ParameterInfo>& parameters,
                     const std::vector<ParameterSetting>& settings, const std::string& name) {
  // A missing parameter gives -1, which callers can tell from a real choice: it is neither above 0
  // (the test on "Speed") nor equal to 0 (the test on "Layout").
  const fx::host::ParameterInfo* p = findParameter(parameters, name);
  if (p == nullptr) return -1.0f;
  float value = p->defaultValue;
  // There is no early exit, so the last setting for a parameter wins. That matches run, which
  // applies the settings to the session in the same order.
  for (const ParameterSetting& s : settings) {
    if (s.index == p->index) value = s.value;
  }
  return value;
}

// The slice source reads the host's files on its own thread, starting when the instance is
// created: give it a moment before recording frames of the "Advanced Output" layout.
void warmUp(RenderSession& session, float bpm, double startBeat) {
  // The pictures and errors of these frames are dropped; a fault that lasts shows up again in the
  // first recorded frame, where it is reported. The wait is in real time because the reading
  // thread runs on real time, and with 50 ms of sleep after each frame it comes to about 12 frames
  // at most.
  fx::tools::Image scratch;
  std::string ignored;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    session.render(startBeat, bpm, 0.0, &scratch, &ignored);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Draws frame k of a clip: shown at k / fps, at the beat the tempo puts there. The plugin animates
// on that host time (the session announced an offline render), so frames are drawn as fast as the
// machine allows and the output still moves as a host showing them at this rate would.
bool drawFrame(RenderSession& session, const Options& options, const FrameRate& rate, float bpm, long k,
               fx::tools::Image* frame, std::string* error) {
  // At 30 fps and 120 BPM, frame 15 is shown at 0.5 s and lies 0.5 * 120 / 60 = 1 beat after the
  // start beat. Time is worked out from k for each frame and not added up, so rounding does not
  // build up over a long clip.
  const double seconds = rate.secondsAt(k);
  // The delay changes only when a frame is drawn in real time; the time and beat handed to the
  // plugin depend on k alone.
  if (options.frameDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.frameDelayMs));
  const double beat = options.startBeat + seconds * bpm / 60.0;
  return session.render(beat, bpm, seconds, frame, error);
}

// Goes to standard error like the progress bar. For a sequence it names the first file, followed
// by dots.
void reportWritten(const Options& options, const OutputPlan& plan) {
  if (!options.quiet) {
    std::cerr << "wrote " << (plan.kind == OutputKind::PngSequence ? plan.framePath(0) + " ..." : plan.path) << "\n";
  }
}

int renderFrames(RenderSession& session, const Options& options, const OutputPlan& plan, const FrameRate& rate,
                 int width, int height) {
  std::string error;
  // The sink is opened before the first frame, so an output that cannot be opened costs no drawing
  // time.
  std::unique_ptr<FrameSink> sink = openSink(plan, width, height, rate, &error);
  if (!sink) return fail(error);
  Progress progress(options.frames, !options.quiet);
  fx::tools::Image frame;
  for (int i = 0; i < options.frames; ++i) {
    // Drawing and writing share one error text: the second is tried only when the first succeeded,
    // so the text belongs to the step that failed. The sink is told to discard before the tool
    // leaves with an error.
    if (!drawFrame(session, options, rate, options.bpm, i, &frame, &error) || !sink->write(frame, &error)) {
      sink->discard();
      return fail(error);
    }
    progress.update(i + 1);
  }
  // Writing the last frame is not the end of the output: finish can still fail, and success is
  // reported only after it.
  if (!sink->finish(&error)) return fail(error);
  reportWritten(options, plan);
  return 0;
}

// The label of an option parameter's effective value ("Chase"), "" for another type.
std::string effectiveLabel(const std::vector<fx::host::ParameterInfo>& parameters,
                           const std::vector<ParameterSetting>& settings, const std::string& name) {
  // Finds the label by comparing values, as optionLabel does, but returns it without quotes or
  // number so that it can be compared with names such as "Chase". A missing parameter, a type
  // without options or a value between options gives an empty text.
  const fx::host::ParameterInfo* p = findParameter(parameters, name);
  if (p == nullptr) return "";
  const float value = effectiveValue(parameters, settings, name);
  for (std::size_t e = 0; e < p->elementNames.size() && e < p->elementValues.size(); ++e) {
    if (p->elementValues[e] == value) return p->elementNames[e];
  }
  return "";
}

// What in the settings keeps frame F from being frame 0, and what would loop without a crossfade.
std::vector<std::string> seamReasons(const std::vector<fx::host::ParameterInfo>& parameters,
                                     const std::vector<ParameterSetting>& settings, const BeatLoop& loop) {
  // These are explanations for the user and do not steer the rendering: renderLoop prints them
  // only when the frames at the seam really differ.
  std::vector<std::string> reasons;
  std::ostringstream line;
  line.imbue(std::locale::classic());
  const float speed = effectiveValue(parameters, settings, "Speed");
  // Independent of the mode below, so a clip can be given two reasons, for example one for "Speed"
  // and one for "Chase".
  if (speed > 0.0f) {
    line << "\"Speed\" " << speed << " moves the patterns and the Rainbow drift on their own clock; Speed 0 holds them";
    reasons.push_back(line.str());
  }
  // The modes are told apart by label and not by number. If the plugin renames a mode, its branch
  // here no longer matches and the general sentence at the end is used.
  const std::string mode = effectiveLabel(parameters, settings, "Mode");
  const std::string rate = effectiveLabel(parameters, settings, "Beat Rate");
  if (mode == "Chase") {
    reasons.push_back("\"Chase\" comes round after the lit slices times the Beat Rate (" + rate + "): it loops when " +
                      std::to_string(loop.beats) + " beats are a multiple of that");
  } else if (mode == "Breathe") {
    reasons.push_back(
        "\"Breathe\" runs on its own 4-second cycle: it loops when the clip lasts a multiple of 4 seconds");
  } else if (mode == "Random") {
    reasons.push_back("\"Random\" never repeats: its crossfade shows two sets of picks at once");
  } else if (mode != "Always On") {
    reasons.push_back("\"" + mode + "\" repeats every " + rate + ": it loops when " + std::to_string(loop.beats) +
                      " beats are a multiple of that");
  }
  return reasons;
}

// A clip of exactly loop.beats beats that plays round without a seam: whole loops are drawn and
// dropped until the plugin's history has settled, then r[0 .. F + B) is drawn and the first B
// frames are crossfaded from the frames after the loop's end into the loop's own (beat_loop.h).
// The frames are kept until r[F + B - 1] is drawn, since the clip begins with the blend of it.
int renderLoop(RenderSession& session, const Options& options, const OutputPlan& plan, const FrameRate& rate,
               const BeatLoop& loop, const std::vector<std::string>& reasons, int width, int height) {
  std::string error;
  std::unique_ptr<FrameSink> sink = openSink(plan, width, height, rate, &error);
  if (!sink) return fail(error);
  // The tempo of the plan, not the one the user asked for: only at this tempo do the beats fill a
  // whole number of frames.
  const float bpm = static_cast<float>(loop.bpm);
  // With 120 frames in the loop and 1 dropped loop this is 120: frames 0 to 119 are drawn and
  // thrown away, frame 120 becomes frame 0 of the clip, and frame 240 is the first one past the
  // loop's end.
  const long firstKept = static_cast<long>(loop.droppedLoops) * loop.frames;
  Progress drawing(loop.renderedFrames(), !options.quiet,
                   "frames drawn (" + std::to_string(firstKept) + " of them dropped to settle)");
  FrameStore store;
  fx::tools::Image frame;
  fx::tools::Image blended;
  int seamDifference = 0;
  for (long k = 0; k < loop.renderedFrames(); ++k) {
    // Dropped frames go through the same call as kept ones, because drawing them is what builds up
    // the plugin's history. The frames must be drawn in order, without gaps.
    if (!drawFrame(session, options, rate, bpm, k, &frame, &error)) {
      sink->discard();
      return fail(error);
    }
    // Position counted from the first kept frame. It is negative while the dropped loops are
    // drawn, and then neither branch below stores anything.
    const long i = k - firstKept;
    if (i >= 0 && i < loop.frames) {
      store.put(static_cast<std::size_t>(i), frame);
    } else if (i >= loop.frames) {
      const int j = static_cast<int>(i - loop.frames);
      // Frame j as it was first drawn. It has to be fetched before the put below, which overwrites
      // the same slot with the blend.
      const fx::tools::Image early = store.get(static_cast<std::size_t>(j));
      // Compares frame F with frame 0 before either is blended. This one number decides which
      // message is printed at the end: 0 means that the loop closes by itself.
      if (j == 0) seamDifference = largestDifference(frame, early);
      blendSeamFrame(frame, early, j, loop.fadeFrames, &blended);
      store.put(static_cast<std::size_t>(j), blended);
    }
    drawing.update(static_cast<int>(k + 1));
  }
  // Writing is a second pass over the store, since frame 0 gets its final content only after the
  // whole loop has been drawn.
  Progress writing(loop.frames, !options.quiet, "frames written");
  for (int i = 0; i < loop.frames; ++i) {
    if (!sink->write(store.get(static_cast<std::size_t>(i)), &error)) {
      sink->discard();
      return fail(error);
    }
    writing.update(i + 1);
  }
  if (!sink->finish(&error)) return fail(error);
  std::ostringstream seam;
  seam.imbue(std::locale::classic());
  if (seamDifference == 0) {
    seam << "seam: frame " << loop.frames
         << " equals frame 0: no crossfade was needed, the clip is the frames as drawn\n";
  } else {
    seam << "seam: frame " << loop.frames << " differs from frame 0 (by up to " << seamDifference
         << " of 255): the first " << loop.fadeFrames << " frames are crossfaded\n";
    for (const std::string& reason : reasons) seam << "  " << reason << "\n";
  }
  // The report on the seam goes to standard output even with --quiet, while progress and the name
  // of the written file go to standard error.
  std::cout << seam.str();
  reportWritten(options, plan);
  return 0;
}

int renderContactSheet(RenderSession& session, const Options& options, const OutputPlan& plan) {
  // The cells come from the options of the "Style" parameter, so a style added to the plugin
  // appears on the sheet without a change here.
  const fx::host::ParameterInfo* style = findParameter(session.parameters(), "Style");
  if (style == nullptr || style->elementNames.empty()) return fail("the plugin has no \"Style\" option to show");
  std::string error;
  // The font is found and opened before any style is drawn, so a missing font ends the run at
  // once.
  const std::filesystem::path fontPath = findProgramPart(kLabelFontFile);
  if (fontPath.empty()) return fail(std::string("cannot find the label font ") + kLabelFontFile + " in " + programPartFolders());
  std::unique_ptr<LabelFont> font = LabelFont::open(fontPath.string(), 18, &error);
  if (!font) return fail(error);
  std::vector<fx::tools::Image> cells;
  Progress progress(static_cast<int>(style->elementNames.size()), !options.quiet);
  for (std::size_t e = 0; e < style->elementNames.size(); ++e) {
    ParameterSetting setting;
    setting.index = style->index;
    setting.name = style->name;
    setting.value = style->elementValues[e];
    fx::tools::Image cell;
    // One session draws all the cells. Each style is applied over the one before it while the
    // user's other settings stay in force, and every cell is drawn at the same beat and at time 0,
    // so that the cells differ by style alone.
    if (!session.apply(setting, &error) || !session.render(options.startBeat, options.bpm, 0.0, &cell, &error)) {
      return fail(error);
    }
    // The picture can carry transparency, so it is laid over a dark grey before it goes on the
    // sheet.
    cells.push_back(flattenOver(cell, 20, 20, 24));
    progress.update(static_cast<int>(e + 1));
  }
  const fx::tools::Image sheet = composeContactSheet(cells, style->elementNames, *font, options.columns);
  if (!writePng(plan.path, sheet, &error)) return fail(error);
  if (!options.quiet) std::cerr << "wrote " << plan.path << "\n";
  return 0;
}

// Works from cheap checks to costly work: the options, then the plugin, the settings, the output
// plan and the encoder, and only then the start of the session and the drawing. A mistake in the
// command is thereby reported before time is spent on frames. Returns the exit status of the
// program.
int run(const Options& options) {
  int width = 0;
  int height = 0;
  if (!parseSize(options.size, &width, &height)) {
    return fail("--size takes WIDTHxHEIGHT with each from 16 to 8192, not \"" + options.size + "\"");
  }
  if (options.frames < 1 || options.frames > 100000) return fail("--frames takes 1 to 100000");
  const std::optional<FrameRate> rate = parseFrameRate(options.fps);
  if (!rate) {
    return fail("--fps takes a rate above 0 and up to 240, such as 25, 29.97 or 30000/1001, not \"" + options.fps +
                "\"");
  }
  // 0 stands for a clip without a loop, so these checks are skipped for it; a negative number does
  // get here and is refused by the range check.
  if (options.loopBeats != 0) {
    if (options.framesGiven) return fail("--loop-beats sets the number of frames itself: leave out --frames");
    if (options.contactSheet) return fail("--loop-beats makes a clip, not a contact sheet");
    if (options.loopBeats < 1 || options.loopBeats > 1024) return fail("--loop-beats takes 1 to 1024 beats");
  }
  // Written as a negated "inside the range" so that a tempo that is not a number is refused too:
  // every comparison with NaN is false.
  if (!(options.bpm > 1.0f && options.bpm < 1000.0f)) return fail("--bpm takes a tempo above 1 and below 1000");
  // Must stay ahead of RenderSession::load. The plugin runs inside this process and takes the home
  // folder from the environment, so a change made after it has looked would come too late.
  if (!options.home.empty()) {
    struct stat status {};
    if (::stat(options.home.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      return fail("--home " + options.home + " is not a folder");
    }
#ifdef _WIN32
    // The Windows plugin asks the shell for the Documents folder: no variable moves it.
    return fail("--home is not available on Windows: the plugin reads the user's Documents folder");
#else
    // The plugin looks for the host's files in the Documents folder under the home folder.
    ::setenv("HOME", options.home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
#endif
  }
  // Set before the plugin is loaded, so that its first log lines already follow --quiet.
  fx::host::LogCapture::setEcho(options.quiet ? nullptr : stderr);

  std::string pluginPath = options.plugin;
  if (pluginPath.empty()) pluginPath = findProgramPart(KORVA_PLUGIN_FILE_NAME).string();
  if (pluginPath.empty()) {
    return fail(std::string("cannot find the plugin ") + KORVA_PLUGIN_FILE_NAME + " in " + programPartFolders() +
                "; name it with --plugin");
  }
  std::string error;
  std::unique_ptr<RenderSession> session = RenderSession::load(pluginPath, &error);
  if (!session) return fail(error);
  // Listing needs only the loaded plugin, so it ends here, before the session is started at a
  // size.
  if (options.list) {
    printParameterList(session->parameters());
    return 0;
  }

  std::vector<ParameterSetting> settings;
  for (const std::string& text : options.settings) {
    // A setting can be resolved only now, because names and option labels are looked up in the
    // parameters the plugin itself declares. One that does not resolve ends the run instead of
    // being skipped.
    std::optional<ParameterSetting> setting = resolveSetting(text, session->parameters(), &error);
    if (!setting) return fail(error);
    settings.push_back(*setting);
  }
  // The default size is meant for a whole frame, so a contact sheet replaces it with cells of 320
  // x 180. The test is on the text of --size; any other size is used for the cells as given.
  const int cellWidth = options.contactSheet && options.size == "1280x720" ? 320 : width;
  const int cellHeight = options.contactSheet && options.size == "1280x720" ? 180 : height;
  fx::tools::Image picture;
  if (!options.input.empty()) {
    std::optional<fx::tools::Image> read = readPng(options.input, &error);
    if (!read) return fail(error);
    picture = std::move(*read);
  } else {
    // The test picture is made at the size that will be drawn, while a picture from --input keeps
    // its own size.
    picture = testPicture(cellWidth, cellHeight);
  }
  std::string output = options.output;
  if (output.empty()) output = options.contactSheet ? "rimflare-contact-sheet.png" : "rimflare.png";
  // From here on loop.frames tells the kinds of clip apart: it stays 0 unless --loop-beats was
  // given, and a plan that comes back with 0 frames is refused.
  BeatLoop loop;
  if (options.loopBeats != 0) {
    // The plan takes "Decay" after the user's settings, because the number of loops to drop
    // depends on how long the history takes to settle.
    const float decay = effectiveValue(session->parameters(), settings, "Decay");
    loop = planBeatLoop(options.loopBeats, *rate, options.bpm, decay);
    if (loop.frames == 0) {
      return fail("--loop-beats " + std::to_string(options.loopBeats) +
                  " at this tempo and rate fills less than 2 frames");
    }
    if (loop.frames > 100000) return fail("--loop-beats gives a loop of more than 100000 frames");
  }
  // The count takes part in choosing the kind of output: a name ending in .png is one picture for
  // 1 frame and a numbered sequence for several. A contact sheet always counts as 1, whatever
  // --frames says.
  const int frames = options.contactSheet ? 1 : loop.frames != 0 ? loop.frames : options.frames;
  OutputPlan plan;
  if (!planOutput(output, frames, options.codec, &plan, &error)) return fail(error);
  if (options.contactSheet && plan.kind != OutputKind::SinglePng) return fail("--contact-sheet writes one .png file");
  if (loop.frames != 0 && plan.video != nullptr && std::string(plan.video->extension) == ".mp4") {
    return fail("--loop-beats writes .mov, .gif or a PNG sequence, not .mp4");
  }
  if (plan.video != nullptr && std::string(plan.video->extension) == ".mov") {
    // A clip for a media server is the border alone, to lay over the server's own content.
    const fx::host::ParameterInfo* outputMode = findParameter(session->parameters(), "Output");
    const bool outputSet =
        outputMode != nullptr && std::any_of(settings.begin(), settings.end(),
                                             [&](const ParameterSetting& s) { return s.index == outputMode->index; });
    // Only fills in a value the user did not name. It is added to the settings and not applied
    // directly, so the check below and the later apply loop both see it.
    if (outputMode != nullptr && !outputSet) {
      std::optional<ParameterSetting> frameOnly = resolveSetting("Output=Frame Only", session->parameters(), &error);
      if (!frameOnly) return fail(error);
      settings.push_back(*frameOnly);
    }
    // Example: -o loop.mov --codec hap without a setting for "Output" gets "Frame Only" from the
    // lines above, and hap is opaque, so the run stops here and the message says that the value
    // was the default for .mov.
    if (!plan.video->alpha && effectiveLabel(session->parameters(), settings, "Output") == "Frame Only") {
      return fail(std::string("--codec ") + plan.video->codec + " carries no alpha, and \"Output\" is \"Frame Only\"" +
                  (outputSet ? "" : " (the default for .mov)") + ": choose " + alphaCodecNames() +
                  ", or --set Output=\"Over Black\"");
    }
  }
  // Looked for before the session starts, so a missing encoder does not come to light only after
  // the frames are drawn.
  if (!findEncoder(plan, &error)) return fail(error);
  if (loop.frames != 0) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(9);
    text << "loop: " << loop.beats << " beats in " << loop.frames << " frames at " << rate->perSecond() << " fps, "
         << static_cast<float>(loop.bpm) << " BPM (asked " << options.bpm << "); " << loop.droppedLoops
         << (loop.droppedLoops == 1 ? " loop" : " loops") << " drawn first and dropped while \"Decay\" settles\n";
    // Flushed so that the plan can be read while the frames are still being drawn, even when the
    // output is a pipe.
    std::cout << text.str() << std::flush;
  }

  // The order matters: the session is started at its size first, then takes the settings and the
  // input picture, and only then draws the warm-up and the recorded frames.
  if (!session->start(cellWidth, cellHeight, &error)) return fail(error);
  for (const ParameterSetting& setting : settings) {
    if (!session->apply(setting, &error)) return fail(error);
  }
  session->setInput(picture);
  // Value 0 is "Advanced Output", the layout that depends on files read in the background. The
  // other layouts skip the wait.
  if (effectiveValue(session->parameters(), settings, "Layout") == 0.0f) {
    warmUp(*session, options.bpm, options.startBeat);
  }
  if (options.contactSheet) return renderContactSheet(*session, options, plan);
  if (loop.frames != 0) {
    return renderLoop(*session, options, plan, *rate, loop, seamReasons(session->parameters(), settings, loop),
                      cellWidth, cellHeight);
  }
  return renderFrames(*session, options, plan, *rate, cellWidth, cellHeight);
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  // A video encoder that stops early must give an error message, not kill the tool.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  Options options;
  CLI::App app{"rimflare-render: renders the KORVA Rimflare plugin without a VJ host, through its FFGL "
               "interface, to PNG, PNG sequences, MP4, GIF or QuickTime clips (HAP, ProRes 4444) that loop on "
               "the beat."};
  app.add_option("--plugin", options.plugin,
                 std::string("plugin library to load (default: the ") + KORVA_PLUGIN_FILE_NAME +
                     " beside this program), e.g. --plugin build/KorvaRimflare.so");
  app.set_version_flag("--version", std::string("rimflare-render ") + KORVA_VERSION_TEXT,
                       "print the version and exit, e.g. --version");
  app.add_flag("--list", options.list, "list the plugin's parameters as a host sees them, e.g. --list");
  app.add_flag("--contact-sheet", options.contactSheet, "all styles in labelled cells in one PNG, e.g. --contact-sheet -o sheet.png");
  app.add_option("-o,--output", options.output,
                 "output: NAME.png (a sequence NAME_0001.png ... for several frames), NAME.mov (for media "
                 "servers and VJ software, with --codec), NAME.mp4 or NAME.gif, e.g. -o loop.mov");
  app.add_option("--codec", options.codec,
                 "codec of a .mov: hap-alpha (the default; with transparency), hap, hap-q (both opaque: set "
                 "Output to \"Over Black\" or \"Over Input\") or prores-4444 (with transparency, BT.709); a .mov "
                 "takes \"Output\" \"Frame Only\" unless --set names it, e.g. --codec prores-4444");
  app.add_option("--loop-beats", options.loopBeats,
                 "a seamless loop of exactly N beats for .mov, .gif or a PNG sequence: the tempo is nudged so "
                 "that N beats fill whole frames, and the start is crossfaded where the settings do not come "
                 "round by themselves (instead of --frames), e.g. --loop-beats 8");
  app.add_option("--size", options.size, "output size WIDTHxHEIGHT (the cell size with --contact-sheet), e.g. --size 1920x1080")
      ->capture_default_str();
  app.add_option("--input", options.input, "input picture (PNG); default: a built-in test picture; e.g. --input my-picture.png");
  app.add_option("--set", options.settings,
                 "parameter by name, with a number or an option label, e.g. --set Style=\"Fire Edge\" --set Columns=4");
  app.add_option("--bpm", options.bpm, "tempo in beats per minute, e.g. --bpm 128")->capture_default_str();
  app.add_option("--start-beat", options.startBeat, "beat position of the first frame, e.g. --start-beat 2.5")->capture_default_str();
  // The option is kept so that its count can be asked for after parsing.
  CLI::Option* frames =
      app.add_option("--frames", options.frames, "number of frames, e.g. --frames 120")->capture_default_str();
  app.add_option("--fps", options.fps,
                 "frame rate in frames per second: 25, 30, 50, 60, 29.97 and 59.94 (exactly 30000/1001 and "
                 "60000/1001) or any other, e.g. --fps 60")
      ->capture_default_str();
  app.add_option("--home", options.home, "look for the host's Advanced Output files under this folder instead of $HOME, "
                 "e.g. --home examples/home");
  app.add_option("--columns", options.columns, "cells per row of the contact sheet, e.g. --columns 4")->capture_default_str();
  app.add_flag("-q,--quiet", options.quiet, "no progress bar, no plugin log lines, e.g. -q -o frame.png");
  // Hidden: makes every frame slow, to check that the output does not depend on the machine's speed.
  app.add_option("--frame-delay", options.frameDelayMs, "wait this many milliseconds before each frame")
      ->check(CLI::Range(0, 10000))
      ->group("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help or the version also arrives here as an exception; exit prints the matching
    // text and returns 0 for those, and an error code for a real mistake.
    return app.exit(e);
  }
  options.framesGiven = frames->count() > 0;
  return run(options);
}
