// Clips for media servers: .mov files in HAP and ProRes 4444 and beat loops, read back with the
// real ffmpeg and ffprobe and compared with the plain PNG frames of the same settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"
#include "tools/png_io.h"

namespace {

using fx::test::runRenderTool;
using fx::test::ScratchFolder;
using fx::tools::Image;
namespace fs = std::filesystem;

#ifndef _WIN32
// Runs a shell command and returns its standard output.
std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

struct Probe {
  std::string tag;
  std::string pixelFormat;
  int width = 0;
  int height = 0;
  std::string rate;
  int frames = 0;
  double seconds = 0.0;
};

// The first video stream as ffprobe reads it; frames counted by decoding them all.
Probe probe(const fs::path& file) {
  const std::string text = commandOutput(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_tag_string,pix_fmt,width,height,r_frame_rate,nb_read_frames:format=duration -of "
      "default=noprint_wrappers=1 '" + file.string() + "'");
  Probe p;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "codec_tag_string") p.tag = value;
    if (key == "pix_fmt") p.pixelFormat = value;
    if (key == "width") p.width = std::atoi(value.c_str());
    if (key == "height") p.height = std::atoi(value.c_str());
    if (key == "r_frame_rate") p.rate = value;
    if (key == "nb_read_frames") p.frames = std::atoi(value.c_str());
    if (key == "duration") p.seconds = std::atof(value.c_str());
  }
  return p;
}

Image readFrame(const fs::path& path) {
  std::string error;
  std::optional<Image> image = fx::tools::readPng(path.string(), &error);
  EXPECT_TRUE(image.has_value()) << error;
  return image.value_or(Image());
}

// Every frame of a clip, decoded by ffmpeg to straight RGBA.
std::vector<Image> decodeClip(const fs::path& clip) {
  const fs::path folder = clip.parent_path() / (clip.stem().string() + "-decoded");
  fs::create_directories(folder);
  commandOutput("ffmpeg -v error -i '" + clip.string() + "' -pix_fmt rgba '" + (folder / "f%04d.png").string() + "'");
  std::vector<Image> frames;
  for (int i = 1;; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "f%04d.png", i);
    if (!fs::exists(folder / file)) return frames;
    frames.push_back(readFrame(folder / file));
  }
}

// Frames of a PNG sequence NAME_0001.png ... in the folder, `count` of them from frame `first` (from 0).
std::vector<Image> readSequence(const fs::path& folder, const std::string& name, int first, int count) {
  std::vector<Image> frames;
  for (int i = first; i < first + count; ++i) {
    char file[64];
    std::snprintf(file, sizeof file, "%s_%04d.png", name.c_str(), i + 1);
    frames.push_back(readFrame(folder / file));
  }
  return frames;
}

// The mean difference of two straight-alpha frames as they look: colour times alpha, and alpha.
double meanDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return 1e9;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      sum += std::fabs(a.rgba[i + c] * a.rgba[i + 3] / 255.0 - b.rgba[i + c] * b.rgba[i + 3] / 255.0);
    }
    sum += std::abs(a.rgba[i + 3] - b.rgba[i + 3]);
  }
  return sum / static_cast<double>(a.rgba.size());
}

// A part of the frame cut to the given size from the top-left corner (HAP's padded frames).
Image cropped(const Image& image, int width, int height) {
  Image result(width, height);
  for (int y = 0; y < height && y < image.height; ++y) {
    for (int x = 0; x < width && x < image.width; ++x) {
      for (int c = 0; c < 4; ++c) result.pixel(x, y)[c] = image.pixel(x, y)[c];
    }
  }
  return result;
}

// Runs the tool in the folder with the arguments and then the settings shared by a test's renders.
fx::test::ToolRun render(const ScratchFolder& folder, std::vector<std::string> arguments,
                         const std::vector<std::string>& settings = {}) {
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  fx::test::ToolRun run = runRenderTool(arguments, folder.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run;
}

// Frames [first, first + count) of the plain render of the settings, a PNG sequence "plain_0001.png" ...
std::vector<Image> plainFrames(const ScratchFolder& folder, const std::vector<std::string>& settings, int first,
                               int count) {
  render(folder, {"-o", "plain.png", "--frames", std::to_string(first + count)}, settings);
  return readSequence(folder.path(), "plain", first, count);
}
#endif

// A two-beat loop of every codec at a size HAP must pad: the tag, pixel format, size, rate, frame
// count and duration asked; with a codec that keeps alpha, transparency away from the border, light
// on it, and transparency in HAP's padding.
TEST(Clips, EachCodecDecodesAsAsked) {
#ifdef _WIN32
  GTEST_SKIP() << "the clip tests read the clips with ffprobe and a POSIX shell";
#else
  const struct {
    const char* codec;
    const char* fps;
    const char* tag;
    const char* pixelFormat;
    const char* rate;
    int width;   // as stored: HAP pads 98 x 54 to multiples of 4
    int height;
    int frames;  // 2 beats at 120 BPM
    double seconds;
    bool alpha;
  } cases[] = {
      {"hap-alpha", "30", "Hap5", "rgba", "30/1", 100, 56, 30, 1.0, true},
      {"hap", "25", "Hap1", "rgb0", "25/1", 100, 56, 25, 1.0, false},
      {"hap-q", "59.94", "HapY", "rgb0", "60000/1001", 100, 56, 60, 60 * 1001 / 60000.0, false},
      {"prores-4444", "29.97", "ap4h", "yuva444p12le", "30000/1001", 98, 54, 30, 30 * 1001 / 30000.0, true},
  };
  for (const auto& c : cases) {
    ScratchFolder folder("clip-codec");
    std::vector<std::string> arguments = {"-o", "clip.mov", "--codec", c.codec, "--size", "98x54", "--fps", c.fps,
                                          "--bpm", "120", "--loop-beats", "2", "--set", "Layout=Full Frame",
                                          "--set", "Style=Red Neon", "--set", "Speed=0"};
    if (!c.alpha) arguments.insert(arguments.end(), {"--set", "Output=Over Black"});
    const fx::test::ToolRun run = render(folder, arguments);
    ASSERT_EQ(run.exitCode, 0) << c.codec;
    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"clip.mov"})) << c.codec;
    const Probe p = probe(folder.path() / "clip.mov");
    EXPECT_EQ(p.tag, c.tag) << c.codec;
    EXPECT_EQ(p.pixelFormat, c.pixelFormat) << c.codec;
    EXPECT_EQ(p.width, c.width) << c.codec;
    EXPECT_EQ(p.height, c.height) << c.codec;
    EXPECT_EQ(p.rate, c.rate) << c.codec;
    EXPECT_EQ(p.frames, c.frames) << c.codec;
    EXPECT_NEAR(p.seconds, c.seconds, 0.0005) << c.codec;
    if (!c.alpha) continue;
    const std::vector<Image> frames = decodeClip(folder.path() / "clip.mov");
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames)) << c.codec;
    const Image& frame = frames[0];
    EXPECT_EQ(frame.pixel(49, 27)[3], 0) << c.codec << ": the middle of the frame is not transparent";
    int edge = 0;
    for (int x = 0; x < 98; ++x) edge = std::max<int>(edge, frame.pixel(x, 1)[3]);
    EXPECT_GT(edge, 100) << c.codec << ": the border along the top edge is not lit";
    for (int x = 98; x < frame.width; ++x) EXPECT_EQ(frame.pixel(x, 10)[3], 0) << c.codec << ": padding at " << x;
    for (int y = 54; y < frame.height; ++y) EXPECT_EQ(frame.pixel(10, y)[3], 0) << c.codec << ": padding at " << y;
  }
#endif
}

// Settings that come round by themselves in the loop (a chase of two slices, one a beat, over two
// beats, patterns held by "Speed" 0): the clip is the plain render's frames after the dropped
// loops, exactly as PNG files, within the codec's error as a .mov.
TEST(Clips, ALoopThatComesRoundByItselfIsThePlainRendersFrames) {
#ifdef _WIN32
  GTEST_SKIP() << "the clip tests read the clips with ffmpeg and a POSIX shell";
#else
  ScratchFolder folder("clip-round");
  const std::vector<std::string> settings = {"--size", "96x54", "--fps", "30", "--bpm", "120", "--set", "Layout=Grid",
                                             "--set", "Columns=2", "--set", "Style=Fire Edge", "--set", "Speed=0",
                                             "--set", "Mode=Chase", "--set", "Output=Frame Only"};
  // 2 beats at 120 BPM and 30 fps: 30 frames; "Decay" 0.35 settles in 2.1 s, after 3 loops.
  const int loopFrames = 30;
  const int dropped = 3 * loopFrames;
  const std::vector<Image> plain = plainFrames(folder, settings, dropped, loopFrames);
  const fx::test::ToolRun png = render(folder, {"-o", "loop.png", "--loop-beats", "2"}, settings);
  EXPECT_NE(png.out.find("loop: 2 beats in 30 frames at 30 fps, 120 BPM (asked 120); 3 loops drawn first"),
            std::string::npos)
      << png.out;
  EXPECT_NE(png.out.find("frame 30 equals frame 0: no crossfade was needed"), std::string::npos) << png.out;
  const std::vector<Image> loop = readSequence(folder.path(), "loop", 0, loopFrames);
  ASSERT_FALSE(fs::exists(folder.path() / "loop_0031.png"));
  for (int i = 0; i < loopFrames; ++i) EXPECT_EQ(loop[i].rgba, plain[i].rgba) << "PNG frame " << i;

  const struct {
    const char* codec;
    double error;  // the codec's mean error, in levels of 255
  } codecs[] = {{"hap-alpha", 1.5}, {"prores-4444", 0.1}};
  for (const auto& c : codecs) {
    const std::string name = std::string(c.codec) + ".mov";
    render(folder, {"-o", name, "--codec", c.codec, "--loop-beats", "2"}, settings);
    const std::vector<Image> decoded = decodeClip(folder.path() / name);
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(loopFrames)) << c.codec;
    for (int i = 0; i < loopFrames; ++i) {
      const Image frame = cropped(decoded[i], 96, 54);
      const double own = meanDifference(frame, plain[i]);
      EXPECT_LT(own, c.error) << c.codec << " frame " << i;
      // The chase moves: the plain frame a beat away is much further off.
      EXPECT_GT(meanDifference(frame, plain[(i + loopFrames / 2) % loopFrames]), 3 * own) << c.codec << " frame " << i;
    }
  }
#endif
}

// Settings that do not come round (a chase of three slices over two beats): the first B frames
// are the crossfade from the frames after the loop into the loop's own, o[i] = (1 - i/B) r[F + i]
// + (i/B) r[i], and the rest are the frames as drawn, checked against the plain render r[...].
TEST(Clips, ALoopThatDoesNotComeRoundIsCrossfadedByTheRule) {
#ifdef _WIN32
  GTEST_SKIP() << "the clip tests read the clips with ffmpeg and a POSIX shell";
#else
  ScratchFolder folder("clip-fade");
  // 2 beats at 100 BPM and 25 fps: F = 30 frames, one beat is 15 frames, so B = 15; "Decay" 0.6
  // settles in 3.6 s: 3 loops of 1.2 s. Over black, the frames are opaque and PNG keeps the
  // premultiplied values the blend is made of.
  const std::vector<std::string> settings = {"--size", "96x54", "--fps", "25", "--bpm", "100", "--set", "Layout=Grid",
                                             "--set", "Style=Red Neon", "--set", "Speed=0", "--set", "Mode=Chase",
                                             "--set", "Decay=0.6", "--set", "Output=Over Black"};
  const int frames = 30;
  const int fade = 15;
  const int first = 3 * frames;
  const std::vector<Image> r = plainFrames(folder, settings, first, frames + fade);
  const fx::test::ToolRun run = render(folder, {"-o", "loop.png", "--loop-beats", "2"}, settings);
  EXPECT_NE(run.out.find("3 loops drawn first"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("frame 30 differs from frame 0"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("the first 15 frames are crossfaded"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"Chase\" comes round after the lit slices times the Beat Rate"), std::string::npos)
      << run.out;
  const std::vector<Image> o = readSequence(folder.path(), "loop", 0, frames);
  ASSERT_GT(meanDifference(r[0], r[frames]), 1.0) << "the chase comes round by itself: nothing to crossfade";
  for (int i = 0; i < frames; ++i) {
    ASSERT_EQ(o[i].rgba.size(), r[i].rgba.size());
    int worst = 0;
    for (std::size_t c = 0; c < o[i].rgba.size(); ++c) {
      const double early = static_cast<double>(i) / fade;
      const double expected =
          i < fade ? (1.0 - early) * r[frames + i].rgba[c] + early * r[i].rgba[c] : r[i].rgba[c];
      worst = std::max(worst, static_cast<int>(std::ceil(std::fabs(o[i].rgba[c] - expected) - 0.5)));
    }
    EXPECT_LE(worst, 0) << "frame " << i;
  }
  // The clip's end leads into its start as the drawing went on: o[0] is r[F], drawn after r[F - 1].
  EXPECT_EQ(o[0].rgba, r[frames].rgba);
  EXPECT_EQ(o[frames - 1].rgba, r[frames - 1].rgba);
#endif
}

// Requests the clip options refuse, each with its message, writing nothing.
TEST(Clips, RefusedRequestsSayWhyAndWriteNothing) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {"opaque HAP with the .mov default Output", {"-o", "clip.mov", "--codec", "hap"},
       "--codec hap carries no alpha, and \"Output\" is \"Frame Only\" (the default for .mov): choose hap-alpha or "
       "prores-4444"},
      {"opaque HAP Q with Frame Only set", {"-o", "clip.mov", "--codec", "hap-q", "--set", "Output=Frame Only"},
       "--codec hap-q carries no alpha, and \"Output\" is \"Frame Only\": choose hap-alpha or prores-4444"},
      {"unknown codec", {"-o", "clip.mov", "--codec", "h264"},
       "--codec takes hap-alpha, hap, hap-q or prores-4444, not \"h264\""},
      {"codec for an mp4", {"-o", "clip.mp4", "--codec", "prores-4444"}, "--codec chooses the codec of a .mov file"},
      {"codec for PNG", {"-o", "frame.png", "--codec", "hap"}, "--codec chooses the codec of a .mov file, not of PNG"},
      {"loop with a frame count", {"-o", "clip.mov", "--loop-beats", "2", "--frames", "10"}, "leave out --frames"},
      {"loop as an mp4", {"-o", "clip.mp4", "--loop-beats", "2"},
       "--loop-beats writes .mov, .gif or a PNG sequence, not .mp4"},
      {"loop as a contact sheet", {"--contact-sheet", "-o", "sheet.png", "--loop-beats", "2"}, "not a contact sheet"},
      {"loop shorter than 2 frames", {"-o", "clip.gif", "--loop-beats", "1", "--fps", "1", "--bpm", "900"},
       "fills less than 2 frames"},
      {"frame rate as a word", {"-o", "clip.mov", "--fps", "fast"}, "--fps takes a rate above 0 and up to 240"},
      {"frame rate of 0", {"-o", "clip.mov", "--fps", "0/1001"}, "--fps takes a rate above 0 and up to 240"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder("clip-refused");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--size", "64x36", "--set", "Layout=Grid"});
    const fx::test::ToolRun run = runRenderTool(arguments, folder.path());
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_TRUE(folder.fileNames().empty()) << c.what;
  }
}

// An ffmpeg without the codec's encoder is named in one line with what to install, before anything
// is drawn; an ffmpeg that fails part-way leaves neither the clip nor its partial file. The
// stand-in ffmpeg lists the encoders it is given, and fails when asked to encode.
#ifndef _WIN32
// The lines of `text` that the render tool wrote itself.
int toolLines(const std::string& text) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    count += line.rfind("rimflare-render", 0) == 0 ? 1 : 0;
  }
  return count;
}
#endif

TEST(Clips, AMissingEncoderOrAFailingFfmpegLeavesNoFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the stand-in ffmpeg is a POSIX shell script";
#else
  const struct {
    const char* what;
    const char* encoders;  // as `ffmpeg -encoders` lists them
    const char* codec;
    const char* message;
  } cases[] = {
      {"no hap", " V....D prores_ks            Apple ProRes (iCodec Pro)", "hap-alpha",
       "has no hap encoder, which HAP Alpha needs; install an ffmpeg that lists it in `ffmpeg -encoders`"},
      {"no prores_ks", " V.S... hap                  Vidvox Hap", "prores-4444",
       "has no prores_ks encoder, which ProRes 4444 needs"},
      {"encoding fails", " V.S... hap                  Vidvox Hap", "hap-alpha", "ffmpeg could not write clip.mov"},
  };
  for (const auto& c : cases) {
    ScratchFolder bin("clip-stand-in");
    ScratchFolder folder("clip-stand-in-work");
    const fs::path script = bin.path() / "ffmpeg";
    std::ofstream(script) << "#!/bin/sh\n"
                             "case \"$*\" in *-encoders*) printf 'Encoders:\\n" << c.encoders << "\\n'; exit 0;; esac\n"
                             "for last; do :; done\n"
                             "cat > /dev/null\n"
                             "printf 'half a clip' > \"$last\"\n"
                             "exit 1\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    ASSERT_EQ(setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1), 0);
    const fx::test::ToolRun run = runRenderTool(
        {"-o", "clip.mov", "--codec", c.codec, "--size", "64x36", "--frames", "3", "--set", "Layout=Grid"},
        folder.path());
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // One line of the tool's own; a GL driver may print its own warnings beside it (zink does
    // without XDG_RUNTIME_DIR once the tool has drawn).
    EXPECT_EQ(toolLines(run.err), 1) << c.what << ": " << run.err;
    EXPECT_TRUE(folder.fileNames().empty()) << c.what;
  }
#endif
}

}  // namespace
